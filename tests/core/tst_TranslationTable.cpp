/*
 * Tests the translation table and its language dispatcher. The table loads a text format of
 * sections and delimited rows, counting and listing the lines it refuses, and looks up a key in
 * the active language with fall-backs. Later loads merge into what is there, and a save followed
 * by a load gives the same table back. The dispatcher switches every linked table before it tells
 * its listeners, and it refuses language numbers outside 1..9. The protocol's own table must hold
 * each key the protocol layer builds. cleanup resets the shared dispatcher after each test,
 * because protocolTextsFollowTheActiveLanguage changes it.
 */
#include <QtTest>

#include "FormTamoServiceprotoLanguage.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitLanguageDispatcher.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTranslationTable.h"

using TSection = TTranslationTable::TSection;

namespace {

// key, then native, deutsch, english, chinese, turkish, italiano, espanol, russian, francais
const QByteArray kSample =
    "[Strings]\n"
    "All~!@#$N~!@#$D~!@#$E~!@#$Z~!@#$T~!@#$I~!@#$S~!@#$R~!@#$F\n"
    "NoTurkish~!@#$N~!@#$D~!@#$E~!@#$Z~!@#$~!@#$I~!@#$S~!@#$R~!@#$F\n"
    "OnlyNative~!@#$N~!@#$D~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
    "Multi~!@#$a\\nb~!@#$c:\\\\d~!@#$e ~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n"
    "[Captions]\n"
    "All~!@#$cN~!@#$cD~!@#$cE~!@#$cZ~!@#$cT~!@#$cI~!@#$cS~!@#$cR~!@#$cF\n";

}  // namespace

class TstTranslationTable : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::Default); }

    // The rows trace the fall-back order for Turkish: its own column if filled, else English, else
    // the native column. An unknown key comes back as the key itself.
    void lookupFallsBack_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("turkish present") << TamoLanguage::Turkish << "All"
                                         << "T";
        QTest::newRow("turkish empty -> english") << TamoLanguage::Turkish << "NoTurkish"
                                                  << "E";
        QTest::newRow("english empty too -> native") << TamoLanguage::Turkish << "OnlyNative"
                                                     << "N";
        QTest::newRow("german present") << TamoLanguage::German << "OnlyNative"
                                        << "D";
        QTest::newRow("unknown key shows the key") << TamoLanguage::Turkish << "Missing"
                                                   << "Missing";
        // The file holds backslash escapes. The native text a\nb is read with a real line break,
        // and the German c:\\d is read with one backslash. The English "e " keeps its trailing
        // blank.
        QTest::newRow("escapes and trailing blank kept") << TamoLanguage::English << "Multi"
                                                         << "e ";
        QTest::newRow("native column") << TamoLanguage::Native << "Multi"
                                       << "a\nb";
        QTest::newRow("backslash") << TamoLanguage::German << "Multi"
                                   << "c:\\d";
    }
    void lookupFallsBack() {
        QFETCH(int, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TTranslationTable table;
        // The sample must load without a single refused line, or the lookups below would test a
        // partial table.
        QVERIFY(table.LoadFromText(kSample).IgnoredLines.isEmpty());
        table.SetActiveLanguage(language);
        QCOMPARE(table.Text(key), expected);
    }

    void sectionsAreSeparate() {
        TTranslationTable table;
        table.LoadFromText(kSample);
        table.SetActiveLanguage(TamoLanguage::French);
        // The same key has its own text in each section. Hints has no row for it, so that lookup
        // gives an empty string rather than the key.
        QCOMPARE(table.Text(TSection::Captions, "All"), QString("cF"));
        QCOMPARE(table.Text("All"), QString("F"));
        QCOMPARE(table.Text(TSection::Hints, "All"), QString());
    }

    // A damaged file must never take the program down; every intact row still counts.
    void damagedFileKeepsIntactRows_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QList<int>>("ignoredLines");
        const QByteArray good = "[Strings]\nA~!@#$1~!@#$2~!@#$3~!@#$4~!@#$5~!@#$6~!@#$7~!@#$8~!@#$9\n";
        // A row with only three texts and no line end is refused, and A is still taken.
        QTest::newRow("truncated last row")
            << good + "B~!@#$1~!@#$2~!@#$3" << QStringList{"A"} << QList<int>{3};
        QTest::newRow("cut inside the delimiter") << good + "B~!@#$1~!@" << QStringList{"A"} << QList<int>{3};
        // Ten texts are as wrong as three: the row is refused.
        QTest::newRow("too many texts")
            << good + "C~!@#$1~!@#$2~!@#$3~!@#$4~!@#$5~!@#$6~!@#$7~!@#$8~!@#$9~!@#$10\n"
            << QStringList{"A"} << QList<int>{3};
        QTest::newRow("row before any section")
            << "B~!@#$1~!@#$2~!@#$3~!@#$4~!@#$5~!@#$6~!@#$7~!@#$8~!@#$9\n" + good << QStringList{"A"}
            << QList<int>{1};
        QTest::newRow("unknown section")
            << good + "[Fonts]\nB~!@#$1~!@#$2~!@#$3~!@#$4~!@#$5~!@#$6~!@#$7~!@#$8~!@#$9\n"
            << QStringList{"A"} << QList<int>{3, 4};
        QTest::newRow("empty key") << good + "~!@#$1~!@#$2~!@#$3~!@#$4~!@#$5~!@#$6~!@#$7~!@#$8~!@#$9\n"
                                   << QStringList{"A"} << QList<int>{3};
        // Only "garbage" is reported. The line starting with ";" and the empty line are passed
        // over without a report.
        QTest::newRow("stray text") << good + "garbage\n; comment\n\n" << QStringList{"A"} << QList<int>{3};
        // A byte-order mark and CR LF line ends are accepted without any refused line.
        QTest::newRow("windows line ends and BOM")
            << QByteArray(
                   "\xEF\xBB\xBF[Strings]\r\nA~!@#$1~!@#$2~!@#$3~!@#$4~!@#$5~!@#$6~!@#$7~!@#$8~!@#$9\r\n")
            << QStringList{"A"} << QList<int>{};
        // The length of 12 is given because the data begins with a zero byte, which would end a
        // plain C string at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01~!@#$\x80\n", 12) << QStringList{}
                                << QList<int>{1};
        // Empty input takes nothing and refuses nothing.
        QTest::newRow("empty") << QByteArray() << QStringList{} << QList<int>{};
    }
    void damagedFileKeepsIntactRows() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, taken);
        QFETCH(QList<int>, ignoredLines);
        TTranslationTable table;
        const TTranslationTable::TLoadResult result = table.LoadFromText(content);
        QCOMPARE(table.Keys(TSection::Strings), taken);
        QCOMPARE(result.Taken, int(taken.size()));
        QCOMPARE(result.IgnoredLines, ignoredLines);
        // With no language set, the lookup gives A's third text, which is the English column of
        // the sample layout.
        if (!taken.isEmpty())
            QCOMPARE(table.Text("A"), QString("3"));
    }

    void loadingMergesAndMissingFileChangesNothing() {
        TTranslationTable table;
        table.LoadFromText(kSample);
        // The second load replaces only All's row, whose English becomes "new". NoTurkish from the
        // first load stays, and All keeps its first place in the key order.
        table.LoadFromText("[Strings]\nAll~!@#$n~!@#$d~!@#$new~!@#$~!@#$~!@#$~!@#$~!@#$~!@#$\n");
        QCOMPARE(table.Text("All"), QString("new"));
        QCOMPARE(table.Text("NoTurkish"), QString("E"));
        QCOMPARE(table.Keys(TSection::Strings).first(), QString("All"));

        // A file that cannot be opened reports Opened as false and leaves the loaded texts as they
        // were.
        QVERIFY(!table.LoadFromFile(QDir::temp().filePath("no-such-table.sil")).Opened);
        QCOMPARE(table.Text("All"), QString("new"));
    }

    void saveAndLoadRoundTrip() {
        TTranslationTable table("X.sil");
        table.LoadFromText(kSample);
        // Nine values, one per column: a CR LF pair, a literal backslash followed by n, empty
        // texts, a trailing blank and non-Latin letters must all come back the same after the file
        // is written and read.
        table.SetRow(TSection::Hints, "btnA",
                     {"x\r\ny", "\\n literal", "", "中文", "ç", "", "", "Язык", "é "});
        QTemporaryDir dir;
        const QString path = dir.filePath("X.sil");
        QVERIFY(table.SaveToFile(path));

        TTranslationTable copy;
        const TTranslationTable::TLoadResult result = copy.LoadFromFile(path);
        QVERIFY(result.Opened);
        QVERIFY(result.IgnoredLines.isEmpty());
        // Every section is compared, including the key order and each key's whole row.
        for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
            const auto section = TSection(s);
            QCOMPARE(copy.Keys(section), table.Keys(section));
            for (const QString& key : table.Keys(section))
                QCOMPARE(*copy.Row(section, key), *table.Row(section, key));
        }
    }

    void refusal_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        // 0 and 10 lie just outside 1..9. The message starts with the owner and a colon only when
        // an owner is given, as the rows without a window show.
        QTest::newRow("window, 0") << "TfrmSprachauswahl" << 0
                                   << "TfrmSprachauswahl: 0 - is not a valid property value!\n"
                                      "Value must be within [1..9]!";
        QTest::newRow("window, 10") << "TfrmSprachauswahl" << 10
                                    << "TfrmSprachauswahl: 10 - is not a valid property value!\n"
                                       "Value must be within [1..9]!";
        QTest::newRow("no window, 0")
            << "" << 0 << "0 - is not a valid property value!\nValue must be within [1..9]!";
        QTest::newRow("no window, -1")
            << "" << -1 << "-1 - is not a valid property value!\nValue must be within [1..9]!";
    }
    void refusal() {
        QFETCH(QString, owner);
        QFETCH(int, language);
        QFETCH(QString, message);
        TTranslationTable table("T.sil", owner);
        table.SetActiveLanguage(TamoLanguage::Italian);
        // The refused number throws, and the table keeps Italian, the language it had before.
        try {
            table.SetActiveLanguage(language);
            QFAIL("language accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), message);
        }
        QCOMPARE(table.ActiveLanguage(), TamoLanguage::Italian);

        // Linking moves the table from Italian to the dispatcher's English. A refused number then
        // leaves both at English and reaches no listener.
        TLanguageDispatcher dispatcher;
        dispatcher.Link(&table);
        int notified = 0;
        dispatcher.AddListener([&](int) { ++notified; });
        QVERIFY_THROWS_EXCEPTION(Exception, dispatcher.SetActiveLanguage(language));
        QCOMPARE(dispatcher.ActiveLanguage(), TamoLanguage::English);
        QCOMPARE(table.ActiveLanguage(), TamoLanguage::English);
        QCOMPARE(notified, 0);
    }

    void dispatcherSwitchesTablesBeforeListeners() {
        TLanguageDispatcher dispatcher;
        // The dispatcher's language is set before any table is linked. Link must carry it over at
        // once.
        dispatcher.SetActiveLanguage(TamoLanguage::Spanish);
        TTranslationTable first, second;
        dispatcher.Link(&first);
        QCOMPARE(first.ActiveLanguage(), TamoLanguage::Spanish);
        dispatcher.Link(&second);
        QList<int> seen;
        const int id = dispatcher.AddListener(
            [&](int language) { seen << language << first.ActiveLanguage() << second.ActiveLanguage(); });
        dispatcher.SetActiveLanguage(TamoLanguage::Russian);
        // The listener reads both tables while it runs, and each is already Russian (8). So the
        // tables are switched before listeners are told.
        QCOMPARE(seen, (QList<int>{8, 8, 8}));

        // After the unlink and the listener's removal, French reaches only first. second stays on
        // Russian, and seen does not grow.
        dispatcher.Unlink(&second);
        dispatcher.RemoveListener(id);
        dispatcher.SetActiveLanguage(TamoLanguage::French);
        QCOMPARE(first.ActiveLanguage(), TamoLanguage::French);
        QCOMPARE(second.ActiveLanguage(), TamoLanguage::Russian);
        QCOMPARE(seen.size(), 3);
    }

    // The keys the protocol layer and the I/O pages look up must be in the protocol's table.
    void protocolTableHoldsTheLookedUpKeys() {
        // The protocol's table belongs to a shared instance, so the keys checked are the ones the
        // running program would look up.
        TTranslationTable& table = TfrmTamoServiceprotoLanguage::Instance().Table();
        QStringList keys{"Versionshinweis"};
        // Error keys for codes 1..7 and 101..106, source types 0..10, and input triggers for types
        // 5..9 with bits 1, 2, 4 and 8, plus the single INP_TRG_10_1.
        for (int code : {1, 2, 3, 4, 5, 6, 7, 101, 102, 103, 104, 105, 106})
            keys << QString("Error%1").arg(code);
        for (int type = 0; type <= 10; ++type) keys << QString("SRC_TYPE_%1").arg(type);
        for (int type = 5; type <= 9; ++type) {
            for (int bit : {1, 2, 4, 8}) keys << QString("INP_TRG_%1_%2").arg(type).arg(bit);
        }
        keys << "INP_TRG_10_1";
        // Each event type lists the bit values that have an output text. Type 2 with bit 32, for
        // example, gives the key OUTP_TRG_2_32.
        const QMap<int, QList<int>> eventBits{
            {1, {1, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192}},
            {2, {1, 2, 4, 32, 64}},
            {3, {1, 2, 4, 64, 128, 256}},
            {4, {1, 2, 4, 64, 128, 256}},
            {5, {1, 2, 4, 8, 16, 32, 256}},
            {6, {1, 2, 4, 8, 16, 32, 256}},
            {7, {1, 2, 4, 8, 16, 32, 256}},
            {8, {1, 2, 4, 8, 16, 32, 256}},
            {9, {1, 2, 4, 8}},
        };
        for (auto it = eventBits.cbegin(); it != eventBits.cend(); ++it) {
            for (int bit : it.value()) keys << QString("OUTP_TRG_%1_%2").arg(it.key()).arg(bit);
        }
        QStringList missing;
        for (const QString& key : keys) {
            if (!table.Contains(TSection::Strings, key))
                missing << key;
        }
        // The failure message names every missing key at once, not only the first.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // These codes have no text: the caller keeps its own.
        QVERIFY(!table.Contains(TSection::Strings, "Error107"));
        // Codes 107 and 201 have no text. The lookup leaves the caller's own text alone, as the
        // next test shows with 107.
        QVERIFY(!table.Contains(TSection::Strings, "Error201"));
    }

    void protocolTextsFollowTheActiveLanguage() {
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::German);
        // The shared dispatcher reaches the protocol table, so the protocol's error and notice
        // texts switch to German.
        QCOMPARE(TTamoServiceProtokoll::GetProtocolErrorText(101), QString("Zeitüberschreitung"));
        QVERIFY(TTamoServiceProtokoll::GetVersionNoticeText().startsWith("Die Messauswertung bietet"));
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::Russian);
        QCOMPARE(ProtocolText("SRC_TYPE_0"), QString("Не активно"));
        QString text = "kept";
        // For 107, which has no table entry, the string passed in stays "kept".
        TTamoServiceProtokoll::GetProtocolErrorText(107, text);
        QCOMPARE(text, QString("kept"));
    }
};

QTEST_GUILESS_MAIN(TstTranslationTable)
#include "tst_TranslationTable.moc"
