/*
 * Checks every translation table found in the resource folder against the rules in
 * TranslationChecks: every key needs a text in every language, and no cell may copy the English
 * unless kSameAsEnglish allows it. Colons must follow each language's spacing, captions shown
 * together must not share an accelerator, and glossary terms must be rendered as listed.
 * initTestCase loads each table once and keeps both the table and its load result by file name.
 * Each whole-program test gathers problems from all tables and fails with the joined list. Paired
 * tests build small tables from text with TableFromText and Row and compare the exact report
 * lines, which fixes both the checks' rules and their message format.
 */
#include <QDir>
#include <QFile>
#include <QtTest>
#include <map>

#include "TranslationChecks.h"

namespace {

using namespace TranslationChecks;
using TSection = TTranslationTable::TSection;
// Computed once, before the tests run, from the checks' own language list, so the entries below
// cover every translated language without naming each one.
const TLanguages kEveryLanguage = TranslatedLanguages();

// ---------------------------------------------------------------------------------------------------
// The lists below are extended when windows join. They are keyed by the text or by the table file, so
// a window's new table is checked as soon as its library compiles it in.

// A cell may read exactly as the English text only in these cases: names and units that stay the
// same in every language, the language dialog's own texts (each line is already in its language), and
// words that a language shares with English. Keyed by the English text, since the same unit or name
// recurs under many keys.
const TSameAsEnglish kSameAsEnglish = {
    // Product, probe, protocol and fuel names.
    {"TAMO-Setup", kEveryLanguage},
    {"TAMO-Stick", kEveryLanguage},
    {"TAMO-Stick Basic", kEveryLanguage},
    {"TAMO-Stick Standard", kEveryLanguage},
    {"TAMO-Stick Advanced", kEveryLanguage},
    {"TAMO-Stick Temp", kEveryLanguage},
    {"TAMO-Sludge", kEveryLanguage},
    {"TAMO-Input", kEveryLanguage},
    {"TAMO-Output", kEveryLanguage},
    {"DRK-V", kEveryLanguage},
    {"DRK-L", kEveryLanguage},
    {"DRK-T", kEveryLanguage},
    {"Multi Probe 4800 bps", kEveryLanguage},
    {"Multi Probe 1200 bps", kEveryLanguage},
    {"Jet A / Jet A-1", kEveryLanguage},
    {"Jet B", kEveryLanguage},
    {"Av Gas", kEveryLanguage},
    {"E10-E20", kEveryLanguage},
    {"E21-E40", kEveryLanguage},
    {"E41-E60", kEveryLanguage},
    {"E61-E80", kEveryLanguage},
    {"E81-E100", kEveryLanguage},
    {"AdBlue", kEveryLanguage},
    {"I18N", kEveryLanguage},
    {"I18N Proto", kEveryLanguage},
    // Units and symbols.
    {"mm", kEveryLanguage},
    {"°C", kEveryLanguage},
    {"g/L", kEveryLanguage},
    {"hPa", kEveryLanguage},
    {"mbar", kEveryLanguage},
    {"m³", kEveryLanguage},
    {"L", kEveryLanguage},
    {":", kEveryLanguage},
    {"%", kEveryLanguage},
    // The language dialog: every line asks in, or names, one language whatever the preview.
    {"Bitte wählen Sie eine Sprache aus", kEveryLanguage},
    {"Please select a language", kEveryLanguage},
    {"请选择语言", kEveryLanguage},
    {"Lütfen bir dil seçin", kEveryLanguage},
    {"Selezionare una lingua", kEveryLanguage},
    {"Por favor, seleccione un idioma", kEveryLanguage},
    {"Пожалуйста, выберите язык", kEveryLanguage},
    {"Veuillez choisir une langue ", kEveryLanguage},
    {"&Deutsch", kEveryLanguage},
    {"&English", kEveryLanguage},
    {"中文 (Chinese)", kEveryLanguage},
    {"&Italiano", kEveryLanguage},
    {"E&spañol", kEveryLanguage},
    {"Русский (Russian)", kEveryLanguage},
    {"&Français", kEveryLanguage},
    // Words the language writes as English does.
    {"&OK", {TamoLanguage::German, TamoLanguage::Italian, TamoLanguage::French}},
    {"&No", {TamoLanguage::Italian, TamoLanguage::Spanish}},
    {"OK", {TamoLanguage::German, TamoLanguage::Italian, TamoLanguage::French}},
    {"Info", {TamoLanguage::German}},
    {"Trigger", {TamoLanguage::German}},
    {"Standard\nFailsafe", {TamoLanguage::German}},
    {"Status:", {TamoLanguage::German}},
    {"Unit", {TamoLanguage::German}},
    {"Hostcomputer :", {TamoLanguage::German}},
    {"Standard TAMO TLG", {TamoLanguage::German}},
    {" Port ", {TamoLanguage::German}},
    {"&Details >>", {TamoLanguage::German}},
    {"&Details <<", {TamoLanguage::German}},
    {"Version", {TamoLanguage::German, TamoLanguage::French}},
    {"Position", {TamoLanguage::German, TamoLanguage::French}},
    {"Position :", {TamoLanguage::German, TamoLanguage::French}},
    {"Simulation !!", {TamoLanguage::German, TamoLanguage::French}},
    {"Alarm", {TamoLanguage::German, TamoLanguage::Turkish}},
    {"Tank", {TamoLanguage::German, TamoLanguage::Turkish}},
    {"Port:", {TamoLanguage::German, TamoLanguage::Turkish}},
    {"LOMS Tank", {TamoLanguage::German, TamoLanguage::Turkish}},
    {"LPG", {TamoLanguage::German, TamoLanguage::Turkish}},
    {"Modem:", {TamoLanguage::German, TamoLanguage::Turkish, TamoLanguage::Italian}},
    {"Modem", {TamoLanguage::German, TamoLanguage::Turkish, TamoLanguage::Italian, TamoLanguage::French}},
    {"Firmware", {TamoLanguage::German, TamoLanguage::Italian, TamoLanguage::Spanish}},
    {"&Name:", {TamoLanguage::German}},
    {"Biodiesel", {TamoLanguage::German, TamoLanguage::Italian, TamoLanguage::French}},
    {"h", {TamoLanguage::German, TamoLanguage::Italian, TamoLanguage::Spanish, TamoLanguage::French}},
    {"min", {TamoLanguage::German, TamoLanguage::Italian, TamoLanguage::Spanish, TamoLanguage::French}},
    {"Litre", {TamoLanguage::Turkish}},
    {"Litre\nm³", {TamoLanguage::Turkish}},
    {"Litre\nm ³", {TamoLanguage::Turkish}},
    {"Volume / m ³", {TamoLanguage::Italian, TamoLanguage::French}},
    {"Password :", {TamoLanguage::Italian}},
    {"Password...", {TamoLanguage::Italian}},
    {"ERROR", {TamoLanguage::Spanish}},
    {"File", {TamoLanguage::Italian}},
    {"Distance :", {TamoLanguage::French}},
    {"Type :", {TamoLanguage::French}},
};

// The windows whose captions must not share an accelerator: each window's own table and the tables
// of the frames it shows at the same time. A window with pages appears once per page. A table that no
// window names is checked on its own.
struct TWindowTables {
    // A label that prefixes every problem reported for this window, and that is also used when one
    // of its tables is missing.
    QString Window;
    // File names of the tables whose captions are checked together; a name not found among the
    // loaded tables is reported, and the remaining tables are still checked.
    QStringList Tables;
};
// One table may appear in several entries; each entry is checked on its own, so a frame's captions
// are compared against every window that shows it.
const QList<TWindowTables> kWindows = {
    {"main window, current values",
     {"FormTamoSetup.sil", "FrameTanknummer.sil", "FrameAktuelleMesswerte.sil", "FrameDichteDisplay.sil"}},
    {"main window, control unit", {"FormTamoSetup.sil", "FrameMessauswertung.sil"}},
    {"main window, date and time", {"FormTamoSetup.sil", "FrameDatumUhrzeit.sil"}},
    {"main window, probes", {"FormTamoSetup.sil", "FrameTanknummer.sil", "FrameMesswertgeber.sil"}},
    {"main window, tank tables", {"FormTamoSetup.sil", "FrameTanknummer.sil", "FramePeiltabellen.sil"}},
    {"main window, input box", {"FormTamoSetup.sil", "FrameInputBox.sil"}},
    {"main window, output box", {"FormTamoSetup.sil", "FrameOutputBox.sil"}},
    {"main window, output events", {"FormTamoSetup.sil", "FrameOutputEvents.sil"}},
    {"input dialog", {"FormEditInputBoxConfig.sil"}},
    {"event dialog", {"FormEditOutputEventConfig.sil"}},
    {"main window, save and load", {"FormTamoSetup.sil", "FrameLoadSave.sil"}},
    {"save dialog", {"FormXMLConfigSave.sil"}},
    {"load dialog", {"FormXMLConfigLoad.sil"}},
    {"start-up window, serial", {"FormTamoSetupInit.sil", "FrameSiteBook.sil", "FrameSerialConnection.sil"}},
    {"start-up window, network", {"FormTamoSetupInit.sil", "FrameSiteBook.sil", "FrameTcpIpConnection.sil"}},
    {"start-up window, modem", {"FormTamoSetupInit.sil", "FrameSiteBook.sil", "FrameModemConnection.sil"}},
    {"start-up window, simulation", {"FormTamoSetupInit.sil", "FrameSiteBook.sil", "FrameSimDevice.sil"}},
    {"advanced settings", {"FormPageDialog.sil", "FormMessauswErweitert.sil", "FrameMessauswErweitert.sil"}},
    {"passwords, check", {"FormPageDialog.sil", "FormPassword.sil", "FramePasswdCheck.sil"}},
    {"passwords, change", {"FormPageDialog.sil", "FormPassword.sil", "FramePasswdChange.sil"}},
    {"passwords, override", {"FormPageDialog.sil", "FormPassword.sil", "FramePasswdOveride.sil"}},
    {"alarm configuration", {"FormPageDialog.sil", "FormAlarmKonfig.sil", "FrameAlarmKonfig.sil"}},
    {"density alarms", {"FormPageDialog.sil", "FormDichteAlarmKonfig.sil", "FrameDichteAlarmKonfig.sil"}},
    {"alarm test", {"FormAlarmTest.sil", "unitAlarmTestDialog.sil"}},
    {"interstitial, sump and pressure alarm test", {"FormEnvmentAlarmTest.sil", "unitAlarmTestDialog.sil"}},
    {"density alarm test", {"FormDichteAlarmTest.sil", "unitAlarmTestDialog.sil"}},
};

// Captions never offered at the same time may share an accelerator: the texts one button takes in
// turn, and buttons that are never enabled together.
const TOneAtATime kOneAtATime = {
    {{"FormFreieProdQualitaet.sil", "Weiter >"}, {"FormFreieProdQualitaet.sil", "Fertig"}},
    {{"FormExceptionReport.sil", "DetailsClosed"}, {"FormExceptionReport.sil", "DetailsOpen"}},
    // Close is disabled while a call is dialled, and Cancel is enabled only then.
    {{"FormTamoSetupInit.sil", "btnClose"}, {"FrameModemConnection.sil", "btnCancel"}},
    // A message box offers OK; Yes and No (and Cancel); OK and Cancel; Retry and Cancel; or Abort,
    // Retry and Ignore.
    {{"unitMessageDialogs.sil", "ButtonCancel"}, {"unitMessageDialogs.sil", "ButtonAbort"}},
    {{"unitMessageDialogs.sil", "ButtonOk"}, {"unitMessageDialogs.sil", "ButtonYes"}},
};

// A Qt resource path; glossaryRenderingsAreUsed fails if the file cannot be opened.
const QString kGlossary = QStringLiteral(":/docs/translation-glossary.md");
// ---------------------------------------------------------------------------------------------------

TTranslationTable TableFromText(const QByteArray& text) {
    TTranslationTable table;
    // The load result is discarded, so tests built on this helper depend on their text being well
    // formed.
    table.LoadFromText(text);
    return table;
}

// One row: key, then the nine texts.
QByteArray Row(const QString& key, const QStringList& texts) {
    // The key comes first, then the texts in column order, all joined by the table's delimiter and
    // closed by a newline. The tests index the texts by language minus one, so the first text
    // belongs to language 1. For example, Row("lblA", nine texts) gives one line of ten cells.
    return (QStringList{key} + texts).join(TTranslationTable::kDelimiter).toUtf8() + '\n';
}

}  // namespace

// Every table compiled into the program must parse completely and have a text for every key in every
// language; no cell may copy the English by oversight; the captions of one window must be reachable
// each by its own accelerator; and the terms of the glossary are used as it lists them. Tables of later
// windows join automatically through the resource folder.
class TstTranslationTables : public QObject {
    Q_OBJECT

    std::map<QString, TTranslationTable> m_tables;
    // Kept apart from m_tables and keyed by the same file name, so FillProblems can report rows
    // that failed to parse alongside empty cells.
    std::map<QString, TTranslationTable::TLoadResult> m_loadResults;

private slots:
    void initTestCase() {
        // Sorted by name, and std::map also orders by file name, so problem reports come in a
        // stable order from run to run.
        const QStringList files = QDir(TTranslationTable::kResourceFolder).entryList(QDir::Files, QDir::Name);
        // These two checks make an empty or wrong resource folder fail here; without them every
        // later loop would pass with nothing to check.
        QVERIFY(files.contains("TamoServiceProtocol.sil"));
        QVERIFY(files.contains("FormSprachauswahl.sil"));
        for (const QString& file : files) {
            TTranslationTable table(file);
            // The load result is stored before the loaded table is copied into m_tables.
            m_loadResults.emplace(file, table.LoadFromResource());
            m_tables.emplace(file, table);
        }
    }

    void everyCellIsFilled() {
        QStringList problems;
        for (const auto& [file, table] : m_tables)
            problems << FillProblems(file, table, m_loadResults.at(file));
        // Problems from all tables are joined into one failure message, so one run lists every
        // empty cell instead of stopping at the first.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The check is only useful if its report leads straight to the cell.
    void reportNamesTableKeyAndLanguage() {
        TTranslationTable table;
        const auto result =
            table.LoadFromText("[Hints]\nbtnX~!@#$n~!@#$d~!@#$e~!@#$z~!@#$ ~!@#$i~!@#$s~!@#$r~!@#$f\nbad\n");
        QCOMPARE(FillProblems("FrameX.sil", table, result),
                 (QStringList{"FrameX.sil: line 3 is not a valid row",
                              "FrameX.sil: [Hints] btnX: no text in turkish"}));
    }

    void noCellCopiesTheEnglish() {
        QStringList problems;
        for (const auto& [file, table] : m_tables)
            problems << SameAsEnglishProblems(file, table, kSameAsEnglish);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // A copied cell is reported unless its text is one the language shares with English; the native
    // column is the design text and is not compared.
    void copiedEnglishIsReported() {
        // Column order is native, German, English, Chinese, Turkish, Italian, Spanish, Russian,
        // French. lblA's Turkish and Italian cells equal the English "Display" and are reported.
        // "&OK" is allowed only for German, Italian and French, so only its Turkish cell is
        // reported. "mm" is allowed in every language, and in the Strings row only the Russian
        // "Value" is a copy.
        const TTranslationTable table = TableFromText(
            "[Captions]\n" +
            Row("lblA", {"Anzeige", "Anzeige", "Display", "显示", "Display", "Display", "Pantalla", "Дисплей",
                         "Affichage"}) +
            Row("btnOK", {"&OK", "&OK", "&OK", "确定(&O)", "&OK", "&OK", "&Aceptar", "&ОК", "&OK"}) +
            Row("lblUnit", {"mm", "mm", "mm", "mm", "mm", "mm", "mm", "мм", "mm"}) + "[Strings]\n" +
            Row("Wert", {"Wert", "Wert", "Value", "数值", "Değer", "Valore", "Valor", "Value", "Valeur"}));
        // Problems come out row by row and, within a row, in column order.
        QCOMPARE(SameAsEnglishProblems("FormX.sil", table, kSameAsEnglish),
                 (QStringList{"FormX.sil: [Captions] lblA: turkish is the English text \"Display\"",
                              "FormX.sil: [Captions] lblA: italiano is the English text \"Display\"",
                              "FormX.sil: [Captions] btnOK: turkish is the English text \"&OK\"",
                              "FormX.sil: [Strings] Wert: russian is the English text \"Value\""}));
    }

    void colonsAsEachLanguageWritesThem() {
        QStringList problems;
        // ColonProblems applies ColonProblem to every cell of the table.
        for (const auto& [file, table] : m_tables) problems << ColonProblems(file, table);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Turkish and Italian must have no blank before a colon, even before a line break. French
    // needs a blank or no-break space, also after a placeholder such as %1, but not between digits
    // as in a time. A blank after the colon is fine, and German is not checked.
    void colonRules_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        const QString blank = "a blank before a colon", noBlank = "no blank before a colon";
        auto add = [](const char* name, int language, const char* text, const QString& problem) {
            QTest::newRow(name) << language << QString(text) << problem;
        };
        add("Turkish label", TamoLanguage::Turkish, "Pil:", {});
        add("Turkish, copied blank", TamoLanguage::Turkish, "Pil :", blank);
        add("Italian, blank before a line break", TamoLanguage::Italian, "Connessione seriale :\nCollegare",
            blank);
        add("Russian, blank after", TamoLanguage::Russian, "Подавление: ", {});
        add("French label", TamoLanguage::French, "Batterie :", {});
        add("French, no-break space", TamoLanguage::French, "Batterie\u00a0:", {});
        add("French, blank missing", TamoLanguage::French, "Batterie:", noBlank);
        add("French, number before", TamoLanguage::French, "--%1: x", noBlank);
        add("French, a time", TamoLanguage::French, "12:30", {});
        add("German keeps its design", TamoLanguage::German, "Batterie :", {});
    }
    void colonRules() {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QCOMPARE(ColonProblem(language, text), problem);
    }

    // There are three passes: each listed window checks its tables together, each table named by
    // no window is checked alone, and every kOneAtATime reference must name an existing key, so an
    // exemption whose key is gone is reported rather than ignored.
    void windowCaptionsHaveDistinctAccelerators() {
        QStringList problems;
        QSet<QString> inAWindow;
        for (const TWindowTables& window : kWindows) {
            QList<QPair<QString, const TTranslationTable*>> tables;
            for (const QString& file : window.Tables) {
                const auto it = m_tables.find(file);
                if (it == m_tables.end()) {
                    problems << QString("%1: no table %2 is compiled in").arg(window.Window, file);
                    continue;
                }
                // These pointers into m_tables stay valid because the map is not changed during
                // this test.
                tables.append({file, &it->second});
                // Only tables that were found are recorded, so a missing table does not hide a
                // loaded one from the stand-alone pass.
                inAWindow.insert(file);
            }
            // Called even when some of the window's tables are missing, so the tables that were
            // found are still compared.
            problems << AcceleratorProblems(window.Window, tables, kOneAtATime);
        }
        for (const auto& [file, table] : m_tables) {
            if (!inAWindow.contains(file))
                problems << AcceleratorProblems(file, {{file, &table}}, kOneAtATime);
        }
        for (const QList<TCaptionRef>& refs : kOneAtATime) {
            for (const TCaptionRef& ref : refs) {
                const auto it = m_tables.find(ref.Table);
                // Keys are looked up in both Captions and Strings, because button captions
                // composed at run time sit in Strings, as the acceleratorClashes rows show.
                if (it == m_tables.end() || (!it->second.Contains(TSection::Captions, ref.Key) &&
                                             !it->second.Contains(TSection::Strings, ref.Key)))
                    problems << QString("one at a time: %1 has no caption %2").arg(ref.Table, ref.Key);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Each row gives a frame table's text and the languages expected to clash with the dialog
    // built in acceleratorClashes. A caption identical in every column clashes in every language,
    // so every lists the names from language 1 to Count in order.
    void acceleratorClashes_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QStringList>("clashing");
        QStringList every;
        for (int language = 1; language <= TamoLanguage::Count; ++language)
            every << TamoLanguage::Name(language);
        // Texts without an accelerator, so only the one column changed below can clash.
        const QStringList x(9, "x");
        auto row = [](const QString& key, const QStringList& texts) { return Row(key, texts); };
        QTest::newRow("distinct") << QByteArray("[Captions]\n" + row("btnZoom", QStringList(9, "&Zoom")))
                                  << QStringList{};
        // "&apply" clashes with the dialog's "&Accept" because letter case is ignored.
        QTest::newRow("same letter, other case")
            << QByteArray("[Captions]\n" + row("btnApply", QStringList(9, "&apply"))) << every;
        QTest::newRow("a doubled ampersand is no accelerator")
            << QByteArray("[Captions]\n" + row("lblAnd", QStringList(9, "A && B"))) << QStringList{};
        // The doubled ampersand is skipped, and the single one before A still marks an
        // accelerator.
        QTest::newRow("an accelerator after a doubled ampersand")
            << QByteArray("[Captions]\n" + row("btnAnd", QStringList(9, "B && &A"))) << every;
        QStringList chinese = x;
        // Only the Chinese column carries "(&A)", which meets the dialog's parenthesised "应用(&A)".
        chinese[TamoLanguage::Chinese - 1] = "报警(&A)";
        QTest::newRow("in parentheses after Chinese text")
            << QByteArray("[Captions]\n" + row("btnAlarm", chinese)) << QStringList{"chinese"};
        QStringList german = x;
        german[TamoLanguage::German - 1] = "&anwenden";
        // A German cell in Strings still clashes with "&Accept", so Strings sections are checked
        // as well.
        QTest::newRow("a composed button caption")
            << QByteArray("[Strings]\n" + row("Anwenden", german)) << QStringList{"deutsch"};
        QTest::newRow("hints carry none")
            << QByteArray("[Hints]\n" + row("btnApply", QStringList(9, "&Apply"))) << QStringList{};
        // btnNext's "&Go" meets the dialog's "&Go", but the pair is exempted in
        // acceleratorClashes.
        QTest::newRow("captions offered one at a time")
            << QByteArray("[Captions]\n" + row("btnNext", QStringList(9, "&Go"))) << QStringList{};
    }
    // The dialog's "&Accept" and "&Go" meet the frame's captions; a clash names both cells.
    void acceleratorClashes() {
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, clashing);
        QStringList accept(9, "&Accept");
        // The Chinese column uses the parenthesised form, so a Chinese clash is found through that
        // form too.
        accept[TamoLanguage::Chinese - 1] = "应用(&A)";
        const TTranslationTable dialog =
            TableFromText("[Captions]\n" + Row("btnAccept", accept) + Row("btnGo", QStringList(9, "&Go")));
        const TTranslationTable frameTable = TableFromText(frame);
        // The exemption that keeps the "captions offered one at a time" row free of clashes.
        const TOneAtATime oneAtATime = {{{"FormD.sil", "btnGo"}, {"FrameF.sil", "btnNext"}}};
        const QStringList problems =
            AcceleratorProblems("dialog", {{"FormD.sil", &dialog}, {"FrameF.sil", &frameTable}}, oneAtATime);

        QStringList languages;
        for (const QString& problem : problems) {
            QVERIFY2(problem.contains("FormD.sil: [Captions] btnAccept") && problem.contains("FrameF.sil: ["),
                     qPrintable(problem));
            // The second ": "-separated field of each report is the language name, as in "dialog:
            // russian: …". The list therefore keeps the order of the reports and must equal the
            // row's expected languages in that order.
            languages << problem.section(": ", 1, 1);
        }
        QCOMPARE(languages, clashing);
    }

    void acceleratorReport() {
        const QStringList x(9, "x");
        QStringList cancel = x, report = x;
        cancel[TamoLanguage::Russian - 1] = "&Отмена";
        report[TamoLanguage::Russian - 1] = "&отчёт";
        // "&Close" fills every column but meets nothing. In the Russian column, "&Отмена" and
        // "&отчёт" share one letter once case is ignored, so they clash. The single report gives
        // the window, the language, the accelerator as written in the first cell, and then both
        // cells with their texts.
        const TTranslationTable table =
            TableFromText("[Captions]\n" + Row("btnClose", QStringList(9, "&Close")) +
                          Row("btnCancel", cancel) + Row("lblReport", report));
        QCOMPARE(
            AcceleratorProblems("dialog", {{"FormD.sil", &table}}, {}),
            QStringList{"dialog: russian: &О in FormD.sil: [Captions] btnCancel \"&Отмена\" and FormD.sil: "
                        "[Captions] lblReport \"&отчёт\""});
    }

    void glossaryRenderingsAreUsed() {
        QFile file(kGlossary);
        // The resource path is printed on failure, so a glossary left out of the resources is easy
        // to find.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(kGlossary));
        QStringList problems;
        // Parse problems go into the same list as usage problems, so a malformed glossary row also
        // fails this test.
        const QList<TCheckedTerm> terms = CheckedTerms(QString::fromUtf8(file.readAll()), &problems);
        // An empty term list would let the loop below pass with nothing checked.
        QVERIFY(!terms.isEmpty());
        for (const auto& [name, table] : m_tables) problems << TermProblems(name, table, terms);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // A star leaves a word's ending or beginning open; without one, only whole words match, as
    // "prob*" in "approbato" and "phone no." in "Phone not" show. Case is ignored, and a line
    // break counts as a blank. A lone accelerator ampersand is ignored, while a rendering that
    // carries one must match the whole text with the accelerator in the same place. Chinese
    // matches inside a sentence.
    void termMatching_data() {
        QTest::addColumn<QString>("rendering");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("used");
        auto add = [](const char* name, const char* rendering, const char* text, bool used) {
            QTest::newRow(name) << QString(rendering) << QString(text) << used;
        };
        add("ending left open", "tabell* di taratura", "Tabelle di taratura", true);
        add("inflected adjective", "градуировочн* таблиц*", "Недопустимая градуировочная таблица", true);
        add("other word", "tabell* di taratura", "Tavola di taratura", false);
        add("whole words only", "prob*", "approbato", false);
        add("beginning left open", "*contraseña*", "Supercontraseña:", true);
        add("line break and accelerator", "livell* di riempimento", "&Livello di\nriempimento", true);
        add("Chinese inside a sentence", "控制单元", "与控制单元的连接已中断", true);
        add("Chinese accelerator", "探棒", "探棒(&P) (F4)", true);
        add("punctuation in the term", "pression*/ vuoto", "Perdita di pressione/ vuoto", true);
        add("a word that only starts alike", "phone no.", "Phone not found", false);
        add("caption compared whole", "&Annulla", "&Annulla", true);
        add("caption with another accelerator", "&Annulla", "A&nnulla", false);
    }
    void termMatching() {
        QFETCH(QString, rendering);
        QFETCH(QString, text);
        QFETCH(bool, used);
        QCOMPARE(UsesRendering(text, rendering), used);
    }

    // Specific terms claim their English words first, alternatives are all accepted, an empty cell is
    // not checked, a malformed row is reported.
    void glossaryReport() {
        QStringList parseProblems;
        // Only the table under "Checked renderings" is read, and its header and rule rows are
        // skipped. The earlier "| a | b |" and the table under "## Next" yield neither terms nor
        // problems. The row with two cells is reported, which leaves 3 terms.
        const QList<TCheckedTerm> terms = CheckedTerms(
            "# Terms\n\n| a | b |\n\n## Checked renderings\n\n"
            "| English | German | Chinese | Turkish | Italian | Spanish | Russian | French |\n"
            "|---|---|---|---|---|---|---|---|\n"
            "| tank table* | Peiltabelle* | 罐容表 | tank kalibrasyon tablo* | tabell* di taratura |"
            " tabla* de aforo | градуировочн* таблиц* | barème* de jaugeage |\n"
            "| tank* | *tank* | 罐 | tank* | serbatoi* | tanque* | резервуар* | cuve* |\n"
            "| product quality | Produktqualität | 产品质量 | ürün kalite* | qualità del prodotto |"
            " calidad del producto; calidad de producto |  | qualité du produit |\n"
            "| broken | row |\n"
            "\n## Next\n| x | y |\n",
            &parseProblems);
        QCOMPARE(parseProblems, QStringList{"glossary: \"| broken | row |\" is not a row of 8 cells"});
        QCOMPARE(terms.size(), 3);

        // In Calc, "tank table" is claimed by its specific term, so Italian is not also held to
        // "serbatoi*". In Quality, Spanish uses the second alternative after the semicolon, and
        // the empty Russian cell is not checked. That leaves two reports: the French "Qualité
        // inconnue" lacks "qualité du produit", and the Italian "cisterna" lacks "serbatoi*".
        const TTranslationTable table = TableFromText(
            "[Strings]\n" +
            Row("Calc", {"n", "Peiltabelle berechnen", "Calculate tank table", "计算罐容表",
                         "Tank kalibrasyon tablosunu hesapla", "Calcola tabella di taratura",
                         "Calcular tabla de aforo", "Рассчитать градуировочную таблицу",
                         "Calculer le barème de jaugeage"}) +
            Row("Quality",
                {"n", "Unbekannte Produktqualität", "Unknown product quality", "未知产品质量",
                 "Bilinmeyen ürün kalitesi", "Qualità del prodotto sconosciuta",
                 "Calidad de producto desconocida", "Неизвестный сорт продукта", "Qualité inconnue"}) +
            Row("Volume",
                {"n", "Tankvolumen", "Tank volume", "储罐容积", "Tank hacmi", "Volume della cisterna",
                 "Volumen del tanque", "Объём резервуара", "Volume de la cuve"}));
        QCOMPARE(TermProblems("unitX.sil", table, terms),
                 (QStringList{
                     "unitX.sil: [Strings] Quality: francais \"Qualité inconnue\" does not use \"qualité du "
                     "produit\" for \"product quality\"",
                     "unitX.sil: [Strings] Volume: italiano \"Volume della cisterna\" does not use "
                     "\"serbatoi*\" for \"tank*\""}));
    }
};

// The checks need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstTranslationTables)
#include "tst_TranslationTables.moc"
