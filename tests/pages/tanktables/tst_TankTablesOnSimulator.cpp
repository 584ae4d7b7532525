// The tank tables page against the simulated unit: a table typed into the page, written, read back,
// is the same table, and the checksum the unit reports for it is the page's own.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "DataModLanguage.h"
#include "FormTamoSetup.h"
#include "FramePeiltabellen.h"
#include "FrameTanknummer.h"
#include "MessageBoxAnswers.h"
#include "WidgetTesting.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

// Writes the chart's rows as "level:raw volume" pairs joined by commas, so a table read back can
// be compared with the one written as a single string.
QString RowsOf(const TTankChart& chart) {
    QStringList rows;
    for (const TTankChart::TRow& row : chart.Rows())
        rows << QString("%1:%2").arg(row.Level).arg(row.RawVolume);
    return rows.join(',');
}

// Connects a TfrmPeiltab to the simulated unit at one firmware version and records how each
// transfer ends. done counts completions, errors collects protocol codes, and local collects the
// texts of local failures.
struct TSimFixture {
    explicit TSimFixture(double firmware) {
        sim.SetSoftwareVersion(firmware);
        // An interval of 0 makes the simulator answer on the next turn of the event loop instead
        // of after a delay.
        sim.AnswerTimer().setInterval(0);
        page.SetProtocol(&sim);
        page.SetFirmwareVersion(firmware);
        page.OnTransferDone = [this] { ++done; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
        page.show();
    }
    // The page is detached from the simulator before the members are destroyed.
    ~TSimFixture() { page.SetProtocol(nullptr); }

    // Waits up to a minute until done, errors and local together have grown past before. The
    // result is true only when no error and no local failure has been recorded at all. Because
    // errors and local are not measured from their earlier sizes, any earlier entry ends the wait
    // at once and makes the result false.
    bool Ended(int before) {
        return QTest::qWaitFor([&] { return done + errors.size() + local.size() > before; }, 60000) &&
               errors.isEmpty() && local.isEmpty();
    }
    bool Read() {
        const int before = done;
        page.StartReading();
        return Ended(before);
    }
    bool Write() {
        const int before = done;
        page.WriteChanges();
        return Ended(before);
    }
    // setCurrentIndex emits currentIndexChanged but not activated, which Qt emits only for a
    // user's choice. Emitting activated by hand runs the page's handler as a user's pick would.
    void Choose(const char* list, int index) {
        auto* box = Control<QComboBox>(&page, list);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The checksum the unit reports for what it holds.
    int UnitChecksum() {
        // The page is left first so its own requests do not mix with the checksum request below.
        page.LeavePage();
        int answered = 0;
        // These handlers replace any earlier ones on the simulator. A failure sets -1000, which
        // ends the wait with a result of -1; a time-out of qWaitFor's default five seconds also
        // gives -1.
        sim.OnRequestDone = [&answered](QObject*) { ++answered; };
        sim.OnRequestFailed = [&answered](QObject*) { answered = -1000; };
        sim.ReadTankTableChecksum(1);
        return QTest::qWaitFor([&] { return answered != 0; }) && answered > 0 ? sim.TankTableChecksum(1) : -1;
    }

    // Declared before the page, so the page is destroyed first and the simulator last.
    TTamoServiceSimDevice sim;
    TfrmPeiltab page;
    int done = 0;
    QList<int> errors;
    QStringList local;
    QStringList log;
    // Answers every message box the page opens and logs its text with "box " in front; an empty
    // log at the end means no box was shown.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
};

}  // namespace

class TstTankTablesOnSimulator : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole test class. English is set so the message texts compared in
    // inTheMainWindow match.
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // unit 0 is litres and 1 is m³, passed directly as the index of cmbxVolumeUnit. type 1 or 2 is
    // chosen by index type - 1 in cmbx_TableType.
    void writeReadChecksum_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QString smallTable;
        // Builds 40 points with levels every 97 mm and volumes every 123.45, written with two
        // decimals; row 2, for example, is "194\t246.90".
        for (int row = 0; row < 40; ++row)
            smallTable += QString("%1\t%2\r\n").arg(row * 97).arg(row * 123.45, 0, 'f', 2);
        // Under type 2 these four points are resampled to rows at every 10 mm from 10 to 21990,
        // which gives the 2199 rows expected below.
        const QString largeTable = "0\t0\r\n1000\t3456.7\r\n2000\t9000.05\r\n21990\t99999.9";
        QTest::newRow("4.06 litres") << 4.06 << 1 << 0 << smallTable << 40;
        QTest::newRow("4.07 litres") << 4.07 << 1 << 0 << smallTable << 40;
        QTest::newRow("4.07 m³") << 4.07 << 1 << 1 << smallTable << 40;
        QTest::newRow("4.26 type 1 litres") << 4.26 << 1 << 0 << smallTable << 40;
        QTest::newRow("4.26 type 1 m³") << 4.26 << 1 << 1 << smallTable << 40;
        QTest::newRow("4.26 type 2 litres") << 4.26 << 2 << 0 << largeTable << 2199;
        QTest::newRow("4.26 type 2 m³") << 4.26 << 2 << 1 << largeTable << 2199;
    }
    // The test reads first so the page holds the unit's table, then chooses unit and type, pastes
    // the text, and keeps the resulting rows and checksum. After the write the changed mark must
    // be gone, a fresh read must show the same rows, unit and type, and the checksum the unit
    // reports must equal TankChartChecksum of what was written.
    void writeReadChecksum() {
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(int, unit);
        QFETCH(QString, text);
        QFETCH(int, rows);
        TSimFixture f(firmware);
        QVERIFY(f.Read());
        if (unit != 0)
            f.Choose("cmbxVolumeUnit", unit);
        if (type != 1)
            f.Choose("cmbx_TableType", type - 1);
        QVERIFY(f.page.InsertText(text, TPointSource::Clipboard, false));
        QCOMPARE(f.page.Chart().RowCount(), rows);
        const QString written = RowsOf(f.page.Chart());
        const int checksum = TankChartChecksum(f.page.Chart());
        QVERIFY2(f.Write(), qPrintable(f.local.join('\n')));
        QVERIFY(!f.page.ChangedMark());
        QVERIFY(f.Read());
        QCOMPARE(RowsOf(f.page.Chart()), written);
        QCOMPARE(f.page.Chart().VolumeUnit(), unit);
        QCOMPARE(f.page.Chart().TableType(), type);
        // UnitChecksum leaves the page, so it comes after every check on the page itself.
        QCOMPARE(f.UnitChecksum(), checksum);
        QCOMPARE(f.log, QStringList());
    }

    // The parameters go to the unit as typed and come back as the references; each answer of the
    // write shows its own parameter only, so that the ones still to be written keep what was typed.
    void parameters() {
        TSimFixture f(4.26);
        QVERIFY(f.Read());
        auto* temperature = Control<QLineEdit>(&f.page, "pbnedtKompTemperatur");
        temperature->selectAll();
        // selectAll comes first so the typed text replaces the field's value instead of adding to
        // it.
        QTest::keyClicks(temperature, "-12.5");
        auto* threshold = Control<QLineEdit>(&f.page, "pbnedtFuellSchwell");
        threshold->selectAll();
        QTest::keyClicks(threshold, "7.5");
        QVERIFY(f.Write());
        QVERIFY(f.Read());
        QCOMPARE(f.page.Parameters().RefTemperature, -12.5);
        QCOMPARE(f.page.Parameters().DeliveryThreshold, 7.5);
        // After the read the field still shows -12.5 exactly as typed.
        QCOMPARE(temperature->text(), "-12.5");
    }

    // In the main window: refusals before sending leave the page modified with Accept enabled, and
    // nothing reached the unit; an emptied table is written as no table.
    void inTheMainWindow() {
        TTamoServiceSimDevice sim;
        sim.SetSoftwareVersion(4.26);
        sim.AnswerTimer().setInterval(0);
        TfrmTamoSetup window;
        // The page is created on the heap and handed to the window through RegisterPage.
        auto* page = new TfrmPeiltab;
        window.RegisterPage(TfrmTamoSetup::PagePeiltabellen, page, new TfrmTanknummer);
        window.SetProtocol(&sim);
        window.SetFirmwareVersion(4.26);
        QStringList log;
        TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return box.text(); }};
        // The window counts as settled when nothing is unsaved, the page runs no cycle, and the
        // level field is enabled again.
        const auto settled = [&] {
            return QTest::qWaitFor([&] {
                return window.State() == TfrmTamoSetup::TState::Unchanged &&
                       page->Cycle() == TCycleKind::None &&
                       Control<QWidget>(page, "pbnedtFuellhoehe")->isEnabled();
            });
        };
        auto* accept = Control<QPushButton>(&window, "btnUebernehmen");
        // Empties the table, pastes text, which must make the window Modified, and presses Accept.
        // One message box must then appear whose text starts with message; after it, Accept must
        // be enabled again, the window must still be Modified, and the unit must still hold its 12
        // rows.
        const auto refusedWith = [&](const QString& text, const QString& message) {
            log.clear();
            // The Ok answer is queued before the box can open, so the box is closed without a
            // user.
            boxes.Push(QMessageBox::Ok);
            Control<QPushButton>(page, "btbtnAlleLoeschen")->click();
            QVERIFY(page->InsertText(text, TPointSource::Clipboard, false));
            QCOMPARE(window.State(), TfrmTamoSetup::TState::Modified);
            accept->click();
            QVERIFY(QTest::qWaitFor([&] { return !log.isEmpty() && accept->isEnabled(); }));
            QCOMPARE(window.State(), TfrmTamoSetup::TState::Modified);
            QVERIFY2(log.first().startsWith(message), qPrintable(log.join('|')));
            QCOMPARE(sim.DeviceTable(1).Count, 12);
        };
        window.show();
        QVERIFY(settled());
        // A table of 12 rows in the unit first.
        QString twelve;
        // Twelve rows, with levels 0 to 110 and volumes 0 to 220.
        for (int row = 0; row < 12; ++row) twelve += QString("%1\t%2\r\n").arg(row * 10).arg(row * 20);
        QVERIFY(page->InsertText(twelve, TPointSource::Clipboard, false));
        accept->click();
        QVERIFY(settled());
        QCOMPARE(sim.DeviceTable(1).Count, 12);

        // Three rows are too few for a table, so the count rule refuses this one.
        refusedWith("0\t0\r\n10\t5\r\n20\t9", "A tank table has to be empty or contain 10 to 128 pairs");
        // section drops the first two lines of twelve, leaving the ten rows from 20 mm on. With
        // "10\t0" in front that makes 11 rows, a count the rule above allows, so only the
        // first-line rule can refuse this table.
        refusedWith("10\t0\r\n" + twelve.section("\r\n", 2),
                    "Invalid tanktable: First line must be 0 mm / 0");

        // Clearing all rows and accepting writes an empty table, which the unit then reports as a
        // table of no rows.
        Control<QPushButton>(page, "btbtnAlleLoeschen")->click();
        accept->click();
        QVERIFY(settled());
        QCOMPARE(sim.DeviceTable(1).Count, 0);
        // The protocol is detached from the window before sim goes out of scope.
        window.SetProtocol(nullptr);
    }

private:
    // Parented to the test object in initTestCase, so Qt deletes it together with the test.
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN builds a widget application, which these tests need because they show the pages.
QTEST_MAIN(TstTankTablesOnSimulator)
#include "tst_TankTablesOnSimulator.moc"
