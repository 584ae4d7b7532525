// A unit read into memory set beside a file: what differs, section by section, and a load of chosen
// sections that writes nothing else.
#include <QtTest>

#include "ConfigFixture.h"
#include "LoadFixture.h"
#include "unitLanguageDispatcher.h"
#include "unitXMLConfigCompare.h"
#include "unitXMLTools.h"

namespace {

// The time limit in milliseconds for each read or load to reach its end.
constexpr int kRunLimitMs = 180000;

// The unit's configuration as the save reads it, kept in memory.
bool ReadUnit(TConfigSim& sim, double firmware, pugi::xml_document& out) {
    // An empty file name makes the save machine read into memory. The result is false on a
    // time-out, an unsuccessful end or any recorded failure.
    TRecordingHost host;
    TXMLConfigSaveMachine machine(host);
    machine.Start(QString(), &sim, firmware);
    if (!WaitForEnd(host, kRunLimitMs) || !*host.Ended || !host.Failures.isEmpty())
        return false;
    // The machine's document is copied out before the machine goes out of scope at the end of this
    // function.
    out.reset(machine.Document());
    return true;
}

bool Load(TConfigSim& sim, double firmware, const pugi::xml_document& doc, TLoadHost& host) {
    // The load machine takes its document by move, so a copy is passed and the caller's document
    // stays whole for later comparisons.
    pugi::xml_document copy;
    copy.reset(doc);
    TXMLConfigLoadMachine machine(host);
    machine.Start(std::move(copy), &sim, firmware);
    // True only if the load ended in time and reported success. Any messages are left in host for
    // the caller to check.
    return WaitForLoadEnd(host, kRunLimitMs) && *host.Ended;
}

pugi::xml_node Section(const pugi::xml_document& doc, const char* element, const char* numberName,
                       int number) {
    // Scans the root's children named element and returns the first whose numberName child has the
    // text of number, or a null node. The match is on text, so a value written "03" would not
    // match 3.
    for (pugi::xml_node node = doc.document_element().child(element); node; node = node.next_sibling(element))
        if (XmlTools::ValueOf(node.child(numberName)) == QString::number(number))
            return node;
    return {};
}

void Set(pugi::xml_node node, const char* text) {
    // An element that is not found fails the test here instead of crashing on the null node below.
    QVERIFY2(node, "element to change not found");
    node.text().set(text);
}

QStringList Keys(const TConfigComparison& comparison) {
    QStringList keys;
    // Only the keys of differing sections are kept, in the order the comparison lists them.
    for (const TConfigSection* section : comparison.DifferingSections()) keys << section->Key;
    return keys;
}

QByteArray Bytes(const pugi::xml_document& doc) {
    return XmlTools::SaveToBytes(doc);
}

}  // namespace

class TstXMLConfigCompare : public QObject {
    Q_OBJECT

    static constexpr double kFirmware = 4.26;
    // One simulated unit and the configuration read from it once. Each test copies m_unit with
    // reset before changing anything, so the baseline stays the same across tests.
    TConfigSim m_sim;
    pugi::xml_document m_unit;

private slots:
    void initTestCase() {
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
        SetUpScenario(m_sim, kFirmware);
        // An answer interval of 0 keeps each of the full reads in this file fast.
        m_sim.AnswerTimer().setInterval(0);
        QVERIFY(ReadUnit(m_sim, kFirmware, m_unit));
    }

    void sameConfigurationDiffersNowhere() {
        pugi::xml_document file;
        // The three edits below change only how values are written. The comparison must still find
        // no section that differs.
        file.reset(m_unit);
        // Written differently, meaning the same: a number with a trailing zero, a boolean in capitals,
        // a list of terminals in another order.
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 1)
                .child("PROBE")
                .child("PRODUCT_DENSITY_OFFSET"),
            "2.50");
        Set(file.document_element().child("CONTROL_UNIT").child("EXT_INTERFACE"), "TRUE");
        pugi::xml_node devices = Section(file, "OUTPUT_EVENTS", "NUMBER", 1).child("EVENT_SOURCE_DEVICES");
        // Moving the first device to the end reorders the list without changing its content.
        devices.append_move(devices.first_child());
        const TConfigComparison comparison = CompareConfigurations(m_unit, file, kFirmware);
        QCOMPARE(Keys(comparison), QStringList());
        // The tank table is compared as a section of its own, apart from its terminal.
        QVERIFY(comparison.Sections.size() > 100);
        QVERIFY(comparison.Find("TANKTABLE 2") && comparison.Find("TANKTABLE 2")->IsTable);
        QVERIFY(
            ComparisonReport(comparison, "same.xtm").contains("The control unit and the file hold the same"));
    }

    // Three changes in the file: exactly those three, with both sides' values.
    void threeChangesShowExactlyThose() {
        pugi::xml_document file;
        file.reset(m_unit);
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 1).child("PROBE").child("OFFSET"), "130");
        pugi::xml_node input2;
        // Finds the INPUT whose INPUT_NO is "2"; if several match, the last one wins.
        for (pugi::xml_node input = Section(file, "INPUT_BOX", "NUMBER", 1).child("INPUT"); input;
             input = input.next_sibling("INPUT"))
            if (XmlTools::ValueOf(input.child("INPUT_NO")) == "2")
                input2 = input;
        Set(input2.child("INPUT_TRIGGERS").child("HIGH_LEVEL"), "False");
        pugi::xml_node table = Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 1).child("TANKTABLE");
        pugi::xml_node row = table.child("ROW").next_sibling("ROW").next_sibling("ROW");
        // Blanks are padded inside the row; the comparison and report show it as "200;2600".
        Set(row, "  200;    2600");

        const TConfigComparison comparison = CompareConfigurations(m_unit, file, kFirmware);
        // The offset and the table row land in two sections, TAMO_STICK 1 and TANKTABLE 1, so
        // three edits give three keys.
        QCOMPARE(Keys(comparison), QStringList({"TAMO_STICK 1", "TANKTABLE 1", "INPUT_BOX 1"}));

        const TConfigSection* terminal = comparison.Find("TAMO_STICK 1");
        QCOMPARE(terminal->Differences.size(), size_t(1));
        QCOMPARE(terminal->Differences[0].Path, QString("PROBE/OFFSET"));
        QCOMPARE(terminal->Differences[0].UnitValue, QString("120"));
        QCOMPARE(terminal->Differences[0].FileValue, QString("130"));
        QCOMPARE(terminal->Title(), QString("Tank 1"));

        const TConfigSection* box = comparison.Find("INPUT_BOX 1");
        QCOMPARE(box->Differences.size(), size_t(1));
        QCOMPARE(box->Differences[0].Path, QString("INPUT 2/INPUT_TRIGGERS/HIGH_LEVEL"));
        QCOMPARE(box->Differences[0].FileValue, QString("False"));

        const TConfigSection* tableSection = comparison.Find("TANKTABLE 1");
        // A table section reports its changes as numbered rows, not as element differences. Here
        // only row 3 differs.
        QVERIFY(tableSection->Differences.empty());
        QCOMPARE(tableSection->Rows.size(), size_t(1));
        QCOMPARE(tableSection->Rows[0].Row, 3);
        QCOMPARE(tableSection->Rows[0].UnitRow, QString("200;2500"));
        QCOMPARE(tableSection->Rows[0].FileRow, QString("200;2600"));
        QCOMPARE(tableSection->UnitRowCount, tableSection->FileRowCount);
        // Both sides carry a checksum, and the changed row makes the two differ.
        QVERIFY(tableSection->UnitChecksum && tableSection->FileChecksum);
        QVERIFY(*tableSection->UnitChecksum != *tableSection->FileChecksum);
        QCOMPARE(tableSection->Title(), QString("Tank table 1"));

        const QString report = ComparisonReport(comparison, "changed.xtm");
        // Each fragment is checked on its own, and the full report is printed on failure to show
        // what it held instead.
        for (const char* line : {"3 of ", "Tank 1\n  PROBE/OFFSET: unit 120, file 130",
                                 "INPUT 2/INPUT_TRIGGERS/HIGH_LEVEL: unit True, file False",
                                 "Row 3: unit 200;2500, file 200;2600"})
            QVERIFY2(report.contains(line), qPrintable(report));
        QVERIFY2(report.contains(QString::number(*tableSection->UnitChecksum)), qPrintable(report));
    }

    // What only one side holds: a newer file's sensor kinds against an older unit are marked as unknown
    // to its firmware, a value the file lacks is shown as missing, an older file's TANK matches a
    // terminal, and a table the load would refuse says so.
    void oneSidedSections() {
        // This unit is read from a simulation set up for 4.07, while the file comes from the 4.26
        // unit.
        TConfigSim old;
        SetUpScenario(old, 4.07);
        old.AnswerTimer().setInterval(0);
        pugi::xml_document unit;
        QVERIFY(ReadUnit(old, 4.07, unit));
        pugi::xml_document file;
        file.reset(m_unit);
        // With REF_TEMPERATURE removed, the value is present only on the unit's side.
        Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 2).remove_child("REF_TEMPERATURE");
        // With the first row set to "5;5", the file's table carries an error and no checksum, yet
        // the section still counts as differing.
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 2).child("TANKTABLE").child("ROW"), "5;5");

        const TConfigComparison comparison = CompareConfigurations(unit, file, 4.07);
        const TConfigSection* pressure = comparison.Find("DRK_PRESSURE 1");
        QVERIFY(pressure);
        // DRK_PRESSURE 1 exists only in the file and is outside what 4.07 firmware knows; it still
        // counts as differing.
        QVERIFY(pressure->InFile && !pressure->InUnit && !pressure->KnownToFirmware && pressure->Differs());
        const TConfigSection* terminal = comparison.Find("TAMO_STICK 2");
        const auto missing =
            std::find_if(terminal->Differences.begin(), terminal->Differences.end(),
                         [](const TConfigDifference& d) { return d.Path == "REF_TEMPERATURE"; });
        QVERIFY(missing != terminal->Differences.end() && missing->InUnit && !missing->InFile);
        const TConfigSection* table = comparison.Find("TANKTABLE 2");
        QVERIFY(!table->FileTableError.isEmpty() && !table->FileChecksum && table->Differs());
        const QString report = ComparisonReport(comparison, "new.xtm");
        QVERIFY2(report.contains("(not known to the unit's firmware)"), qPrintable(report));
        QVERIFY2(report.contains("REF_TEMPERATURE: unit " + missing->UnitValue + ", file not present"),
                 qPrintable(report));
        QVERIFY2(report.contains("The file's tank table cannot be loaded as it stands: "),
                 qPrintable(report));

        // A file of the form before 4.01 names its terminals TANK/NUMBER.
        pugi::xml_document legacy;
        legacy.reset(m_unit);
        pugi::xml_node tank = Section(legacy, "TAMO_STICK", "PROBE_TERMINAL_NO", 4);
        tank.set_name("TANK");
        tank.child("PROBE_TERMINAL_NO").set_name("NUMBER");
        const TConfigComparison matched = CompareConfigurations(m_unit, legacy, kFirmware);
        // With the renamed section matched to terminal 4, nothing differs.
        QCOMPARE(Keys(matched), QStringList());
    }

    // Only the chosen sections reach the unit: the lines it receives, and a save afterwards that
    // differs from the first only in the chosen terminal.
    void selectedSectionsOnly() {
        pugi::xml_document file;
        file.reset(m_unit);
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 3).child("PROBE").child("OFFSET"), "77");
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 4).child("PROBE").child("OFFSET"), "88");

        pugi::xml_document none;
        // An empty choice gives a root element with no children.
        SelectSections(file, {}, none);
        QVERIFY(!none.document_element().first_child());
        TScriptedLoad empty(kFirmware);
        // Loading empty text sends no line to the scripted unit.
        QVERIFY(empty.Run(""));
        QCOMPARE(empty.unit.Lines, QList<QByteArray>());

        pugi::xml_document chosen;
        SelectSections(file, {"TAMO_STICK 3"}, chosen);
        const pugi::xml_node root = chosen.document_element();
        QCOMPARE(QString(root.first_child().name()), QString("TAMO_STICK"));
        QVERIFY(!root.first_child().next_sibling());
        // Choosing only the terminal leaves its tank table out; the table is a separate section.
        QVERIFY(!root.first_child().child("TANKTABLE"));

        // Against the scripted unit every line is a request for terminal 3.
        TScriptedLoad scripted(kFirmware);
        const QByteArray bytes = Bytes(chosen);
        // Only the text between the root tags is handed to the scripted load.
        const qsizetype open =
            bytes.indexOf("<TAMO_CONFIGURATION>") + qsizetype(strlen("<TAMO_CONFIGURATION>"));
        QVERIFY(scripted.Run(bytes.mid(open, bytes.lastIndexOf("</TAMO_CONFIGURATION>") - open)));
        QVERIFY(!scripted.unit.Lines.isEmpty());
        // A line matches if a run of capitals and underscores is followed either by an optional
        // blank, an optional 0 and a 3 ending the word, or by a blank, a 3 and a capital letter.
        const QRegularExpression terminal3(QStringLiteral("^[A-Z_]+ ?0?3\\b|^[A-Z_]+ 3[A-Z]"));
        for (const QByteArray& line : scripted.unit.Lines)
            QVERIFY2(QString::fromLatin1(line).contains(terminal3), line.constData());

        TConfigSim target;
        SetUpScenario(target, kFirmware);
        target.AnswerTimer().setInterval(0);
        TLoadHost host;
        // The chosen sections are loaded into a fresh unit, and no message may be raised.
        QVERIFY(Load(target, kFirmware, chosen, host));
        QCOMPARE(host.Messages.join(" | "), QString());
        pugi::xml_document after;
        QVERIFY(ReadUnit(target, kFirmware, after));
        const TConfigComparison changed = CompareConfigurations(m_unit, after, kFirmware);
        QCOMPARE(Keys(changed), QStringList({"TAMO_STICK 3"}));
        // Only the offset, now 77, differs from the baseline. Terminal 4's offset of 88 was not
        // chosen, so it still separates the unit from the file.
        QCOMPARE(changed.Find("TAMO_STICK 3")->Differences.size(), size_t(1));
        QCOMPARE(Keys(CompareConfigurations(after, file, kFirmware)), QStringList({"TAMO_STICK 4"}));
    }

    // A table chosen without its terminal's settings carries only the terminal's number and the table.
    void tableWithoutItsTerminal() {
        pugi::xml_document file;
        file.reset(m_unit);
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 2).child("PROBE").child("OFFSET"), "55");
        Set(Section(file, "TAMO_STICK", "PROBE_TERMINAL_NO", 2)
                .child("TANKTABLE")
                .child("ROW")
                .next_sibling("ROW"),
            "10;111");
        pugi::xml_document chosen;
        // A table-only choice still brings its terminal number, so the load can tell which
        // terminal the table belongs to.
        SelectSections(file, {"TANKTABLE 2"}, chosen);
        const pugi::xml_node terminal = chosen.document_element().first_child();
        QStringList children;
        for (pugi::xml_node child = terminal.first_child(); child; child = child.next_sibling())
            children << child.name();
        QCOMPARE(children, QStringList({"PROBE_TERMINAL_NO", "TANKTABLE"}));

        TConfigSim target;
        SetUpScenario(target, kFirmware);
        target.AnswerTimer().setInterval(0);
        TLoadHost host;
        QVERIFY(Load(target, kFirmware, chosen, host));
        QCOMPARE(host.Messages.join(" | "), QString());
        pugi::xml_document after;
        QVERIFY(ReadUnit(target, kFirmware, after));
        // The table row reached the unit, but the offset 55 was not chosen, so TAMO_STICK 2 still
        // differs from the file.
        QCOMPARE(Keys(CompareConfigurations(m_unit, after, kFirmware)), QStringList({"TANKTABLE 2"}));
        QCOMPARE(Keys(CompareConfigurations(after, file, kFirmware)), QStringList({"TAMO_STICK 2"}));
    }
};

QTEST_MAIN(TstXMLConfigCompare)
#include "tst_XMLConfigCompare.moc"
