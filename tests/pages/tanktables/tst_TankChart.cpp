// The tank chart model: inserting points under the firmware's limits, the volume unit over raw
// numbers, the signals a grid model relies on, the checksum and the checks before a write.
#include <QAbstractItemModelTester>
#include <QAbstractTableModel>
#include <QtTest>

#include "ChartFixture.h"
#include "TableCrc.h"
#include "unitLanguageDispatcher.h"

namespace {

// The grid model the tank tables page puts over the chart, reduced to what the signals must keep
// consistent; QAbstractItemModelTester checks every change against it.
class TChartGrid : public QAbstractTableModel {
public:
    // Each chart signal is forwarded to the matching begin/end call of the item model, so the
    // chart must emit the "about to" signal before it changes its rows and the closing signal
    // after. The grid keeps a reference, so the chart must outlive it; in the tests it is declared
    // first and so destroyed last.
    explicit TChartGrid(TTankChart& chart) : m_chart(chart) {
        connect(&chart, &TTankChart::RowsAboutToBeInserted, this,
                [this](int first, int last) { beginInsertRows({}, first, last); });
        connect(&chart, &TTankChart::RowsInserted, this, [this] { endInsertRows(); });
        connect(&chart, &TTankChart::RowsAboutToBeRemoved, this,
                [this](int first, int last) { beginRemoveRows({}, first, last); });
        connect(&chart, &TTankChart::RowsRemoved, this, [this] { endRemoveRows(); });
        connect(&chart, &TTankChart::ModelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(&chart, &TTankChart::ModelReset, this, [this] { endResetModel(); });
        connect(&chart, &TTankChart::RowChanged, this,
                [this](int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); });
        // Only the volume column changes when the unit changes. The guard matters because an empty
        // chart would give index(-1, 1), an invalid index that the model tester would reject.
        connect(&chart, &TTankChart::ShownVolumesChanged, this, [this] {
            if (m_chart.RowCount() > 0)
                emit dataChanged(index(0, 1), index(m_chart.RowCount() - 1, 1));
        });
    }
    // A flat table: only the invalid root index has children, so any valid parent reports zero
    // rows and columns.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_chart.RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    // Only DisplayRole is served. Column 2 shows " *" for a row the chart marks as edited, and an
    // empty string otherwise.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // The row number belongs in the header: it does not move with its row.
        switch (index.column()) {
            case 0:
                return m_chart.LevelText(index.row());
            case 1:
                return m_chart.VolumeText(index.row());
            default:
                return m_chart.IsEdited(index.row()) ? QStringLiteral(" *") : QString();
        }
    }

private:
    // Three columns: level, volume and edit mark. RowChanged refreshes all three, and a unit
    // change refreshes only column 1.
    static constexpr int kColumns = 3;
    TTankChart& m_chart;
};

struct TChartSetup {
    double Firmware;
    int Type;
    int Unit;
};

// Applies the three settings in a fixed order: firmware, then table type, then volume unit.
void SetUp(TTankChart& chart, const TChartSetup& setup) {
    chart.SetFirmwareVersion(setup.Firmware);
    chart.SetTableType(setup.Type);
    chart.SetVolumeUnit(setup.Unit);
}

// Joins the indexes of edited rows with commas, for example "2", or gives an empty string when no
// row is marked. This lets one comparison check that exactly the touched row was marked.
QString EditedRows(const TTankChart& chart) {
    QStringList rows;
    for (int i = 0; i < chart.RowCount(); ++i) {
        if (chart.IsEdited(i))
            rows << QString::number(i);
    }
    return rows.join(QLatin1Char(','));
}

}  // namespace

class TstTankChart : public QObject {
    Q_OBJECT
private slots:
    // Texts read without an explicit locale, such as the grid's "0.8", use the default locale, so
    // it is pinned here to one with a decimal point.
    void initTestCase() {
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Runs after every test function and undoes the language switch made by
    // checkFixedDistanceTable.
    void cleanup() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    // Each row of the table is filled raw, then a single InsertRow is made. The expected index is
    // that of the row written, or -1 when InsertRow gives no value.
    void insertRow_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("rows");  // level:raw as read
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("volume");  // as shown
        QTest::addColumn<int>("index");      // -1: not taken
        QTest::addColumn<QString>("expected");

        const QString small = "0:0,100:500,200:900";
        QTest::newRow("existing level gets the volume")
            << 4.26 << 1 << 0 << small << 100.0 << 600.0 << 1 << "0:0,100:600,200:900";
        QTest::newRow("new lowest level becomes row 1")
            << 4.26 << 1 << 0 << "100:500,200:900" << 50.0 << 250.0 << 0 << "50:250,100:500,200:900";
        // 150 lies between 100 and 200. The first row at or above it is row 2, so the new row goes
        // in there and 200 moves down.
        QTest::newRow("between two rows")
            << 4.26 << 1 << 0 << small << 150.0 << 700.0 << 2 << "0:0,100:500,150:700,200:900";
        QTest::newRow("above all rows")
            << 4.26 << 1 << 0 << small << 300.0 << 1200.0 << 3 << "0:0,100:500,200:900,300:1200";
        // With no rows at all, the new point becomes row 0.
        QTest::newRow("into an empty table") << 4.26 << 1 << 0 << "" << 0.0 << 0.0 << 0 << "0:0";

        // 128 rows with levels stepping by 10 from 0, so level 500 is row 50. A full table still
        // lets an existing level take a new volume, but it refuses any new level.
        const QString full = Series(128, 0, 10, 2);
        QString fullChanged = full;
        fullChanged.replace(",500:1000,", ",500:1,");
        QTest::newRow("full table, existing level")
            << 4.26 << 1 << 0 << full << 500.0 << 1.0 << 50 << fullChanged;
        QTest::newRow("full table, new level between")
            << 4.26 << 1 << 0 << full << 505.0 << 1.0 << -1 << full;
        QTest::newRow("full table, new level above") << 4.26 << 1 << 0 << full << 5000.0 << 1.0 << -1 << full;
        // A fixed-distance table at 4.26 takes 2200 rows; its last level, 22000, is row 2199 and
        // can still be rewritten.
        const QString large = Series(2200, 10, 10, 1);
        QString largeChanged = large;
        largeChanged.replace(",22000:22000", ",22000:7");
        QTest::newRow("full fixed-distance table, last level")
            << 4.26 << 2 << 0 << large << 22000.0 << 7.0 << 2199 << largeChanged;
        // Below 4.26 the same table type is full at 128 rows, so level 1290 would be a 129th row
        // and is refused.
        QTest::newRow("fixed-distance table below 4.26 holds 128 rows")
            << 4.25 << 2 << 0 << Series(128, 10, 10, 1) << 1290.0 << 7.0 << -1 << Series(128, 10, 10, 1);

        // The level cap depends on the firmware: 12000 passes from 4.07 on, is cut to 9999 below
        // 4.07, and at 4.26 only values above 65535 are cut.
        QTest::newRow("12000 mm from 4.07")
            << 4.07 << 1 << 0 << "0:0" << 12000.0 << 5.0 << 1 << "0:0,12000:5";
        QTest::newRow("12000 mm cut below 4.07")
            << 4.06 << 1 << 0 << "0:0" << 12000.0 << 5.0 << 1 << "0:0,9999:5";
        QTest::newRow("level cut to 65535")
            << 4.26 << 1 << 0 << "0:0" << 70000.0 << 5.0 << 1 << "0:0,65535:5";
        // From 4.07 the raw volume is capped at 999999; below 4.07 the cap is 99999999.
        QTest::newRow("litres cut at 999999")
            << 4.07 << 1 << 0 << "0:0" << 10.0 << 1234567.0 << 1 << "0:0,10:999999";
        // The cut is that of the raw number: a shown 999999 m³ would store 9999990.
        QTest::newRow("m³ cut at raw 999999")
            << 4.07 << 1 << 1 << "0:0" << 10.0 << 999999.0 << 1 << "0:0,10:999999";
        // In m³ the raw number is the shown value times ten: 99999.9 gives exactly 999999, so
        // nothing is cut.
        QTest::newRow("m³ 99999.9 fits")
            << 4.07 << 1 << 1 << "0:0" << 10.0 << 99999.9 << 1 << "0:0,10:999999";
        QTest::newRow("below 4.07 large volumes stay")
            << 4.06 << 1 << 0 << "0:0" << 10.0 << 12345678.0 << 1 << "0:0,10:12345678";
        QTest::newRow("below 4.07 cut at 99999999")
            << 4.06 << 1 << 0 << "0:0" << 10.0 << 123456789.0 << 1 << "0:0,10:99999999";
        QTest::newRow("m³ 1234.5 is raw 12345")
            << 4.26 << 1 << 1 << "0:0" << 10.0 << 1234.5 << 1 << "0:0,10:12345";
        // 0.25 m³ is raw 2.5, which rounds up to 3. Likewise 0.04 is raw 0.4, which rounds to 0,
        // and level 100.5 rounds to 101.
        QTest::newRow("m³ 0.25 rounds half away")
            << 4.26 << 1 << 1 << "0:0" << 10.0 << 0.25 << 1 << "0:0,10:3";
        QTest::newRow("m³ 0.04 rounds down") << 4.26 << 1 << 1 << "0:0" << 10.0 << 0.04 << 1 << "0:0,10:0";
        QTest::newRow("level 100.5 rounds half away")
            << 4.26 << 1 << 0 << "0:0" << 100.5 << 1.0 << 1 << "0:0,101:1";
        // Both values clamp to 0. Level 0 lies below 10, so the new row goes in at row 0 ahead of
        // the existing one.
        QTest::newRow("negative values become 0")
            << 4.26 << 1 << 0 << "10:5" << -3.0 << -7.0 << 0 << "0:0,10:5";

        // Rows read from a control unit need not be in order; the first row at or above the level
        // is taken all the same.
        QTest::newRow("unordered rows from the unit")
            << 4.26 << 1 << 0 << "0:0,300:10,100:5" << 200.0 << 7.0 << 1 << "0:0,200:7,300:10,100:5";
        // The first row at or above 100 is 300 at row 1, not an equal level, so a new 100:7 goes
        // in there and the 100:5 further down is left as it was.
        QTest::newRow("unordered rows, existing level")
            << 4.26 << 1 << 0 << "0:0,300:10,100:5" << 100.0 << 7.0 << 1 << "0:0,100:7,300:10,100:5";
    }
    void insertRow() {
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(int, unit);
        QFETCH(QString, rows);
        QFETCH(double, level);
        QFETCH(double, volume);
        QFETCH(int, index);
        QFETCH(QString, expected);
        TTankChart chart;
        SetUp(chart, {firmware, type, unit});
        FillRaw(chart, rows);
        // Rows loaded raw carry no edit mark, so any mark found afterwards comes from InsertRow.
        QVERIFY(EditedRows(chart).isEmpty());
        const std::optional<int> result = chart.InsertRow(level, volume);
        QCOMPARE(result.value_or(-1), index);
        QCOMPARE(RowsText(chart), expected);
        // A refused insert marks nothing; an accepted one marks only the row it wrote.
        QCOMPARE(EditedRows(chart), index < 0 ? QString() : QString::number(index));
    }

    // A grid over the chart stays consistent through every kind of change.
    void gridFollowsEveryChange() {
        TTankChart chart;
        SetUp(chart, {4.26, TankChart::kTypeSmall, TankChart::kUnitLitres});
        TChartGrid grid(chart);
        // In QtTest mode the tester turns any inconsistent signal or count into a test failure
        // while each change is made.
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);

        FillRaw(chart, "0:0,300:10,100:5");
        // Trace: 200 goes before 300 (0,200,300,100), then 50 before 200 (0,50,200,300,100), then
        // the existing 200 takes volume 8 at row 2.
        chart.InsertRow(200, 7);
        chart.InsertRow(50, 1);
        chart.InsertRow(200, 8);
        QCOMPARE(grid.data(grid.index(2, 2), Qt::DisplayRole).toString(), QString(" *"));
        QCOMPARE(grid.data(grid.index(0, 2), Qt::DisplayRole).toString(), QString());
        // Row 3 holds 300 and is removed, leaving four rows, so index 4 and index -1 are both out
        // of range and refused.
        QVERIFY(chart.RemoveRow(3));
        QVERIFY(!chart.RemoveRow(4));
        QVERIFY(!chart.RemoveRow(-1));
        QCOMPARE(RowsText(chart), QString("0:0,50:1,200:8,100:5"));
        // Raw 8 is shown as 0.8 m³. The grid learns of the change through ShownVolumesChanged, not
        // through row signals.
        chart.SetVolumeUnit(TankChart::kUnitCubicMetres);
        QCOMPARE(grid.data(grid.index(2, 1), Qt::DisplayRole).toString(), QString("0.8"));
        chart.ClearEditMarks();
        QVERIFY(EditedRows(chart).isEmpty());
        // The three points leave three rows, so the four earlier rows are not kept.
        InsertCalculatedPoints(chart, Points("0:0,10:1,20:2"));
        QCOMPARE(grid.rowCount(), 3);
        ResampleFixedDistance(Points("0:0,40:4"), true, TPointSource::File, chart);
        QCOMPARE(grid.rowCount(), 5);
        // Clear empties the chart; the tester checks the reset pair around it.
        chart.Clear();
        QCOMPARE(grid.rowCount(), 0);
    }

    // Removing rows out of order and putting them back in order: the search must find the first
    // row at or above a level however the rows stood before.
    void orderRestoredByRemoval() {
        TTankChart chart;
        SetUp(chart, {4.26, TankChart::kTypeSmall, TankChart::kUnitLitres});
        // Removing row 1, which holds 300, leaves 0, 100, 400. Level 200 then lands at row 2,
        // before 400, and 400 moves to row 3.
        FillRaw(chart, "0:0,300:10,100:5,400:20");
        QVERIFY(chart.RemoveRow(1));  // 0, 100, 400 are in order again
        QCOMPARE(chart.InsertRow(200, 9).value_or(-1), 2);
        QCOMPARE(RowsText(chart), QString("0:0,100:5,200:9,400:20"));
        QCOMPARE(chart.FindLevel(400).value_or(-1), 3);
        QVERIFY(!chart.FindLevel(300).has_value());
    }

    // The unit changes what is shown, never the raw numbers.
    void volumeUnitKeepsRawNumbers_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("litres");
        QTest::addColumn<QStringList>("cubicMetres");
        QTest::newRow("English") << "en_US" << QStringList{"12345", "1234567", "0"}
                                 << QStringList{"1234.5", "123456.7", "0.0"};
        QTest::newRow("German") << "de_DE" << QStringList{"12345", "1234567", "0"}
                                << QStringList{"1234,5", "123456,7", "0,0"};
    }
    void volumeUnitKeepsRawNumbers() {
        QFETCH(QString, locale);
        QFETCH(QStringList, litres);
        QFETCH(QStringList, cubicMetres);
        TTankChart chart;
        // Litres show as plain integers and m³ as raw/10 with one decimal and the locale's
        // separator; neither level nor volume text carries group separators.
        SetUp(chart, {4.06, TankChart::kTypeSmall, TankChart::kUnitLitres});
        FillRaw(chart, "12000:12345,20000:1234567,30000:0");
        const QLocale numbers(locale);
        const auto texts = [&] {
            QStringList shown;
            for (int i = 0; i < chart.RowCount(); ++i) shown << chart.VolumeText(i, numbers);
            return shown;
        };
        QCOMPARE(chart.LevelText(0, numbers), QString("12000"));
        QCOMPARE(texts(), litres);
        // The spy starts after filling, so it counts only unit changes.
        QSignalSpy changed(&chart, &TTankChart::ShownVolumesChanged);
        chart.SetVolumeUnit(TankChart::kUnitCubicMetres);
        QCOMPARE(texts(), cubicMetres);
        QCOMPARE(chart.ShownVolume(0), 1234.5);
        chart.SetVolumeUnit(TankChart::kUnitCubicMetres);
        chart.SetVolumeUnit(TankChart::kUnitLitres);
        QCOMPARE(texts(), litres);
        // Setting m³ a second time emits nothing, so only the change to m³ and the change back are
        // counted.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(RowsText(chart), QString("12000:12345,20000:1234567,30000:0"));
    }

    // Every volume of a m³ table survives the way through its text and back, so a table that was
    // shown and taken again keeps its checksum.
    void displayRoundTripKeepsChecksum_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("German") << "de_DE";
    }
    void displayRoundTripKeepsChecksum() {
        QFETCH(QString, locale);
        const QLocale numbers(locale);
        TTankChart chart;
        // The first insert into an empty chart gives row 0, and 1234.5 m³ is stored as raw 12345.
        SetUp(chart, {4.26, TankChart::kTypeFixedDistance, TankChart::kUnitCubicMetres});
        QCOMPARE(chart.InsertRow(10, 1234.5).value_or(-1), 0);
        QCOMPARE(chart.RawVolume(0), 12345);
        // Every tenth from 0.0 to 2199.9 m³ and a few near the limit.
        for (int row = 2; row <= 2200; ++row)
            chart.AppendRawRow(row * 10, row == 2200 ? 999999 : row * 10 - 3);
        // The appended rows run from level 20 to 22000, which makes 2200 rows with the first. Raw
        // values such as 17, shown as 1.7, make each row carry a non-zero tenth.
        const quint16 before = TankChartChecksum(chart);
        for (int i = 0; i < chart.RowCount(); ++i) {
            bool ok = false;
            const double shown = numbers.toDouble(chart.VolumeText(i, numbers), &ok);
            QVERIFY(ok);
            // Every level already exists, so each insert overwrites its own row and the count
            // stays at 2200; an unchanged checksum shows that every raw value came back from its
            // text.
            chart.InsertRow(numbers.toDouble(chart.LevelText(i, numbers)), shown);
        }
        QCOMPARE(chart.RowCount(), 2200);
        QCOMPARE(TankChartChecksum(chart), before);
        // The checksum is taken over raw numbers, so switching the shown unit leaves it alone.
        chart.SetVolumeUnit(TankChart::kUnitLitres);
        QCOMPARE(TankChartChecksum(chart), before);
    }

    void checksum() {
        // A known-answer check of TableCrc itself, made before it is used on charts. An empty
        // chart sums to 0.
        QCOMPARE(TableCrc(QByteArray("123456789")), quint16(0x2189));
        TTankChart chart;
        QCOMPARE(TankChartChecksum(chart), quint16(0));
        FillRaw(chart, "0:0,10:1000");
        QCOMPARE(TankChartChecksum(chart), quint16(0x412E));
        // Each raw volume is four bytes, most significant first.
        chart.Clear();
        FillRaw(chart, "10:1,20:2");
        // The bytes hold only the two volumes, each as four bytes, so the levels 10 and 20 do not
        // enter the checksum. The length 8 is passed because construction from a char pointer
        // would stop at the first zero byte.
        QCOMPARE(TankChartChecksum(chart), TableCrc(QByteArray("\0\0\0\1\0\0\0\2", 8)));
        // The unit does not enter: the checksum is over the raw numbers.
        chart.SetVolumeUnit(TankChart::kUnitCubicMetres);
        QCOMPARE(TankChartChecksum(chart), TableCrc(QByteArray("\0\0\0\1\0\0\0\2", 8)));
    }

    // Passes on an empty chart or when the first row is level 0 with volume 0; a non-zero level or
    // a non-zero volume fails.
    void checkZeroRow_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("passes");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("0/0 first") << "0:0,10:5" << true;
        QTest::newRow("10 mm / 0 first") << "10:0,20:5" << false;
        QTest::newRow("0 mm with a volume") << "0:1,20:5" << false;
    }
    void checkZeroRow() {
        QFETCH(QString, rows);
        QFETCH(bool, passes);
        TTankChart chart;
        FillRaw(chart, rows);
        QCOMPARE(CheckZeroRow(chart), passes);
    }

    void checkFixedDistanceTable_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("passed");
        // An error clears Passed; a warning keeps Passed true but still reports the row and
        // message. Rows in messages count from 1.
        QTest::addColumn<int>("finding");  // 0 none, 1 error, 2 warning
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        const int en = TamoLanguage::English;
        const QString firstRow = "1st Entry's level has to be 10mm.";
        const QString multiple =
            "Level has to be a multiple of 10mm.\r\nDistance between levels has to be 10mm.";
        const QString ascending =
            "Ascending volume order: heightened level => heightened volume.\r\n"
            "Volume has to be greater than the volume at next lower level.";
        const QString descending =
            "Descending volume order: heightened level => reduced volume.\r\n"
            "Volume has to be less than the volume at next lower level.";
        QTest::newRow("empty") << en << "" << true << 0 << 0 << "";
        QTest::newRow("in order") << en << "10:1,20:2,30:3" << true << 0 << 0 << "";
        QTest::newRow("one row") << en << "10:5" << true << 0 << 0 << "";
        QTest::newRow("all volumes equal") << en << "10:5,20:5,30:5" << true << 0 << 0 << "";
        QTest::newRow("first row at 20")
            << en << "20:1,30:2" << false << 1 << 1 << "Error in row: 1\r\n" + firstRow;
        QTest::newRow("first row at 0")
            << en << "0:0,10:2" << false << 1 << 1 << "Error in row: 1\r\n" + firstRow;
        // An odd level (35) and a gap (20 to 40) give the same error at the row where the step
        // breaks.
        QTest::newRow("10, 20, 35") << en << "10:1,20:2,35:3" << false << 1 << 3
                                    << "Error in row: 3\r\n" + multiple;
        QTest::newRow("gap 10, 20, 40")
            << en << "10:1,20:2,40:3" << false << 1 << 3 << "Error in row: 3\r\n" + multiple;
        QTest::newRow("5, 5, 7, 6") << en << "10:5,20:5,30:7,40:6" << true << 2 << 4
                                    << "Potentially error in row: 4\r\n" + ascending;
        QTest::newRow("9, 8, 7, 8") << en << "10:9,20:8,30:7,40:8" << true << 2 << 4
                                    << "Potentially error in row: 4\r\n" + descending;
        QTest::newRow("later violations keep the first")
            << en << "10:1,20:2,30:1,40:0" << true << 2 << 3 << "Potentially error in row: 3\r\n" + ascending;
        // A flat start keeps the table ascending even when the first change goes down.
        QTest::newRow("flat start then down")
            << en << "10:5,20:5,30:3,40:2" << true << 2 << 4 << "Potentially error in row: 4\r\n" + ascending;
        // The level error at row 4 replaces the earlier warning at row 3 and makes the check fail.
        QTest::newRow("level error after a warning")
            << en << "10:1,20:2,30:1,45:3" << false << 1 << 4 << "Error in row: 4\r\n" + multiple;
        QTest::newRow("German") << int(TamoLanguage::German) << "20:1" << false << 1 << 1
                                << "Fehler in Zeile: 1\r\nDie Füllhöhe des 1. Eintrags muss 10 mm betragen.";
    }
    void checkFixedDistanceTable() {
        QFETCH(int, language);
        QFETCH(QString, rows);
        QFETCH(bool, passed);
        QFETCH(int, finding);
        QFETCH(int, row);
        QFETCH(QString, message);
        // Messages follow the active dispatcher language, as the German row shows.
        TLanguageDispatcher::Instance().SetActiveLanguage(language);
        TTankChart chart;
        SetUp(chart, {4.26, TankChart::kTypeFixedDistance, TankChart::kUnitLitres});
        FillRaw(chart, rows);
        const TTankChartCheck check = CheckFixedDistanceTable(chart);
        QCOMPARE(check.Passed, passed);
        QCOMPARE(int(check.Finding), finding);
        QCOMPARE(check.Row, row);
        QCOMPARE(check.Message, message);
    }

    // Below 4.07 a table may hold volumes the row request cannot carry; the write is refused with the
    // row before anything is sent.
    void checkWritableVolumes_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("row");  // 0: passes
        QTest::newRow("all fit") << "0:0,10:999999" << 0;
        // The first row over 999999 is index 2, reported as row 3; row 4 is too large as well, but
        // only the first is named.
        QTest::newRow("third row too large") << "0:0,10:999999,20:1000000,30:5000000" << 3;
        QTest::newRow("empty") << "" << 0;
    }
    void checkWritableVolumes() {
        QFETCH(QString, rows);
        QFETCH(int, row);
        TTankChart chart;
        SetUp(chart, {4.06, TankChart::kTypeSmall, TankChart::kUnitLitres});
        FillRaw(chart, rows);
        const TTankChartCheck check = CheckWritableVolumes(chart);
        QCOMPARE(check.Passed, row == 0);
        QCOMPARE(check.Row, row);
        if (row > 0) {
            // The refusal names the 1-based row and the 999999 limit.
            QCOMPARE(check.Message, "Error in row: " + QString::number(row) +
                                        "\r\nVolume must not exceed 999999; the control unit does not accept "
                                        "larger volumes.");
        }
    }

    // The refusals keep the texts the main window matches.
    void exceptions() {
        // Fixed message texts of the two refusal types, compared word for word.
        QCOMPARE(ENoZeroInTankTable().Message(),
                 QString("Invalid tanktable: First line must be 0 mm / 0 Litre"));
        QCOMPARE(ETankChartErrors().Message(), QString("Tank chart contains errors"));
    }
};

// The runner builds a core application without a GUI, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstTankChart)
#include "tst_TankChart.moc"
