/*
 * Gives each link frame's texts from its own translation table, loaded from the resources and
 * linked to the language dispatcher so that it follows the active language. Each lookup function
 * creates its table once, on first use, as a function-local static.
 */
#include "ConnectionTexts.h"

#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"

namespace ConnectionTexts {

namespace {

// Lives as long as the program and follows its language like every window's table.
const TTranslationTable& Table(const QString& fileName) {
    auto* table = new TTranslationTable(fileName, QStringLiteral("ConnectionTexts"));
    table->LoadFromResource();
    TLanguageDispatcher::Instance().Link(table);
    return *table;
}

}  // namespace

// The same key can give different texts through Serial, Network and Modem, since each reads its
// own file.
QString Serial(const QString& key) {
    static const TTranslationTable& table = Table(QStringLiteral("FrameSerialConnection.sil"));
    return table.Text(key);
}

QString Network(const QString& key) {
    static const TTranslationTable& table = Table(QStringLiteral("FrameTcpIpConnection.sil"));
    return table.Text(key);
}

QString Modem(const QString& key) {
    static const TTranslationTable& table = Table(QStringLiteral("FrameModemConnection.sil"));
    return table.Text(key);
}

}  // namespace ConnectionTexts
