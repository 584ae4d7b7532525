// The check of a configuration file against a target firmware; nothing is sent.
#include <QJsonObject>
#include <QTimer>

#include "CliCommands.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "unitXMLTools.h"
#include "unitXMLValidateSetup.h"

TCliCheck::TCliCheck(TCliOutput& output, QString fileName, double firmware, QObject* parent)
    : TCliCommand(output, parent), m_fileName(std::move(fileName)), m_firmware(firmware) {}

// The protocol argument is not used, because NeedsLink is false. A file refused on loading and a
// validation that throws both end in one refusal text, and an empty text means the file passed.
void TCliCheck::Start(TTamoServiceProtokoll*) {
    QString refusal;
    pugi::xml_document doc;
    const XmlTools::TRefusal reason = XmlTools::LoadFile(m_fileName, doc);
    if (reason != XmlTools::TRefusal::None) {
        refusal = ENotAConfigFile(reason).Message();
    } else {
        try {
            ValidateSetup(doc, m_firmware);
        } catch (const std::exception& e) {
            refusal = QString::fromUtf8(e.what());
        }
    }
    // Two decimals in the text and the JSON alike, e.g. 1.5 becomes "1.50".
    const QString firmware = QString::number(m_firmware, 'f', 2);
    if (Out().Json) {
        // In JSON mode the result object is written whether the file passed or not; "message" is
        // added only on a refusal.
        QJsonObject result{{"command", "check"},
                           {"file", m_fileName},
                           {"firmware", firmware},
                           {"passed", refusal.isEmpty()}};
        if (!refusal.isEmpty())
            result.insert("message", refusal);
        Out().Object(result);
    }
    // A refusal ends through Fail with exit code Failed (1). The plain pass line is printed only
    // without JSON, so the JSON output holds just the object.
    if (!refusal.isEmpty()) {
        Fail(CliTexts::Text("CheckRefused").arg(m_fileName, firmware, refusal));
        return;
    }
    if (!Out().Json)
        Out().Line(CliTexts::Text("CheckPassed").arg(m_fileName, firmware));
    Finish(CliExit::Done);
}
