// The comparison window against the simulated unit: what it shows of a file with a few values changed,
// loading only the ticked sections, and the report it saves.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <sstream>

#include "ConfigFixture.h"
#include "DataModLanguage.h"
#include "FormXMLConfigCompare.h"
#include "FormXMLConfigSave.h"
#include "MessageBoxAnswers.h"
#include "unitFileDialogs.h"
#include "unitXMLTools.h"

namespace {

// The unit and its read run at this firmware; the labels checked below expect it as "firmware
// 4.26".
constexpr double kFirmware = 4.26;
using TColumn = TfrmXMLConfigCompare::TColumn;

// The element of `name` whose child `numberName` holds `number`.
pugi::xml_node Numbered(const pugi::xml_document& doc, const char* name, const char* numberName, int number) {
    for (pugi::xml_node node : doc.document_element().children(name)) {
        if (XmlTools::ValueOf(node.child(numberName)).toInt() == number)
            return node;
    }
    return {};
}

// QVERIFY2 returns only from this helper, not from the calling test. QtTest still records the
// failure, so the test reports it, but the test's remaining lines still run.
void Change(pugi::xml_node node, const char* path, const QString& value) {
    // On a null node pugixml returns a null node here, so a wrong section or path ends in the
    // check below rather than a crash.
    pugi::xml_node leaf = node.first_element_by_path(path);
    QVERIFY2(leaf, path);
    XmlTools::SetText(leaf, value);
}

// The top-level elements of a document, each as its text, in order.
QStringList Elements(const pugi::xml_document& doc) {
    QStringList elements;
    for (pugi::xml_node node : doc.document_element().children()) {
        std::ostringstream text;
        node.print(text);
        elements << QString::fromStdString(text.str());
    }
    return elements;
}

// The simulated unit of the scenario, its configuration read through the read dialog.
struct TComparedUnit {
    // The scenario must be set up before the read so that unitDoc describes it. fileDoc starts as
    // a copy of that read, so the file and the unit agree until ChangeThreeValues edits the copy.
    TComparedUnit() {
        SetUpScenario(sim, kFirmware);
        read = RunReadDialog(&sim, kFirmware, unitDoc);
        fileDoc.reset(unitDoc);
        fileName = dir.filePath(QStringLiteral("site.xtm"));
    }

    // The file's copy with three values changed, each in a section of another kind.
    void ChangeThreeValues() {
        // HOSTCODE is 12 in the scenario and becomes 21. Terminal 1's probe offset, set to 120 by
        // SetUpScenario, becomes 130.
        Change(fileDoc.document_element().child("CONTROL_UNIT"), "HOSTCODE", "21");
        Change(Numbered(fileDoc, "TAMO_STICK", "PROBE_TERMINAL_NO", 1), "PROBE/OFFSET", "130");
        Change(Numbered(fileDoc, "OUTPUT_EVENTS", "NUMBER", 2), "EVENT_TRIGGERS/LEVEL_VERY_HIGH_72H",
               "False");
    }

    // The request holds pointers to this object's documents and simulator, so this object must
    // outlive any window prepared with it. MayLoad stays unset here; loadNotWanted sets it.
    TCompareRequest Request() {
        TCompareRequest request;
        request.FileName = fileName;
        request.FileDoc = &fileDoc;
        request.UnitDoc = &unitDoc;
        request.Protocol = &sim;
        request.Firmware = kFirmware;
        return request;
    }

    // QTemporaryDir removes its folder and everything in it when this object is destroyed,
    // including a saved report.
    QTemporaryDir dir;
    TConfigSim sim;
    pugi::xml_document unitDoc;
    pugi::xml_document fileDoc;
    QString fileName;
    bool read = false;
    QStringList log;
    // Answers each message box from a queue filled by Push and logs the box's text in order. A
    // test pushes its answers before it triggers the boxes.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return box.text(); }};
};

// Every line below a shown section: section key, setting, unit value, file value.
QStringList ShownLines(QTreeWidget* tree) {
    // Hidden sections are skipped. The key is read from kKeyRole, not from the shown text, so
    // suffixes such as " (same)" or a language change do not alter it.
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* section = tree->topLevelItem(i);
        if (section->isHidden())
            continue;
        for (int j = 0; j < section->childCount(); ++j) {
            QTreeWidgetItem* line = section->child(j);
            lines
                << QStringList{section->data(TColumn::ColSetting, TfrmXMLConfigCompare::kKeyRole).toString(),
                               line->text(TColumn::ColSetting), line->text(TColumn::ColUnit),
                               line->text(TColumn::ColFile)}
                       .join(QStringLiteral(" | "));
        }
    }
    return lines;
}

}  // namespace

class TstFormXMLConfigCompare : public QObject {
    Q_OBJECT

private slots:
    // The language module passes a language change on to every window.
    void initTestCase() { new TdtmdlLanguage(this); }
    // Each test starts in English because showsWhatDiffers switches to German and the expected
    // texts are English.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Three values changed in three sections: exactly those sections show, each with its one value,
    // ticked; the others are listed as the same once the filter is off.
    void showsWhatDiffers() {
        TComparedUnit unit;
        QVERIFY(unit.read);
        unit.ChangeThreeValues();
        TfrmXMLConfigCompare window;
        window.Prepare(unit.Request());
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tvSections"));
        QVERIFY(tree);

        // Each line is key | setting | unit value | file value. With the filter on, only the three
        // edited sections appear, each with one line.
        QCOMPARE(ShownLines(tree),
                 (QStringList{"CONTROL_UNIT | HOSTCODE | 12 | 21", "TAMO_STICK 1 | PROBE/OFFSET | 120 | 130",
                              "OUTPUT_EVENTS 2 | EVENT_TRIGGERS/LEVEL_VERY_HIGH_72H | True | False"}));
        const QStringList differing{"CONTROL_UNIT", "TAMO_STICK 1", "OUTPUT_EVENTS 2"};
        QCOMPARE(window.TickedKeys(), differing);
        for (const QString& key : differing) {
            QVERIFY(!window.SectionItem(key)->isHidden());
            QCOMPARE(window.SectionItem(key)->checkState(TColumn::ColSetting), Qt::Checked);
        }
        // The count includes unchanged sections. It must exceed 3, or the filter check later in
        // this test would prove nothing.
        const int sections = int(window.Comparison().Sections.size());
        QVERIFY(sections > 3);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
                 QStringLiteral("Differing sections: 3 of %1").arg(sections));
        // Serial number 10234 comes from the scenario. The file label matches the unit because the
        // file is a copy of the unit's read.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblUnit"))->text(),
                 QStringLiteral("Control unit: firmware 4.26, serial number 10234"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblFile"))->text(),
                 QStringLiteral("File site.xtm: firmware 4.26, serial number 10234"));

        // With the filter off every section shows. DATE_TIME is one no edit touched, so it is
        // collapsed, marked same and unticked.
        window.findChild<QCheckBox*>(QStringLiteral("chkOnlyDiffering"))->setChecked(false);
        QTreeWidgetItem* same = window.SectionItem(QStringLiteral("DATE_TIME"));
        QVERIFY(same && !same->isHidden() && !same->isExpanded());
        QVERIFY(same->text(TColumn::ColSetting).endsWith(QStringLiteral(" (same)")));
        QCOMPARE(same->checkState(TColumn::ColSetting), Qt::Unchecked);
        int shown = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            shown += tree->topLevelItem(i)->isHidden() ? 0 : 1;
        // Every compared section has its own top-level item, so the count of visible items equals
        // the section count.
        QCOMPARE(shown, sections);

        // A language change builds the tree again and keeps what was ticked.
        window.SetTicked(QStringLiteral("CONTROL_UNIT"), false);
        // QTRY_COMPARE runs the event loop until the value matches or a timeout passes. A rebuild
        // that finishes later in the event loop is therefore still seen.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QTRY_COMPARE(tree->headerItem()->text(TColumn::ColUnit), QStringLiteral("Messauswertung"));
        QTRY_COMPARE(window.SectionItem(QStringLiteral("DATE_TIME"))
                         ->text(TColumn::ColSetting)
                         .endsWith(QStringLiteral(" (gleich)")),
                     true);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        QTRY_COMPARE(tree->headerItem()->text(TColumn::ColUnit), QStringLiteral("Control unit"));
        // The untick of CONTROL_UNIT made before both language changes must survive both rebuilds
        // of the tree.
        QCOMPARE(window.TickedKeys(), (QStringList{"TAMO_STICK 1", "OUTPUT_EVENTS 2"}));
        QCOMPARE(window.SectionItem(QStringLiteral("CONTROL_UNIT"))->checkState(TColumn::ColSetting),
                 Qt::Unchecked);
    }

    // A file of a firmware with more kinds of sections than the unit's: those sections are shown,
    // greyed and marked, and cannot be ticked.
    void sectionsTheFirmwareDoesNotKnow() {
        // The newer unit supplies the file and the request. The unit side is then swapped for a
        // unit read at 3.10, so the file holds sections that firmware does not have.
        TComparedUnit newer;
        QVERIFY(newer.read);
        TConfigSim older;
        SetUpScenario(older, 3.10);
        pugi::xml_document olderDoc;
        QVERIFY(RunReadDialog(&older, 3.10, olderDoc));
        TCompareRequest request = newer.Request();
        request.UnitDoc = &olderDoc;
        request.Protocol = &older;
        request.Firmware = 3.10;
        TfrmXMLConfigCompare window;
        window.Prepare(request);
        window.findChild<QCheckBox*>(QStringLiteral("chkOnlyDiffering"))->setChecked(false);

        int unknown = 0;
        for (const TConfigSection& section : window.Comparison().Sections) {
            QTreeWidgetItem* item = window.SectionItem(section.Key);
            QVERIFY(item && !item->isHidden());
            // A section can be ticked only when it is in the file and its firmware knows it.
            const bool tickable = item->flags() & Qt::ItemIsUserCheckable;
            QCOMPARE(tickable, section.InFile && section.KnownToFirmware);
            QCOMPARE(
                item->text(TColumn::ColSetting).endsWith(QStringLiteral(" (not known to this firmware)")),
                !section.KnownToFirmware);
            if (!section.KnownToFirmware) {
                ++unknown;
                QVERIFY(!window.TickedKeys().contains(section.Key));
                QCOMPARE(item->foreground(TColumn::ColSetting).color(),
                         window.palette().color(QPalette::Disabled, QPalette::Text));
            }
        }
        // Guards that the older firmware really lacks some sections; otherwise the loop above
        // would check only known ones.
        QVERIFY(unknown > 0);
    }

    // Only the ticked terminal is written: a save afterwards differs from the first one in that
    // terminal's element only, and there only in the changed value.
    void loadsOnlyTheTickedSection() {
        TComparedUnit unit;
        QVERIFY(unit.read);
        unit.ChangeThreeValues();
        TfrmXMLConfigCompare window;
        window.Prepare(unit.Request());
        // With the other two unticked, only terminal 1 remains for the load.
        window.SetTicked(QStringLiteral("CONTROL_UNIT"), false);
        window.SetTicked(QStringLiteral("OUTPUT_EVENTS 2"), false);
        QCOMPARE(window.TickedKeys(), QStringList{"TAMO_STICK 1"});
        window.show();
        // Yes answers the confirmation question, whose text is logged first. Ok answers the box
        // that follows it.
        unit.boxes.Push(QMessageBox::Yes);
        unit.boxes.Push(QMessageBox::Ok);
        window.findChild<QPushButton*>(QStringLiteral("btnLoadTicked"))->click();
        QVERIFY(window.Loaded());
        QVERIFY(!window.isVisible());
        QCOMPARE(unit.log.size(), 2);
        QCOMPARE(unit.log.first(), QStringLiteral("Ticked sections: 1. Load them from the file site.xtm into the "
                                                  "control unit?"));
        // No request callback may remain on the simulator, so the read dialog below can drive it
        // afresh.
        QVERIFY(!unit.sim.OnRequestDone);

        pugi::xml_document after;
        // The unit is read again and compared section by section with the first read.
        QVERIFY(RunReadDialog(&unit.sim, kFirmware, after));
        const QStringList before = Elements(unit.unitDoc);
        const QStringList now = Elements(after);
        QCOMPARE(now.size(), before.size());
        QStringList changed;
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (now[i] != before[i])
                changed << now[i];
        }
        // Exactly one section differs. Setting its offset back to 120 then makes every section
        // equal to before, which shows that only that value was written.
        QCOMPARE(changed.size(), 1);
        pugi::xml_node terminal = Numbered(after, "TAMO_STICK", "PROBE_TERMINAL_NO", 1);
        QCOMPARE(XmlTools::ValueOf(terminal.first_element_by_path("PROBE/OFFSET")), QStringLiteral("130"));
        Change(terminal, "PROBE/OFFSET", "120");
        QCOMPARE(Elements(after), before);
    }

    // The host's refusal (a write-protected unit) and a No to the question load nothing; the window
    // stays open.
    void loadNotWanted_data() {
        // When refused, MayLoad logs "host refused" and no question is logged. The count 3 in the
        // other row is the three sections ticked after the edits.
        QTest::addColumn<bool>("mayLoad");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("refused by the host") << false << QStringList{"host refused"};
        QTest::newRow("answered No") << true
                                     << QStringList{
                                            "Ticked sections: 3. Load them from the file site.xtm into "
                                            "the control unit?"};
    }
    void loadNotWanted() {
        QFETCH(bool, mayLoad);
        QFETCH(QStringList, shown);
        TComparedUnit unit;
        QVERIFY(unit.read);
        unit.ChangeThreeValues();
        TCompareRequest request = unit.Request();
        request.MayLoad = [&unit, mayLoad] {
            if (!mayLoad)
                unit.log << "host refused";
            return mayLoad;
        };
        TfrmXMLConfigCompare window;
        window.Prepare(request);
        int loads = 0;
        // The real load dialog is replaced by a counter, so any attempt to open it raises `loads`
        // without loading anything.
        window.OpenLoadDialog = [&loads](pugi::xml_document&&, const QString&, TTamoServiceProtokoll*, double,
                                         QWidget*) { return ++loads > 0; };
        window.show();
        unit.boxes.Push(QMessageBox::No);
        window.LoadTickedClicked();
        QCOMPARE(unit.log, shown);
        QCOMPARE(loads, 0);
        QVERIFY(!window.Loaded());
        QVERIFY(window.isVisible());
    }

    // The load button follows the ticks: it is enabled while any section is ticked, even an
    // unchanged one such as DATE_TIME.
    void loadButtonNeedsATick() {
        TComparedUnit unit;
        QVERIFY(unit.read);
        unit.ChangeThreeValues();
        TfrmXMLConfigCompare window;
        window.Prepare(unit.Request());
        auto* button = window.findChild<QPushButton*>(QStringLiteral("btnLoadTicked"));
        QVERIFY(button->isEnabled());
        for (const QString& key : window.TickedKeys()) window.SetTicked(key, false);
        QVERIFY(!button->isEnabled());
        window.SetTicked(QStringLiteral("DATE_TIME"), true);
        QVERIFY(button->isEnabled());
        QCOMPARE(window.TickedKeys(), QStringList{"DATE_TIME"});
    }

    // The report is the comparison's text, whole; a report that cannot be written is said so and
    // leaves nothing behind.
    void savesTheReport_data() {
        // "folder missing" points into a subfolder that does not exist, so the report cannot be
        // created.
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("folder missing") << false;
    }
    void savesTheReport() {
        QFETCH(bool, writable);
        TComparedUnit unit;
        QVERIFY(unit.read);
        unit.ChangeThreeValues();
        TfrmXMLConfigCompare window;
        window.Prepare(unit.Request());
        const QString report =
            unit.dir.filePath(writable ? QStringLiteral("report.txt") : QStringLiteral("missing/report.txt"));
        QStringList requests;
        // The hook stands in for the file dialog. It records the caption and default suffix and
        // returns the report path.
        const TFileDialogHook previous = SetFileDialogHook([&](const TFileDialogRequest& request) {
            requests << request.Caption + " " + request.DefaultSuffix;
            return std::optional<QString>(report);
        });
        if (!writable)
            unit.boxes.Push(QMessageBox::Ok);
        window.findChild<QPushButton*>(QStringLiteral("btnSaveReport"))->click();
        // The previous hook is restored before any check, so a failing comparison below cannot
        // leave this hook set.
        SetFileDialogHook(previous);
        QCOMPARE(requests, QStringList{"Save Comparison Report txt"});
        QFile file(report);
        QCOMPARE(file.exists(), writable);
        if (writable) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The file must equal the comparison's report text, encoded as UTF-8, byte for byte.
            QCOMPARE(file.readAll(), ComparisonReport(window.Comparison(), unit.fileName).toUtf8());
            QVERIFY(unit.log.isEmpty());
        } else {
            QCOMPARE(unit.log.size(), 1);
            QVERIFY(unit.log.first().startsWith(QStringLiteral("The report could not be saved: ")));
        }
    }
};

// The window class is defined in this .cpp file, so the moc output must be included here for its
// Q_OBJECT parts to link.
QTEST_MAIN(TstFormXMLConfigCompare)
#include "tst_FormXMLConfigCompare.moc"
