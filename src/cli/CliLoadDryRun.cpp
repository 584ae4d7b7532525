// The dry run of a load: the file against a simulated unit of the target firmware, nothing sent.
#include <QJsonArray>
#include <QJsonObject>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"

namespace {

QString KindWord(TDryRunEntry::TKind kind) {
    switch (kind) {
        case TDryRunEntry::TKind::Write:
            return QStringLiteral("write");
        case TDryRunEntry::TKind::Skip:
            return QStringLiteral("skip");
        case TDryRunEntry::TKind::Refuse:
            break;
    }
    return QStringLiteral("refuse");
}

}  // namespace

TCliLoadDryRun::TCliLoadDryRun(TCliOutput& output, QString fileName, double firmware, QObject* parent)
    : TCliCommand(output, parent), m_fileName(std::move(fileName)), m_firmware(firmware) {
    connect(&m_dryRun, &TXMLConfigDryRun::Finished, this, &TCliLoadDryRun::Report);
}

void TCliLoadDryRun::Start(TTamoServiceProtokoll* protocol) {
    // With a link, the unit is only asked who it is (the session's identification); the firmware it
    // reports is the target.
    SetProtocol(protocol);
    if (m_firmware <= 0.0)
        m_firmware = Firmware();
    SetProtocol(nullptr);
    pugi::xml_document doc;
    try {
        TXMLConfigLoadMachine::OpenDocument(m_fileName, m_firmware, doc);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
        return;
    }
    m_dryRun.Start(doc, m_firmware);
}

void TCliLoadDryRun::Report() {
    const TDryRunResult& result = m_dryRun.Result();
    if (Out().Json) {
        QJsonArray entries;
        for (const TDryRunEntry& entry : result.Entries) {
            QJsonObject object{{"kind", KindWord(entry.Kind)}, {"element", entry.Path}};
            if (!entry.Status.isEmpty())
                object.insert("at", entry.Status);
            if (!entry.Value.isEmpty())
                object.insert("value", entry.Value);
            if (!entry.Reason.isEmpty())
                object.insert("reason", entry.Reason);
            entries.append(object);
        }
        Out().Object(QJsonObject{{"command", "load"},
                                 {"dryRun", true},
                                 {"file", m_fileName},
                                 {"firmware", QString::number(m_firmware, 'f', 2)},
                                 {"completed", result.Completed},
                                 {"written", result.Written},
                                 {"skipped", result.Skipped},
                                 {"refused", result.Refused},
                                 {"entries", entries}});
    } else {
        Out().Line(TXMLConfigDryRun::Report(result));
    }
    if (result.Refused > 0) {
        // A script must not take a file that would not go in whole for one that would.
        Out().Message(CliTexts::Text("DryRunRefused").arg(result.Refused));
        Finish(CliExit::Failed);
        return;
    }
    Finish(result.Completed ? CliExit::Done : CliExit::Failed);
}
