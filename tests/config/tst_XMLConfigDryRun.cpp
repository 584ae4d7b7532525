// The dry run of a load: the load's own checks and firmware gates decide, against a simulated unit of
// the target firmware, what a file would write, skip and refuse.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "ConfigFixture.h"
#include "LoadFixture.h"
#include "unitLanguageDispatcher.h"
#include "unitXMLConfigDryRun.h"
#include "unitXMLTools.h"

namespace {

constexpr int kRunLimitMs = 180000;
constexpr double kNewest = 4.26;

using TKind = TDryRunEntry::TKind;

// The configuration of the scenario unit of `firmware`, saved by the save's step machine.
bool SaveScenario(double firmware, const QString& fileName) {
    TConfigSim source;
    SetUpScenario(source, firmware);
    if (firmware < kNewest) {
        // Below 4.26 every table starts at 0 mm / 0, as the unit keeps no other.
        for (int row = 1; row <= 60; ++row) {
            source.WriteTankTableLevel(2, row, (row - 1) * 10);
            source.WriteTankTableVolume(2, row, (row - 1) * 100);
        }
        source.AnswerTimer().stop();
    }
    TRecordingHost host;
    TXMLConfigSaveMachine machine(host);
    machine.Start(fileName, &source, firmware);
    return WaitForEnd(host, kRunLimitMs) && *host.Ended && host.Failures.isEmpty();
}

bool RunDry(TXMLConfigDryRun& dryRun, const pugi::xml_document& doc, double firmware) {
    QSignalSpy finished(&dryRun, &TXMLConfigDryRun::Finished);
    dryRun.Start(doc, firmware);
    // Never from inside Start: a caller connects after starting as well.
    if (finished.count() != 0 || !dryRun.IsRunning())
        return false;
    return finished.wait(kRunLimitMs) && finished.count() == 1 && !dryRun.IsRunning();
}

// The path of every element named by one of `paths` (the path below the root, places left out).
QStringList ElementsAt(const pugi::xml_document& doc, const QStringList& paths) {
    QStringList found;
    for (const QString& path : paths) {
        const QStringList steps = path.split(QLatin1Char('/'));
        std::function<void(pugi::xml_node, int)> walk = [&](pugi::xml_node node, int depth) {
            for (pugi::xml_node child = node.child(steps[depth].toUtf8().constData()); child;
                 child = child.next_sibling(steps[depth].toUtf8().constData())) {
                if (depth + 1 == steps.size())
                    found << path;
                else
                    walk(child, depth + 1);
            }
        };
        walk(doc.document_element(), 0);
    }
    std::sort(found.begin(), found.end());
    return found;
}

QStringList PathsOf(const TDryRunResult& result, TKind kind) {
    QStringList paths;
    for (const TDryRunEntry& entry : result.Entries) {
        if (entry.Kind == kind)
            paths << entry.Path;
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

int CountOf(const TDryRunResult& result, TKind kind) {
    return int(std::count_if(result.Entries.begin(), result.Entries.end(),
                             [kind](const TDryRunEntry& entry) { return entry.Kind == kind; }));
}

// The n-th element (from 0) of that name below `parent`.
pugi::xml_node Nth(pugi::xml_node parent, const char* name, int n) {
    pugi::xml_node node = parent.child(name);
    for (int i = 0; i < n && node; ++i) node = node.next_sibling(name);
    return node;
}

void SetValue(pugi::xml_node node, const char* value) {
    node.text().set(value);
}

}  // namespace

class TstXMLConfigDryRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Saved(double firmware) {
        const QString fileName = m_dir.filePath(QString::number(firmware, 'f', 2) + QStringLiteral(".xtm"));
        if (!QFile::exists(fileName) && !SaveScenario(firmware, fileName))
            return {};
        return fileName;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
    }

    // A file saved from a unit of the same firmware goes in whole: the dry run refuses nothing and
    // counts what a real load into a unit as it leaves the factory counts, one entry per write.
    void savedFileGoesInWhole_data() {
        QTest::addColumn<double>("firmware");
        QTest::newRow("3.15") << 3.15;
        QTest::newRow("4.07") << 4.07;
        QTest::newRow("4.26") << 4.26;
    }
    void savedFileGoesInWhole() {
        QFETCH(double, firmware);
        const QString file = Saved(firmware);
        QVERIFY(!file.isEmpty());

        pugi::xml_document doc;
        TXMLConfigLoadMachine::OpenDocument(file, firmware, doc);
        TXMLConfigDryRun dryRun;
        QVERIFY(RunDry(dryRun, doc, firmware));
        const TDryRunResult& result = dryRun.Result();

        TConfigSim target;
        target.SetSoftwareVersion(firmware);
        target.AnswerTimer().setInterval(0);
        pugi::xml_document again;
        TXMLConfigLoadMachine::OpenDocument(file, firmware, again);
        TLoadHost host;
        TXMLConfigLoadMachine machine(host);
        machine.Start(std::move(again), &target, firmware);
        QVERIFY(WaitForLoadEnd(host, kRunLimitMs));
        QCOMPARE(host.Messages, QStringList());

        QVERIFY(result.Completed);
        QCOMPARE(result.Refused, 0);
        QCOMPARE(PathsOf(result, TKind::Refuse), QStringList());
        QCOMPARE(result.Written, machine.Summary().Written);
        QCOMPARE(result.Skipped, machine.Summary().Skipped);
        QCOMPARE(CountOf(result, TKind::Write), result.Written);
        QVERIFY(result.Written > 100);
        QVERIFY(!TXMLConfigDryRun::Report(result).contains(QStringLiteral("Would be refused")));
    }

    // Values that their checks refuse are listed, each with where it stands, its value and why, and
    // nothing else is; what depends on a refused value is refused with it.
    void badValuesAreListed() {
        const QString file = Saved(kNewest);
        QVERIFY(!file.isEmpty());
        pugi::xml_document doc;
        TXMLConfigLoadMachine::OpenDocument(file, kNewest, doc);
        const pugi::xml_node root = doc.document_element();
        const pugi::xml_node first = Nth(root, "TAMO_STICK", 0);
        const pugi::xml_node second = Nth(root, "TAMO_STICK", 1);
        SetValue(root.child("CONTROL_UNIT").child("EXT_INTERFACE"), "Yes");
        SetValue(first.child("PROBE").child("OFFSET"), "12000");
        SetValue(first.child("ALARMS").child("DENSITYALARMS").child("PRODUCTDENSITY").child("HIGH"), "300");
        SetValue(second.child("ALARMS").child("PRODUCTALARMS").child("UNITS"), "Gallons");

        TXMLConfigDryRun dryRun;
        QVERIFY(RunDry(dryRun, doc, kNewest));
        const TDryRunResult& result = dryRun.Result();

        struct TExpected {
            QString Status;
            QString Path;
            QString Value;
            QString Reason;  // the start of it
        };
        const QString follows = QStringLiteral("Not written because a value it belongs with was refused");
        const QList<TExpected> expected = {
            {"", "CONTROL_UNIT/EXT_INTERFACE", "Yes", ""},
            {"Tank 1", "TAMO_STICK/PROBE/OFFSET", "12000", "Invalid value for OFFSET"},
            {"Tank 1", "TAMO_STICK/ALARMS/DENSITYALARMS/PRODUCTDENSITY/HIGH", "300",
             "Invalid value for PRODUCTDENSITY/HIGH"},
            {"Tank 2", "TAMO_STICK/ALARMS", "", ""},
            {"Tank 2", "TAMO_STICK/ALARMS/PRODUCTALARMS/VERY_HIGH", "0", follows},
            {"Tank 2", "TAMO_STICK/ALARMS/PRODUCTALARMS/HIGH", "0", follows},
            {"Tank 2", "TAMO_STICK/ALARMS/PRODUCTALARMS/LOW", "0", follows},
            {"Tank 2", "TAMO_STICK/ALARMS/PRODUCTALARMS/VERY_LOW", "0", follows},
            {"Tank 2", "TAMO_STICK/ALARMS/WATERALARMS/VERY_HIGH", "0", follows},
            {"Tank 2", "TAMO_STICK/ALARMS/WATERALARMS/HIGH", "0", follows},
        };
        QList<TDryRunEntry> refused;
        for (const TDryRunEntry& entry : result.Entries) {
            if (entry.Kind == TKind::Refuse)
                refused << entry;
        }
        QCOMPARE(refused.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(refused[i].Status, expected[i].Status);
            QCOMPARE(refused[i].Path, expected[i].Path);
            QCOMPARE(refused[i].Value, expected[i].Value);
            QVERIFY2(!refused[i].Reason.isEmpty(), qPrintable(refused[i].Path));
            QVERIFY2(refused[i].Reason.startsWith(expected[i].Reason), qPrintable(refused[i].Reason));
        }
        QCOMPARE(result.Refused, int(expected.size()));
        QVERIFY(result.Completed);

        // The rest of the file would go in as it does from the unmodified file.
        pugi::xml_document clean;
        TXMLConfigLoadMachine::OpenDocument(file, kNewest, clean);
        TXMLConfigDryRun cleanRun;
        QVERIFY(RunDry(cleanRun, clean, kNewest));
        // The tank alarms' units are written with them: one write of the terminal's alarms is gone.
        QCOMPARE(result.Written, cleanRun.Result().Written - 3 - 1 - 6);

        const QString report = TXMLConfigDryRun::Report(result);
        QVERIFY2(report.contains(
                     QStringLiteral("Would be refused (10):\n  CONTROL_UNIT/EXT_INTERFACE = \"Yes\" – ")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral(
                     "\n  Tank 1, TAMO_STICK/PROBE/OFFSET = \"12000\" – Invalid value for OFFSET\n")),
                 qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Would be written (%1):").arg(result.Written)));
        QVERIFY(report.endsWith(result.Summary));
        QVERIFY(report.startsWith(QStringLiteral("Dry run of the load for firmware 4.26")));
    }

    // A file of a newer unit for an older one: what the older firmware has no place for is skipped,
    // whether the load's own gate or the unit itself turns it away, and nothing else is.
    void newerFileForOlderFirmware_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QStringList>("skipped");
        const QStringList tempProbe{"TAMO_STICK_TEMP/SERIALNO", "TAMO_STICK_TEMP/OFFSET"};
        QTest::newRow("4.19: no temperature probe") << 4.19 << tempProbe;
        QTest::newRow("4.16: no sludge probe either") << 4.16 << tempProbe + QStringList{"SLUDGE/SERIALNO"};
        QTest::newRow("4.07: no LOMS, no pressure, no density offsets")
            << 4.07
            << tempProbe + QStringList{"SLUDGE/SERIALNO",
                                       "DRK_PRESSURE/SERIALNO",
                                       "LOMS_PRODUCT_PIPE/SERIALNO",
                                       "LOMS_TANK/SERIALNO",
                                       "TAMO_STICK/PROBE/PRODUCT_DENSITY_OFFSET",
                                       "TAMO_STICK/PROBE/SUMP_DENSITY_OFFSET"};
    }
    void newerFileForOlderFirmware() {
        QFETCH(double, firmware);
        QFETCH(QStringList, skipped);
        const QString file = Saved(kNewest);
        QVERIFY(!file.isEmpty());
        pugi::xml_document doc;
        TXMLConfigLoadMachine::OpenDocument(file, firmware, doc);

        TXMLConfigDryRun dryRun;
        QVERIFY(RunDry(dryRun, doc, firmware));
        const TDryRunResult& result = dryRun.Result();
        QVERIFY(result.Completed);
        QCOMPARE(PathsOf(result, TKind::Skip), ElementsAt(doc, skipped));
        QCOMPARE(result.Skipped, CountOf(result, TKind::Skip));
        for (const TDryRunEntry& entry : result.Entries) {
            if (entry.Kind == TKind::Skip)
                QCOMPARE(entry.Reason,
                         QStringLiteral("Not supported by firmware %1").arg(firmware, 0, 'f', 2));
        }
    }

    // A dry run begins anew each time, on a unit as it leaves the factory: the settings written only
    // where the unit differs are written again, and a table goes in whole again.
    void runsAreIndependent() {
        QByteArray rows;
        for (int row = 0; row <= 11; ++row)
            rows += "<ROW>" + QByteArray::number(row * 10) + ";" + QByteArray::number(row * 100) + "</ROW>";
        pugi::xml_document doc;
        MakeDocument(doc,
                     "<CONTROL_UNIT><RF_MODE>True</RF_MODE><PROBE_PROTOCOL_TYPE>3</PROBE_PROTOCOL_TYPE>"
                     "</CONTROL_UNIT><TAMO_STICK><PROBE_TERMINAL_NO>3</PROBE_TERMINAL_NO><TANKTABLE>"
                     "<TKTAB_TYPE>2</TKTAB_TYPE>" +
                         rows + "</TANKTABLE></TAMO_STICK>");
        TXMLConfigDryRun dryRun;
        for (int run = 1; run <= 2; ++run) {
            QVERIFY(RunDry(dryRun, doc, kNewest));
            const TDryRunResult& result = dryRun.Result();
            QCOMPARE(result.Refused, 0);
            QCOMPARE(result.Written, 3);
            QCOMPARE(result.Entries.size(), size_t(3));
            // In the order written: the settings that restart the unit come last.
            QCOMPARE(result.Entries[0].Path, QStringLiteral("TAMO_STICK/TANKTABLE"));
            QCOMPARE(result.Entries[0].Value, QStringLiteral("12 rows"));
            QCOMPARE(result.Entries[0].Status, QStringLiteral("Tank 3"));
            QCOMPARE(result.Entries[1].Path, QStringLiteral("CONTROL_UNIT/RF_MODE"));
            QCOMPARE(result.Entries[1].Value, QStringLiteral("True"));
            QCOMPARE(result.Entries[1].Status, QString());
            QCOMPARE(result.Entries[2].Path, QStringLiteral("CONTROL_UNIT/PROBE_PROTOCOL_TYPE"));
        }
    }
};

QTEST_GUILESS_MAIN(TstXMLConfigDryRun)
#include "tst_XMLConfigDryRun.moc"
