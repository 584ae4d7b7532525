// The probes page over a real serial link (a pseudo-terminal) to the scripted unit: the same request
// lines as in memory, per kind and firmware, and what a silent unit and a refused mud-layer switch
// leave behind.
#include <QtTest>

#include "DataModLanguage.h"
#include "FormMudLayerSupp.h"
#include "ProbeFixture.h"
#include "UnitOnAPty.h"
#include "unitTranslationTable.h"

namespace {

constexpr int kTimeOutMs = 150;

struct TLinkFixture : TPageOnAPty<TfrmMesswertgeber> {
    TLinkFixture(double firmware, int kind) {
        FillControlUnit(unit, firmware);
        FillProbeTerminal(unit);
        Connect(kTimeOutMs, firmware);
        page.SetTerminalKind(kind);
    }
};

}  // namespace

class TstProbesPageOnALink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // The table of the in-memory tests, over the wire: a read, then a write without edits.
    void requestLines_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<Lines>("expected");
        for (const TProbeSequence& row : ProbeSequences())
            QTest::newRow(row.Name) << row.Kind << row.Firmware << row.Read + row.Write;
    }
    void requestLines() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(Lines, expected);
        TLinkFixture f(firmware, kind);
        QVERIFY(f.Ready());
        QVERIFY(f.Run([&f] { f.page.StartReading(); }));
        QVERIFY(f.Run([&f] { f.page.WriteChanges(); }));
        QCOMPARE(f.unit.Lines, expected);
        QCOMPARE(f.done, 2);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(f.local.isEmpty());
    }

    // A unit that falls silent during a write: the write ends with the time-out and the edit stays
    // for the next Accept.
    void silentDuringWrite() {
        TLinkFixture f(4.26, ProbeTamoStick);
        QVERIFY(f.Ready());
        QVERIFY(f.Run([&f] { f.page.StartReading(); }));
        Control<QLineEdit>(&f.page, "edtProdBezeichnung")->setText("Benzin");
        f.unit.SilentFromNow();
        QVERIFY(f.Run([&f] { f.page.WriteChanges(); }));
        QCOMPARE(f.errors, QList<int>{ResultCode::TimeOut});
        QCOMPARE(f.unit.Lines.mid(f.unit.Lines.size() - f.engine.Tries), Lines(f.engine.Tries, "PT 1U=  1"));
        QCOMPARE(Control<QLineEdit>(&f.page, "edtProdBezeichnung")->text(), "Benzin");
        QVERIFY(f.page.Editable());
    }

    // The mud-layer dialog over the wire: the unit refuses the switch, the page's box goes back.
    void mudLayerRefused() {
        TLinkFixture f(4.26, ProbeTamoStick);
        QVERIFY(f.Ready());
        f.unit.ErrorFor("PT 1I", 3);
        f.page.show();
        QVERIFY(f.Run([&f] { f.page.StartReading(); }));
        QString headline;
        WhenOpen<TfrmSetMudLayerSupp>([&headline](TfrmSetMudLayerSupp* dialog) {
            Control<QPushButton>(dialog, "btnOK")->click();
            if (QTest::qWaitFor([dialog] { return dialog->Phase() == TfrmSetMudLayerSupp::TPhase::Refused; }))
                headline = Control<QLabel>(dialog, "lblHeadline")->text();
            dialog->reject();
        });
        auto* box = Control<QCheckBox>(&f.page, "chkbxMudSuppress");
        box->click();
        QCOMPARE(headline, "ERROR");
        QVERIFY(!box->isChecked());
        QCOMPARE(f.unit.Lines.count("PT 1I=1"), f.engine.Tries);
        // The page reads again with its own handlers.
        QVERIFY(f.Run([&f] { f.page.StartReading(); }));
        QCOMPARE(f.done, 2);
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstProbesPageOnALink)
#include "tst_ProbesPageOnALink.moc"
