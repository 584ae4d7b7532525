/*
 * Tests the tank-number selector frame by driving its spin box and probe-kind combo box with
 * simulated keys. A fixture installs an owner callback that records each (tank, kind) question and
 * answers with a flag. The tests check which edits ask, that refused edits revert, that setters
 * stay silent, which kinds each firmware version lists, and that a language switch re-texts the
 * widgets without asking or changing the choice. The active language is process-wide: it is set to
 * English once and restored by the test that changes it.
 */
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include "DataModLanguage.h"
#include "FrameTanknummer.h"
#include "unitTranslationTable.h"

namespace {

// One question the selector put to its owner; the defaulted equality lets QCOMPARE check recorded
// lists against expected ones.
struct TAsk {
    int Tank;
    int Kind;
    bool operator==(const TAsk&) const = default;
};

// The selector with an owner that records what it was asked and answers as the test says.
struct TSelectorFixture {
    TSelectorFixture() {
        // Firmware 4.24 lists all nine kinds, 0 to 8, so End in the combo box reaches kind 8.
        selector.SetFirmwareVersion(4.24);
        selector.OnTankChange = [this](int tank, int kind) {
            asks.append({tank, kind});
            // accept is read at call time, so a test can switch between refusing and accepting
            // from one edit to the next.
            return accept;
        };
        // Widgets are found by object name; a renamed widget leaves these pointers null.
        spin = selector.findChild<QSpinBox*>("pbspnedtTankNr");
        kinds = selector.findChild<QComboBox*>("cmbxProbeType");
    }

    // Selecting all makes the typed text replace the value, and each key click is its own edit, so
    // typing "20" passes through 2 before 20.
    void Type(const QString& text) {
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }

    TfrmTanknummer selector;
    QSpinBox* spin = nullptr;
    QComboBox* kinds = nullptr;
    QList<TAsk> asks;
    bool accept = true;
};

}  // namespace

// Needed so QFETCH can carry QList<TAsk> through a data column.
Q_DECLARE_METATYPE(QList<TAsk>)

class TstFrameTanknummer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Parented to the test object, so it lives for the whole run; English makes the texts
        // compared below English.
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // Every edit asks the owner, also while the user is still typing; numbers outside 1..16 are
    // pulled back into the range first.
    void typingAsksForNumbersInRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<TAsk>>("asks");
        QTest::newRow("7") << "7" << 7 << QList<TAsk>{{7, 0}};
        QTest::newRow("12") << "12" << 12 << QList<TAsk>{{12, 0}};
        // Starting from 1 with kind 0, typing 2 asks once, then 20 is clamped to 16 and asks
        // again.
        QTest::newRow("20 shows 16") << "20" << 16 << QList<TAsk>{{2, 0}, {16, 0}};
        QTest::newRow("99 shows 16") << "99" << 16 << QList<TAsk>{{9, 0}, {16, 0}};
        // 0 is clamped to 1, which is already the value, so nothing is asked.
        QTest::newRow("0 shows 1") << "0" << 1 << QList<TAsk>{};
        QTest::newRow("the accepted number asks nothing") << "1" << 1 << QList<TAsk>{};
    }
    void typingAsksForNumbersInRange() {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        QFETCH(QList<TAsk>, asks);
        TSelectorFixture f;
        f.Type(typed);
        QCOMPARE(f.spin->value(), shown);
        QCOMPARE(f.selector.TankNumber(), shown);
        QCOMPARE(f.asks, asks);
    }

    void refusedChangesGoBack() {
        TSelectorFixture f;
        f.selector.SetTankNumber(4);
        f.selector.SetTerminalKind(2);
        f.accept = false;

        // The question carries the current kind 2; refused, the spin box returns to 4.
        f.Type("9");
        QCOMPARE(f.asks, (QList<TAsk>{{9, 2}}));
        QCOMPARE(f.spin->value(), 4);

        // End picks kind 8; refused, the combo box goes back to kind 2, which is why the later
        // Down moves from 2 to 3.
        QTest::keyClick(f.kinds, Qt::Key_End);
        QCOMPARE(f.asks.last(), (TAsk{4, 8}));
        QCOMPARE(f.selector.TerminalKind(), 2);

        // Accepted, the new choice stays and is the base of the next question.
        f.accept = true;
        QTest::keyClick(f.kinds, Qt::Key_Down);
        QCOMPARE(f.asks.last(), (TAsk{4, 3}));
        QCOMPARE(f.selector.TerminalKind(), 3);
        f.Type("5");
        QCOMPARE(f.asks.last(), (TAsk{5, 3}));
        QCOMPARE(f.selector.TankNumber(), 5);
    }

    void settersNeverAsk() {
        TSelectorFixture f;
        f.selector.SetTankNumber(16);
        f.selector.SetTerminalKind(7);
        QVERIFY(f.asks.isEmpty());
        QCOMPARE(f.spin->value(), 16);
        QCOMPARE(f.selector.TerminalKind(), 7);
        // At firmware 4.24, kind 7 is shown as DRK Pressure.
        QCOMPARE(f.kinds->currentText(), QString("DRK Pressure"));
    }

    void noOwnerAcceptsEverything() {
        TfrmTanknummer selector;
        auto* spin = selector.findChild<QSpinBox*>("pbspnedtTankNr");
        spin->selectAll();
        // With no OnTankChange set, the typed number is kept.
        QTest::keyClicks(spin, "3");
        QCOMPARE(selector.TankNumber(), 3);
    }

    void kindsListedByFirmware_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<int>>("kinds");
        // Below 4.01 the combo box is disabled; kind 7 is listed from 4.16, but kind 6 only from
        // 4.19.
        QTest::newRow("4.00") << 4.00 << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("4.01") << 4.01 << true << QList<int>{0, 1, 2, 3};
        QTest::newRow("4.09") << 4.09 << true << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("4.16") << 4.16 << true << QList<int>{0, 1, 2, 3, 4, 5, 7};
        QTest::newRow("4.19") << 4.19 << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("4.24") << 4.24 << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
        // Computed, as a parsed version would be; the sum can differ in its last bits from the
        // literal 4.09, yet it must list the same kinds.
        QTest::newRow("parsed 4.09") << 4.0 + 9 / 100.0 << true << QList<int>{0, 1, 2, 3, 4, 5};
    }
    void kindsListedByFirmware() {
        QFETCH(double, firmware);
        QFETCH(bool, enabled);
        QFETCH(QList<int>, kinds);
        TfrmTanknummer selector;
        selector.SetFirmwareVersion(firmware);
        auto* combo = selector.findChild<QComboBox*>("cmbxProbeType");
        QCOMPARE(combo->isEnabled(), enabled);
        QList<int> listed;
        // Kinds come from item data, not positions, because some firmware versions skip kinds.
        for (int i = 0; i < combo->count(); ++i) listed << combo->itemData(i).toInt();
        QCOMPARE(listed, kinds);
    }

    // Firmware 4.16 lists seven entries without TAMO-Sludge: the entry's position is not its kind.
    void chosenEntryReportsItsKind() {
        TSelectorFixture f;
        f.selector.SetFirmwareVersion(4.16);
        QTest::keyClick(f.kinds, Qt::Key_End);
        QCOMPARE(f.kinds->currentText(), QString("DRK Pressure"));
        // The tank is still the start value 1.
        QCOMPARE(f.asks, (QList<TAsk>{{1, 7}}));
        QCOMPARE(f.selector.TerminalKind(), 7);

        // A kind that is no longer listed leaves no selection, which counts as kind 0.
        f.selector.SetFirmwareVersion(4.09);
        QCOMPARE(f.kinds->currentIndex(), -1);
        QCOMPARE(f.selector.TerminalKind(), 0);
    }

    void languageChangeRetextsAndKeepsSelection() {
        TSelectorFixture f;
        f.selector.SetTerminalKind(2);
        auto* label = f.selector.findChild<QLabel*>("lblTanknr");
        QCOMPARE(label->text(), QString("Probe Terminal No. :"));
        QCOMPARE(f.kinds->currentText(), QString("TAMO-Stick / -Reed Sump Manhole (blue)"));
        QVERIFY(label->font().bold());

        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QCOMPARE(f.kinds->currentText(), QString("TAMO-Stick / -Reed Domschacht (blau)"));
        // All nine kinds stay listed after the texts change.
        QCOMPARE(f.kinds->count(), 9);
        QVERIFY(label->font().bold());

        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Chinese);
        // Of the languages tested, only Chinese drops the bold label font.
        QVERIFY(!label->font().bold());
        QCOMPARE(f.selector.TerminalKind(), 2);
        QVERIFY(f.asks.isEmpty());
        // Restores English so that any later test compares English texts.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

private:
    // Kept only to own the language object; the tests use it through its static setter.
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN supplies the application and main; the moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_MAIN(TstFrameTanknummer)
#include "tst_FrameTanknummer.moc"
