// A configuration saved from one simulated unit, loaded into a unit as it leaves the factory and saved
// again gives the same file, but for the program's version and what belongs to the unit itself.
#include <QTemporaryDir>
#include <QtTest>

#include "ConfigFixture.h"
#include "LoadFixture.h"
#include "unitLanguageDispatcher.h"
#include "unitXMLTools.h"

namespace {

constexpr int kRunLimitMs = 180000;

// Saves the configuration of `sim` to `fileName`.
bool Save(TConfigSim& sim, const QString& fileName, double firmware) {
    TRecordingHost host;
    TXMLConfigSaveMachine machine(host);
    machine.Start(fileName, &sim, firmware);
    return WaitForEnd(host, kRunLimitMs) && *host.Ended && host.Failures.isEmpty();
}

// The file without the elements that name the program's version and the unit itself.
QByteArray Comparable(const QString& fileName) {
    pugi::xml_document doc;
    if (XmlTools::LoadFile(fileName, doc) != XmlTools::TRefusal::None)
        return {};
    pugi::xml_node root = doc.document_element();
    root.child("PROGRAM").remove_child("VERSION");
    root.child("CONTROL_UNIT").remove_child("HARDWARE_VERSION");
    root.child("CONTROL_UNIT").remove_child("SERIALNO");
    return XmlTools::SaveToBytes(doc);
}

}  // namespace

class TstXMLConfigLoadRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    void roundTrip_data() {
        QTest::addColumn<double>("firmware");
        QTest::newRow("3.15") << 3.15;
        QTest::newRow("4.07") << 4.07;
        QTest::newRow("4.26") << 4.26;
    }
    void roundTrip() {
        QFETCH(double, firmware);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.xtm"));
        const QString second = dir.filePath(QStringLiteral("second.xtm"));

        TConfigSim source;
        SetUpScenario(source, firmware);
        source.Image().RFModeFlag = 1;
        source.Image().RFTimeout = 33;
        if (firmware < 4.26) {
            // Below 4.26 every table starts at 0 mm / 0, as the unit keeps no other.
            for (int row = 1; row <= 60; ++row) {
                source.WriteTankTableLevel(2, row, (row - 1) * 10);
                source.WriteTankTableVolume(2, row, (row - 1) * 100);
            }
            source.AnswerTimer().stop();
        }
        QVERIFY(Save(source, first, firmware));

        TConfigSim target;
        target.SetSoftwareVersion(firmware);
        target.AnswerTimer().setInterval(0);
        pugi::xml_document doc;
        TXMLConfigLoadMachine::OpenDocument(first, firmware, doc);
        TLoadHost host;
        TXMLConfigLoadMachine machine(host);
        machine.Start(std::move(doc), &target, firmware);
        QVERIFY(WaitForLoadEnd(host, kRunLimitMs));
        QCOMPARE(host.Messages.join(" | "), QString());
        QCOMPARE(host.Ended, std::optional<bool>(true));
        QCOMPARE(machine.Summary().Refused, 0);
        QVERIFY(machine.Summary().Written > 100);

        QVERIFY(Save(target, second, firmware));
        const QByteArray expected = Comparable(first);
        QVERIFY(expected.contains("CubicMeter") == (firmware >= 4.07));
        QVERIFY(expected.contains("<TKTAB_TYPE>2</TKTAB_TYPE>") == (firmware >= 4.26));
        QCOMPARE(Comparable(second), expected);
    }
};

QTEST_MAIN(TstXMLConfigLoadRoundTrip)
#include "tst_XMLConfigLoadRoundTrip.moc"
