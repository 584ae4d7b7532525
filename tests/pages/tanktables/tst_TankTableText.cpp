// Tank tables as text: what files and clipboard text from strapping charts and spreadsheets become,
// what is refused, what the page gives back, and the rows a plot rings as out of order.
#include <QtTest>

#include "ChartFixture.h"
#include "TankChart.h"
#include "unitTankTableText.h"

namespace {

// Unit codes given both to the chart and to the import format. As the rows below show, raw volumes
// are whole litres under kLitres and tenths of a cubic metre under kCubicMetres, so 3.25 m³ is
// stored as 33.
constexpr int kLitres = TankChart::kUnitLitres;
constexpr int kCubicMetres = TankChart::kUnitCubicMetres;

// Sets the three chart properties every test here needs and hands back the same chart. The
// firmware matters to the import: the rows below show that it moves the level and volume limits
// and decides whether a type-2 table is resampled.
TTankChart& Prepare(TTankChart& chart, double firmware, int type, int unit) {
    chart.SetFirmwareVersion(firmware);
    chart.SetTableType(type);
    chart.SetVolumeUnit(unit);
    return chart;
}

}  // namespace

// Each data-driven test runs once per row of its _data function. Import and export go through the
// free functions of unitTankTableText.h, and results are compared in the "level:raw volume" form
// of RowsText.
class TstTankTableText : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so a default locale set by exportImportRoundTrip does not
    // carry over into the next test.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Rows as "level:raw volume", as the table holds them after the import.
    void import_data() {
        // file selects TPointSource::File instead of Clipboard, which changes the line rules. A
        // file lets CR alone end a line and allows blanks and ';' around the fields; the clipboard
        // rows here are all tab-separated and split at CR LF.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");
        // ignored counts lines the import read but refused; lines after the end of the table are
        // not counted at all.
        QTest::addColumn<int>("ignored");

        // The empty line ends the table, so the row at 1000 is neither taken nor counted as
        // ignored.
        QTest::newRow("clipboard stops at the first empty line")
            << "en_US" << false << false << 4.26 << 1 << kLitres << "0\t0\r\n500\t1000\r\n\r\n1000\t3000"
            << "0:0,500:1000" << 0;
        QTest::newRow("clipboard without a line end after the last row")
            << "en_US" << false << false << 4.26 << 1 << kLitres << "0\t0\r\n500\t1000"
            << "0:0,500:1000" << 0;
        // Without an LF the whole text is the single line "0\t0\r500\t1000", which is no pair of
        // numbers, so nothing is taken and one line is ignored.
        QTest::newRow("clipboard: a lone CR ends no line")
            << "en_US" << false << false << 4.26 << 1 << kLitres << "0\t0\r500\t1000"
            << "" << 1;
        QTest::newRow("file: CR alone ends a line")
            << "en_US" << true << false << 4.26 << 1 << kLitres << "0\t0\r500\t1000\r1000\t2000"
            << "0:0,500:1000,1000:2000" << 0;
        QTest::newRow("file: blanks and ';' around the fields")
            << "en_US" << true << false << 4.26 << 1 << kLitres << "0;0\r\n  500 ;  1000 \r\n"
            << "0:0,500:1000" << 0;
        // A refused line does not end the table: the lone 500 is counted and the row at 700 is
        // still taken.
        QTest::newRow("file: a line with one number is ignored")
            << "en_US" << true << false << 4.26 << 1 << kLitres << "0 0\n500\n700 1400"
            << "0:0,700:1400" << 1;
        // A line of only blanks counts as empty and ends the table, unlike the one-number line
        // above.
        QTest::newRow("file: a blank line ends the table")
            << "en_US" << true << false << 4.26 << 1 << kLitres << "0 0\n   \n700 1400"
            << "0:0" << 0;
        // 500.5 and 1000.5 round up to 501 and 1001; levels are whole millimetres and volumes
        // whole litres.
        QTest::newRow("de_DE: decimal comma, halves away from zero")
            << "de_DE" << true << false << 4.26 << 1 << kLitres << "0;0\n500,5;1000,5"
            << "0:0,501:1001" << 0;
        // Under de_DE the dot is the group separator, and "1.250" is refused rather than read as
        // 1250 or as 1.25.
        QTest::newRow("de_DE: a group separator is no decimal point")
            << "de_DE" << false << false << 4.26 << 1 << kLitres << "1.250\t3"
            << "" << 1;
        QTest::newRow("en_US: a decimal comma is refused")
            << "en_US" << false << false << 4.26 << 1 << kLitres << "1,5\t3"
            << "" << 1;
        // 12.5 mm rounds to 13, and 3.25 m³ becomes 32.5 tenths, rounded to 33.
        QTest::newRow("en_US: m³ keeps tenths, levels whole mm")
            << "en_US" << false << false << 4.26 << 1 << kCubicMetres << "12.5\t3.25"
            << "13:33" << 0;
        // 10 in is 254 mm; 100 US gallons are about 378.54 l, rounded to 379.
        QTest::newRow("inches and gallons into litres")
            << "en_US" << true << true << 4.26 << 1 << kLitres << "10 100"
            << "254:379" << 0;
        // The same 100 gallons are 0.3785 m³, or 3.785 tenths, rounded to 4.
        QTest::newRow("inches and gallons into m³")
            << "en_US" << true << true << 4.26 << 1 << kCubicMetres << "10 100"
            << "254:4" << 0;
        // 0.5 in is 12.7 mm, rounded to 13; 2.5 gallons are about 9.46 l, rounded to 9.
        QTest::newRow("inches and gallons under de_DE")
            << "de_DE" << true << true << 4.26 << 1 << kLitres << "0,5;2,5"
            << "13:9" << 0;
        // At 4.26 the level limit is 65535: 65536 is refused and counted, and 65535 is taken.
        QTest::newRow("level beyond 65535")
            << "en_US" << true << false << 4.26 << 1 << kLitres << "0 0\n65536 10\n65535 9"
            << "0:0,65535:9" << 1;
        // Below 4.07 the level limit is 9999.
        QTest::newRow("level beyond 9999 below 4.07")
            << "en_US" << true << false << 4.06 << 1 << kLitres << "0 0\n10000 5\n9999 4"
            << "0:0,9999:4" << 1;
        // From 4.07 on, a raw volume of 1000000 is refused and 999999 is taken.
        QTest::newRow("volume beyond the row request from 4.07")
            << "en_US" << true << false << 4.07 << 1 << kLitres << "0 0\n10 1000000\n20 999999"
            << "0:0,20:999999" << 1;
        // The limit applies to the raw number. 100000 m³ would be 1000000 tenths and is refused,
        // while 99999.9 m³ is 999999 tenths and is taken.
        QTest::newRow("m³ whose raw number the unit cannot store")
            << "en_US" << true << false << 4.07 << 1 << kCubicMetres << "0 0\n10 100000\n20 99999.9"
            << "0:0,20:999999" << 1;
        // Below 4.07 the volume limit is higher: 99999999 is taken and 100000000 is refused.
        QTest::newRow("large volumes below 4.07")
            << "en_US" << true << false << 4.06 << 1 << kLitres << "0 0\n10 99999999\n20 100000000"
            << "0:0,10:99999999" << 1;
        // Four lines are refused: a negative volume, a negative level, an infinite level and a
        // volume that is not a number. Only 0 0 is left.
        QTest::newRow("negative and infinite numbers")
            << "en_US" << true << false << 4.26 << 1 << kLitres << "0 0\n10 -1\n-20 5\ninf 3\n30 nan"
            << "0:0" << 4;
        // Type-2 rows sit on every multiple of 10 mm from 10 up to the last level. Both given
        // segments rise 4 l per mm, so each row carries 40 l more than the one before.
        QTest::newRow("fixed distance: resampled every 10 mm")
            << "en_US" << true << false << 4.26 << 2 << kLitres << "0 0\n25 100\n40 160"
            << "10:40,20:80,30:120,40:160" << 0;
        // 22001 mm lies beyond the table and is counted as ignored. The points from 0 0 to 20 100
        // rise 5 l per mm, which gives 50 at 10 mm.
        QTest::newRow("fixed distance: levels beyond 22000 are left out")
            << "en_US" << true << false << 4.26 << 2 << kLitres << "0 0\n20 100\n22001 5"
            << "10:50,20:100" << 1;
        // 1 m³ is 10 tenths over 30 mm, so 10 mm gives 3.33, rounded to 3, and 20 mm gives 6.67,
        // rounded to 7.
        QTest::newRow("fixed distance in m³: tenths")
            << "de_DE" << false << false << 4.26 << 2 << kCubicMetres << "0\t0\r\n30\t1"
            << "10:3,20:7,30:10" << 0;
        // Below 4.26 a type-2 table keeps its points as given, as type 1 would, with no 10-mm
        // resampling.
        QTest::newRow("fixed distance below 4.26 is a type-1 table")
            << "en_US" << true << false << 4.25 << 2 << kLitres << "0 0\n25 100"
            << "0:0,25:100" << 0;
    }
    // The text is read into points with the row's format, and those points are then imported into
    // the chart. IsTankTableText is asserted true for every row, including rows whose only line is
    // refused, so the refusals here come from reading or importing and not from that check.
    void import() {
        QFETCH(QString, locale);
        QFETCH(bool, file);
        QFETCH(bool, imperial);
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(int, unit);
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QFETCH(int, ignored);
        TTankChart chart;
        Prepare(chart, firmware, type, unit);
        TTankTableTextFormat format;
        // The source is used twice: in the format for reading and as an argument to
        // ImportTankTableText.
        format.Source = file ? TPointSource::File : TPointSource::Clipboard;
        format.Locale = QLocale(locale);
        format.Imperial = imperial;
        format.VolumeUnit = unit;
        QVERIFY(IsTankTableText(text));
        const TTankTableImport import =
            ImportTankTableText(chart, ReadTankTableText(text, format), format.Source);
        QCOMPARE(RowsText(chart), rows);
        QCOMPARE(import.Ignored, ignored);
        // Every row the import leaves in the chart must be marked edited, resampled type-2 rows
        // included.
        for (int row = 0; row < chart.RowCount(); ++row) QVERIFY(chart.IsEdited(row));
    }

    // A full type-1 table takes new volumes for its levels only; what it has no room for is counted.
    void fullTableCountsWhatItRefuses() {
        TTankChart chart;
        Prepare(chart, 4.26, 1, kLitres);
        FillRaw(chart, Series(128, 0, 10, 2));
        TTankTableTextFormat format;
        const TTankTableImport import =
            ImportTankTableText(chart, ReadTankTableText("5 1\n10 7", format), TPointSource::File);
        QCOMPARE(import.Taken, 1);
        QCOMPARE(import.Ignored, 1);
        QCOMPARE(chart.RawVolume(1), 7);
        QCOMPARE(chart.RowCount(), 128);
    }

    // Each row gives raw file bytes, whether DecodeTankTableFile accepts them as a table, and the
    // text of its first line when it does.
    void decodeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("firstLine");
        // The same small table as UTF-8 and as Latin-1 bytes; both decode, and the first line
        // comes out the same.
        QTest::newRow("UTF-8") << QByteArray("0\t0\r\n10\t5 m\xC2\xB3\r\n") << true << "0\t0";
        QTest::newRow("Latin-1") << QByteArray("0;0\n10;5 m\xB3\n") << true << "0;0";
        // The byte order mark is dropped, so the first line begins with the digit.
        QTest::newRow("UTF-8 with a byte order mark") << QByteArray(
                                                             "\xEF\xBB\xBF"
                                                             "0\t0\n")
                                                      << true << "0\t0";
        // The explicit size of 8 keeps the bytes after the embedded zero byte, which the plain
        // char* constructor would cut off.
        QTest::newRow("binary") << QByteArray("0\t0\n\x00\x01\x02\x03", 8) << false << "";
        QTest::newRow("a line of 10 MB") << QByteArray(10 * 1024 * 1024, '7') << false << "";
        // These two rows pin the limit: a line of exactly kMaxLineLength is accepted, and one byte
        // more is refused.
        QTest::newRow("a line just too long")
            << QByteArray(TankTableText::kMaxLineLength + 1, '7') << false << "";
        QTest::newRow("longest line") << QByteArray(TankTableText::kMaxLineLength, '7') << true
                                      << QString(TankTableText::kMaxLineLength, QLatin1Char('7'));
        // Short lines are appended until the size passes kMaxFileBytes, so this file is refused
        // for its total size even though no line comes near the line limit.
        QByteArray many;
        while (many.size() <= TankTableText::kMaxFileBytes) many += "1000\t2000\r\n";
        QTest::newRow("a huge file of short lines") << many << false << "";
    }
    void decodeFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, table);
        QFETCH(QString, firstLine);
        const std::optional<QString> text = DecodeTankTableFile(bytes);
        QCOMPARE(text.has_value(), table);
        // For accepted bytes, the first line is everything before the first CR or LF.
        if (text)
            QCOMPARE(text->section(QRegularExpression("[\r\n]"), 0, 0), firstLine);
    }

    // Each chart is filled from rows. clipboard is the expected result of TankTableClipboardText,
    // and file is the expected bytes of TankTableFileText.
    void exportText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QByteArray>("file");
        // The clipboard text has CR LF between lines only, while the file has it after every line.
        QTest::newRow("starts at 0 / 0") << "en_US" << kLitres << "0:0,500:1000"
                                         << "0\t0\r\n500\t1000" << QByteArray("0\t0\r\n500\t1000\r\n");
        // Only the file gets a 0 0 line in front when the table does not start there; the
        // clipboard gives the rows as they are.
        QTest::newRow("starts elsewhere: the zero point first")
            << "en_US" << kLitres << "10:5,20:12"
            << "10\t5\r\n20\t12" << QByteArray("0\t0\r\n10\t5\r\n20\t12\r\n");
        // Raw tenths show one decimal with the locale's comma, so 123456 becomes 12345,6 and 0
        // becomes 0,0. Neither the level 12000 nor the volume gets a group separator.
        QTest::newRow("m³ under de_DE, no group separators")
            << "de_DE" << kCubicMetres << "0:0,12000:123456"
            << "0\t0,0\r\n12000\t12345,6" << QByteArray("0\t0,0\r\n12000\t12345,6\r\n");
        // An empty table gives empty text and no bytes, without the zero line.
        QTest::newRow("empty") << "en_US" << kLitres << ""
                               << "" << QByteArray();
    }
    void exportText() {
        QFETCH(QString, locale);
        QFETCH(int, unit);
        QFETCH(QString, rows);
        QFETCH(QString, clipboard);
        QFETCH(QByteArray, file);
        TTankChart chart;
        Prepare(chart, 4.26, 1, unit);
        FillRaw(chart, rows);
        QCOMPARE(TankTableClipboardText(chart, QLocale(locale)), clipboard);
        QCOMPARE(TankTableFileText(chart, QLocale(locale)), file);
    }

    // What the page saves it reads back unchanged, in either locale and unit, as file and clipboard.
    void exportImportRoundTrip_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("type");
        QTest::newRow("en_US litres") << "en_US" << kLitres << 1;
        QTest::newRow("de_DE m³") << "de_DE" << kCubicMetres << 1;
        QTest::newRow("de_DE m³ fixed distance") << "de_DE" << kCubicMetres << 2;
        QTest::newRow("en_US litres fixed distance") << "en_US" << kLitres << 2;
    }
    void exportImportRoundTrip() {
        QFETCH(QString, locale);
        QFETCH(int, unit);
        QFETCH(int, type);
        // The row's locale is set only as the process default; init() sets C again before the next
        // test.
        QLocale::setDefault(QLocale(locale));
        TTankChart original;
        Prepare(original, 4.26, type, unit);
        FillRaw(original, type == 2 ? Series(2200, 10, 10, 37) : Series(128, 0, 17, 400));
        // Each table goes through the file path, with the exported bytes decoded as a loaded file
        // would be, and through the clipboard path. Each pass writes into a fresh chart of the
        // same firmware, type and unit, so one pass cannot leave rows behind for the other.
        for (const bool file : {true, false}) {
            TTankChart copy;
            Prepare(copy, 4.26, type, unit);
            TTankTableTextFormat format;
            format.Source = file ? TPointSource::File : TPointSource::Clipboard;
            format.VolumeUnit = unit;
            const QString text =
                file ? *DecodeTankTableFile(TankTableFileText(original)) : TankTableClipboardText(original);
            const TTankTableImport import =
                ImportTankTableText(copy, ReadTankTableText(text, format), format.Source);
            // Nothing may be refused, and every row must come back with the same level and raw
            // volume.
            QCOMPARE(import.Ignored, 0);
            QCOMPARE(RowsText(copy), RowsText(original));
        }
    }

    // marked lists the row indices that RowsAgainstTheRules is expected to return.
    void rowsAgainstTheRules_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QList<int>>("marked");
        QTest::newRow("in order") << 1 << "0:0,10:5,20:9" << QList<int>{};
        // In a rising type-2 table the volume 4 at row 2 falls below the 6 before it, so row 2 is
        // marked.
        QTest::newRow("a volume dropping in a rising table") << 2 << "10:5,20:6,30:4,40:7" << QList<int>{2};
        // When the table falls, the 9 at row 2, which rises over the 8 before it, is marked
        // instead.
        QTest::newRow("a volume rising in a falling table") << 2 << "10:9,20:8,30:9,40:7" << QList<int>{2};
        // Level 5 after 10 marks row 2, the row that breaks the order, not the one before it.
        QTest::newRow("a level not above the one before") << 1 << "0:0,10:5,5:6,20:7" << QList<int>{2};
        // 35 mm is no multiple of 10, which a type-2 row needs.
        QTest::newRow("off the 10-mm rows") << 2 << "10:1,20:2,35:3,40:4" << QList<int>{2};
        // Type-1 levels may be any whole millimetres as long as they rise.
        QTest::newRow("type 1 rows need no 10-mm pitch") << 1 << "0:0,7:2,35:3" << QList<int>{};
        // Equal neighbours such as 5 then 5 do not count as a change of direction.
        QTest::newRow("equal volumes are no break") << 2 << "10:5,20:5,30:6" << QList<int>{};
    }
    void rowsAgainstTheRules() {
        QFETCH(int, type);
        QFETCH(QString, rows);
        QFETCH(QList<int>, marked);
        TTankChart chart;
        Prepare(chart, 4.26, type, kLitres);
        FillRaw(chart, rows);
        // The function returns a std::vector of row indices, which is copied into a QList so
        // QCOMPARE can compare and print both lists.
        const std::vector<int> found = RowsAgainstTheRules(chart);
        QCOMPARE(QList<int>(found.begin(), found.end()), marked);
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, which is enough because no widget is created
// here.
QTEST_GUILESS_MAIN(TstTankTableText)
#include "tst_TankTableText.moc"
