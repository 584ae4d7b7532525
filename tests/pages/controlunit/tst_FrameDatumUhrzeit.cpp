// The date and time page against the scripted unit (request lines, refusals, the clock display's
// refresh under a manual timer) and against the simulated unit in the main window.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "DataModLanguage.h"
#include "FormTamoSetup.h"
#include "FrameDatumUhrzeit.h"
#include "WidgetTesting.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

using Lines = QList<QByteArray>;
using TClockCycle = TfrmDatumUhrzeit::TClockCycle;

constexpr int kRefreshMs = TfrmDatumUhrzeit::kRefreshIntervalMs;

// "PDT=03.02.2031 04:05:06" for that moment.
QByteArray ClockWrite(const QDateTime& value) {
    return "PDT=" + value.toString("dd.MM.yyyy hh:mm:ss").toLatin1();
}

// The page on the request engine in front of the scripted unit; the refresh runs on a manual timer.
struct TPageFixture : TUnitLink {
    TPageFixture() : TUnitLink(4.26) {
        unit.Set("RDT", "3 05.06.2024 07:08:09");
        unit.Set("RDA", "1");
        auto timer = std::make_unique<TManualTimer>();
        refresh = timer.get();
        page.ReplaceRefreshTimerForTest(std::move(timer));
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(4.26);
        page.OnTransferDone = [this] { ++done; };
        page.OnValueChanged = [this] { ++changed; };
        page.OnProtocolError = [this](int code) { errors << code; };
        page.OnLocalFailure = [this](const QString& text) { local << text; };
    }
    ~TPageFixture() { page.SetProtocol(nullptr); }

    bool Idle() const { return page.Cycle() == TCycleKind::None && engine.IsIdle(); }
    // Reads the page and waits until the read has ended.
    bool Read() {
        page.StartReading();
        return QTest::qWaitFor([this] { return Idle() && done + errors.size() > 0; });
    }
    // Lets the refresh timer run out and waits until the refresh has ended.
    bool Refresh() {
        const qsizetype before = unit.Lines.size();
        if (!refresh->Fire())
            return false;
        return QTest::qWaitFor([this, before] { return unit.Lines.size() > before && Idle(); });
    }
    bool Click(const char* name) {
        auto* button = page.findChild<QPushButton*>(name);
        if (!button->isEnabled())
            return false;
        button->click();
        return QTest::qWaitFor([this] { return Idle(); });
    }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return page.findChild<T*>(QLatin1String(name));
    }
    QString TextOf(const char* name) const { return Find<QLineEdit>(name)->text(); }
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }
    // The requests from `from` on; the engine's repeats of a refused request count once.
    Lines Requests(qsizetype from = 0) const {
        Lines requests;
        for (const QByteArray& line : unit.Lines.mid(from)) {
            if (requests.isEmpty() || requests.last() != line)
                requests << line;
        }
        return requests;
    }

    TfrmDatumUhrzeit page;
    TManualTimer* refresh = nullptr;
    int done = 0;
    int changed = 0;
    QList<int> errors;
    QStringList local;
};

class TSimUnit : public TTamoServiceSimDevice {
public:
    using TTamoServiceSimDevice::Image;
};

}  // namespace

class TstFrameDatumUhrzeit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // A unit without the clock commands or the daylight-saving switch refuses them with error 1 or 5:
    // their controls are disabled and nothing is reported.
    void readCycle_data() {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("daylight");
        QTest::newRow("both answered") << QByteArray() << 0 << true << true;
        QTest::newRow("clock error 1") << QByteArray("RDT") << 1 << false << true;
        QTest::newRow("clock error 5") << QByteArray("RDT") << 5 << false << true;
        QTest::newRow("daylight saving error 5") << QByteArray("RDA") << 5 << true << false;
        QTest::newRow("daylight saving error 1") << QByteArray("RDA") << 1 << true << false;
    }
    void readCycle() {
        QFETCH(QByteArray, refused);
        QFETCH(int, code);
        QFETCH(bool, clock);
        QFETCH(bool, daylight);
        TPageFixture f;
        if (!refused.isEmpty())
            f.unit.ErrorFor(refused, code);
        QVERIFY(f.Read());
        QCOMPARE(f.Requests(), (Lines{"RDT", "RDA"}));
        QCOMPARE(f.done, 1);
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(f.page.ClockAvailable(), clock);
        for (const char* name : {"lblDateTimeVI", "pbedtVIDate", "pbedtVITime", "dtmpckrDatum", "dtmpckrZeit",
                                 "btbtnDatumUhrzeitPC", "btbtnDatumUhrzeitEingabe"})
            QVERIFY2(f.Enabled(name) == clock, name);
        QCOMPARE(f.TextOf("pbedtVIDate"),
                 clock ? QLocale().toString(QDate(2024, 6, 5), QLocale::ShortFormat) : "");
        QCOMPARE(f.TextOf("pbedtVITime"), clock ? "07:08:09" : "00:00:00");
        QCOMPARE(f.Enabled("chkbxAutoSommerzeit"), daylight);
        QCOMPARE(f.Enabled("lblAutoSommerzeit"), daylight);
        QCOMPARE(f.Find<QCheckBox>("chkbxAutoSommerzeit")->isChecked(), daylight);
        // The computer's clock is shown from the start.
        QVERIFY(!f.TextOf("pbedtPCDate").isEmpty());
        QCOMPARE(f.refresh->Started, (std::vector<int>{kRefreshMs}));
    }

    // The unit's clock is read again 100 ms after each answer, quietly (the host hears of no
    // transfer), whether the unit has a clock or refuses it; after LeavePage nothing is sent.
    void refreshCadence_data() {
        QTest::addColumn<int>("clockError");
        QTest::newRow("clock answered") << 0;
        QTest::newRow("clock refused with error 1") << 1;
    }
    void refreshCadence() {
        QFETCH(int, clockError);
        TPageFixture f;
        if (clockError != 0)
            f.unit.ErrorFor("RDT", clockError);
        QVERIFY(f.Read());
        constexpr int kRefreshes = 4;
        for (int i = 1; i <= kRefreshes; ++i) {
            f.unit.Set("RDT", QByteArray::number(i) + " 0" + QByteArray::number(i) + ".01.2030 10:00:0" +
                                  QByteArray::number(i));
            const qsizetype before = f.unit.Lines.size();
            QVERIFY(f.page.RefreshPending());
            QVERIFY(f.Refresh());
            QCOMPARE(f.Requests(before), (Lines{"RDT"}));
            QCOMPARE(f.page.ClockCycle(), TClockCycle::Refresh);
            if (clockError == 0)
                QCOMPARE(f.TextOf("pbedtVITime"), QString("10:00:0%1").arg(i));
            else
                QVERIFY(!f.Enabled("btbtnDatumUhrzeitPC"));
        }
        QCOMPARE(f.refresh->Started, std::vector<int>(kRefreshes + 1, kRefreshMs));
        QCOMPARE(f.done, 1);
        QVERIFY(f.errors.isEmpty());

        f.page.LeavePage();
        QVERIFY(!f.page.RefreshPending());
        QVERIFY(!f.refresh->Fire());
        const qsizetype left = f.unit.Lines.size();
        QTest::qWait(3 * kRefreshMs);
        QCOMPARE(f.unit.Lines.size(), left);
    }

    // A refresh under way when the page is left: its late answer, good or failed, starts nothing and
    // reports nothing.
    void lateAnswerAfterLeavePage_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("answer") << 0;
        QTest::newRow("failure") << 3;
    }
    void lateAnswerAfterLeavePage() {
        QFETCH(int, code);
        TPageFixture f;
        QVERIFY(f.Read());
        if (code != 0)
            f.unit.ErrorFor("RDT", code);
        QVERIFY(f.refresh->Fire());
        QCOMPARE(f.unit.Lines.last(), QByteArray("RDT"));
        f.page.LeavePage();
        QVERIFY(QTest::qWaitFor([&f] { return f.engine.IsIdle(); }));
        QTest::qWait(kRefreshMs);
        QCOMPARE(f.Requests(), (Lines{"RDT", "RDA", "RDT"}));
        QVERIFY(!f.page.RefreshPending());
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(f.done, 1);
    }

    // A clock refresh that keeps failing is reported once; after a refresh that succeeds, the next
    // failure is reported again. The display goes on after each failure.
    void failingRefreshReportedOnce() {
        TPageFixture f;
        QVERIFY(f.Read());
        // The engine sends a refused request `Tries` times before it fails.
        const int tries = f.engine.Tries;
        f.unit.ErrorFor("RDT", 3, 3 * tries);
        for (int i = 0; i < 3; ++i) QVERIFY(f.Refresh());
        QCOMPARE(f.errors, (QList<int>{3}));
        QVERIFY(f.Refresh());
        QCOMPARE(f.errors.size(), 1);
        f.unit.ErrorFor("RDT", 4, 2 * tries);
        QVERIFY(f.Refresh());
        QVERIFY(f.Refresh());
        QCOMPARE(f.errors, (QList<int>{3, 4}));
        QVERIFY(f.page.RefreshPending());
        // A failed refresh leaves the daylight-saving switch as it was read: still editable.
        QVERIFY(f.Enabled("chkbxAutoSommerzeit"));
        QCOMPARE(f.done, 1);
    }

    // "Accept Input" writes the picked date with the time of day of the time picker, whatever date
    // that picker carries; the clock read back is shown, the host hears of the transfer.
    void clockFromPickers_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("ordinary") << QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6));
        QTest::newRow("leap day before midnight") << QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59));
        QTest::newRow("midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        QTest::newRow("noon of the last day") << QDateTime(QDate(2099, 12, 31), QTime(12, 34, 56));
    }
    void clockFromPickers() {
        QFETCH(QDateTime, value);
        TPageFixture f;
        QVERIFY(f.Read());
        f.Find<QDateEdit>("dtmpckrDatum")->setDate(value.date());
        f.Find<QTimeEdit>("dtmpckrZeit")->setDateTime(QDateTime(QDate(2001, 7, 7), value.time()));
        const qsizetype before = f.unit.Lines.size();
        QVERIFY(f.Click("btbtnDatumUhrzeitEingabe"));
        QCOMPARE(f.unit.Lines.mid(before), (Lines{ClockWrite(value), "RDT"}));
        QCOMPARE(f.TextOf("pbedtVIDate"), QLocale().toString(value.date(), QLocale::ShortFormat));
        QCOMPARE(f.TextOf("pbedtVITime"), value.time().toString("HH:mm:ss"));
        QCOMPARE(f.done, 2);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(f.page.RefreshPending());
    }

    void clockFromPC() {
        TPageFixture f;
        QVERIFY(f.Read());
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
        QVERIFY(f.Click("btbtnDatumUhrzeitPC"));
        const QDateTime after = QDateTime::currentDateTime();
        const Lines sent = f.unit.Lines.mid(2);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last(), QByteArray("RDT"));
        const QDateTime written =
            QDateTime::fromString(QString::fromLatin1(sent.first().mid(4)), "dd.MM.yyyy hh:mm:ss");
        QVERIFY2(written >= before && written <= after, sent.first());
    }

    // While the read or the Accept write runs, the clock buttons are disabled: a clock set then would
    // take the place of the daylight-saving request. A refresh does not disable them.
    void clockButtonsWaitForReadAndWrite() {
        TPageFixture f;
        QMap<QByteArray, bool> enabledWhenSent;
        f.unit.BeforeAnswer = [&f, &enabledWhenSent](const QByteArray& line) {
            auto* button = f.page.findChild<QPushButton*>("btbtnDatumUhrzeitPC");
            enabledWhenSent.insert(line.left(3), button->isEnabled());
            // A click that a disabled button does not take.
            button->click();
        };
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines, (Lines{"RDT", "RDA"}));
        QVERIFY(!enabledWhenSent.value("RDT", true));
        QVERIFY(!enabledWhenSent.value("RDA", true));

        f.Find<QCheckBox>("chkbxAutoSommerzeit")->click();
        f.page.WriteChanges();
        QVERIFY(QTest::qWaitFor([&f] { return f.Idle() && f.done == 2; }));
        QCOMPARE(f.unit.Lines.mid(2), (Lines{"PDA=0", "RDA"}));
        QVERIFY(!enabledWhenSent.value("PDA", true));

        enabledWhenSent.clear();
        f.unit.BeforeAnswer = [&f, &enabledWhenSent](const QByteArray& line) {
            enabledWhenSent.insert(line, f.page.findChild<QPushButton*>("btbtnDatumUhrzeitPC")->isEnabled());
        };
        QVERIFY(f.Refresh());
        QVERIFY(enabledWhenSent.value("RDT", false));
    }

    // The daylight-saving switch reports a change at once and nothing when clicked back; Accept
    // writes it and keeps what the unit reads back.
    void daylightSaving() {
        TPageFixture f;
        QVERIFY(f.Read());
        auto* box = f.Find<QCheckBox>("chkbxAutoSommerzeit");
        box->click();
        QCOMPARE(f.changed, 1);
        box->click();
        QCOMPARE(f.changed, 1);
        box->click();
        QCOMPARE(f.changed, 2);
        f.page.WriteChanges();
        QVERIFY(QTest::qWaitFor([&f] { return f.Idle() && f.done == 2; }));
        QCOMPARE(f.unit.Values.value("RDA"), QByteArray("0"));
        QVERIFY(!f.page.UnitDaylightSaving());
        QVERIFY(f.page.RefreshPending());
    }

    // A request met by another one still outstanding repeats the cycle it interrupted, not the read.
    void interruptedCycleRepeats_data() {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<Lines>("expected");
        QTest::newRow("clock set") << "clock" << Lines{"RH", "PDT", "RDT"};
        QTest::newRow("Accept") << "accept" << Lines{"RH", "PDA", "RDA"};
        QTest::newRow("read") << "read" << Lines{"RH", "RDT", "RDA"};
    }
    void interruptedCycleRepeats() {
        QFETCH(QString, cycle);
        QFETCH(Lines, expected);
        TPageFixture f;
        QVERIFY(f.Read());
        const qsizetype before = f.unit.Lines.size();
        // A request of someone else's, answered into the page's handlers.
        f.engine.ReadHostCode();
        if (cycle == "clock")
            f.page.TransferFromPC();
        else if (cycle == "accept")
            f.page.WriteChanges();
        else
            f.page.StartReading();
        QVERIFY(QTest::qWaitFor(
            [&f, &expected, before] { return f.unit.Lines.size() >= before + expected.size() && f.Idle(); }));
        Lines sent;
        for (const QByteArray& line : f.unit.Lines.mid(before)) sent << line.left(3).replace("=", "");
        QCOMPARE(sent, expected);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(f.local.isEmpty());
    }

    // Against the simulated unit in the main window: a clock set while the page is unchanged leaves
    // the window unchanged and reads back; the daylight-saving switch goes through Accept.
    void onTheSimulatedUnit() {
        TSimUnit sim;
        sim.SetSoftwareVersion(4.26);
        TfrmTamoSetup window;
        auto* page = new TfrmDatumUhrzeit;
        window.RegisterPage(TfrmTamoSetup::PageDatumUhrzeit, page);
        window.SetProtocol(&sim);
        window.SetFirmwareVersion(4.26);
        window.show();
        QVERIFY(window.RequestPageChange(TfrmTamoSetup::PageDatumUhrzeit));
        QVERIFY(QTest::qWaitFor([&] { return window.State() == TfrmTamoSetup::TState::Unchanged; }));
        QVERIFY(page->ClockAvailable());

        const QDateTime set(QDate(2035, 8, 9), QTime(10, 11, 12));
        page->findChild<QDateEdit*>("dtmpckrDatum")->setDate(set.date());
        page->findChild<QTimeEdit*>("dtmpckrZeit")->setTime(set.time());
        page->findChild<QPushButton*>("btbtnDatumUhrzeitEingabe")->click();
        // The display runs on from the time set, refreshed from the unit.
        QTRY_COMPARE(page->findChild<QLineEdit*>("pbedtVIDate")->text(),
                     QLocale().toString(set.date(), QLocale::ShortFormat));
        QCOMPARE(window.State(), TfrmTamoSetup::TState::Unchanged);
        QVERIFY(qAbs(sim.SimulatedDateTime().secsTo(set)) <= 2);

        page->findChild<QCheckBox*>("chkbxAutoSommerzeit")->click();
        QCOMPARE(window.State(), TfrmTamoSetup::TState::Modified);
        window.findChild<QPushButton*>("btnUebernehmen")->click();
        QTRY_COMPARE(window.State(), TfrmTamoSetup::TState::Unchanged);
        QCOMPARE(sim.DaylightSavingFlag(), 1);
        QVERIFY(page->findChild<QCheckBox*>("chkbxAutoSommerzeit")->isChecked());
        window.SetProtocol(nullptr);
    }

    // Every caption and button shows its whole text in every language.
    void textsFitInEveryLanguage() {
        TPageFixture f;
        f.page.show();
        QVERIFY(f.Read());
        QStringList cut;
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            f.page.adjustSize();
            cut << CutTexts(&f.page, TamoLanguage::Name(language));
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFrameDatumUhrzeit)
#include "tst_FrameDatumUhrzeit.moc"
