// The tank tables page over a real serial link (a pseudo-terminal) to the scripted unit: a table of
// 2200 rows read in blocks whose checksums the engine verifies, written back in blocks, and what a
// unit falling silent in the middle of a write leaves behind.
#include <QtTest>

#include "DataModLanguage.h"
#include "PeiltabFixture.h"
#include "UnitOnAPty.h"
#include "unitTranslationTable.h"

namespace {

constexpr int kTimeOutMs = 300;

struct TLinkFixture : TPageOnAPty<TfrmPeiltab> {
    explicit TLinkFixture(const TUnitTable& table) {
        FillControlUnit(unit, 4.26);
        FillUnitTable(unit, table);
        Connect(kTimeOutMs, 4.26);
    }
    // A table of 2200 rows moves in many blocks.
    template <typename Start>
    bool Run(Start start) {
        return TPageOnAPty::Run(start, 120000);
    }
};

}  // namespace

class TstTankTablesPageOnALink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    void largeTableReadAndWritten() {
        TLinkFixture f({1, 2, 0, UnitRows(2200, false)});
        QVERIFY(f.Ready());
        QVERIFY(f.Run([&] { f.page.StartReading(); }));
        QCOMPARE(f.errors, QList<int>());
        QCOMPARE(f.page.Chart().RowCount(), 2200);
        QCOMPARE(f.page.Chart().Level(2199), 22000);
        QCOMPARE(f.page.Chart().RawVolume(2199), 66000);
        int blockReads = 0;
        for (const QByteArray& line : f.unit.Lines) blockReads += line.startsWith("RT 1ZV=") ? 1 : 0;
        QCOMPARE(blockReads, 88);

        // One row changed, the whole table goes back in blocks and the unit's checksum is compared.
        f.page.InsertText("0\t0\r\n10\t31\r\n20\t60", TPointSource::Clipboard, false);
        QCOMPARE(f.page.Chart().RawVolume(0), 31);
        f.unit.Set("RT 1ZC", Field(TankChartChecksum(f.page.Chart()), 5));
        f.unit.Lines.clear();
        QVERIFY(f.Run([&] { f.page.WriteChanges(); }));
        QCOMPARE(f.errors, QList<int>());
        QCOMPARE(f.local, QStringList());
        int blockWrites = 0;
        for (const QByteArray& line : f.unit.Lines) blockWrites += line.startsWith("PT 1ZV=") ? 1 : 0;
        QCOMPARE(blockWrites, 88);
        QVERIFY(f.unit.Lines.first().startsWith("PT 1K="));
        QCOMPARE(f.unit.Lines.last(), QByteArray("RT 1ZC"));
        QVERIFY(!f.page.ChangedMark());
    }

    // A unit that stops answering in the middle of the blocks: the write ends with the time-out, the
    // page keeps its table marked for another Accept and sends nothing more.
    void unitFallsSilentDuringTheBlocks() {
        TLinkFixture f({1, 2, 0, UnitRows(300, false)});
        QVERIFY(f.Ready());
        QVERIFY(f.Run([&] { f.page.StartReading(); }));
        f.page.InsertText("0\t0\r\n10\t31", TPointSource::Clipboard, false);
        int blocks = 0;
        f.unit.BeforeAnswer = [&f, &blocks](const QByteArray& line) {
            if (line.startsWith("PT 1ZV=") && ++blocks == 5)
                f.unit.SilentFromNow();
        };
        QVERIFY(f.Run([&] { f.page.WriteChanges(); }));
        QCOMPARE(f.errors, QList<int>{ResultCode::TimeOut});
        QVERIFY(f.page.ChangedMark());
        QCOMPARE(f.page.Cycle(), TCycleKind::None);
        const qsizetype sent = f.unit.Lines.size();
        QTest::qWait(3 * kTimeOutMs);
        QCOMPARE(f.unit.Lines.size(), sent);
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstTankTablesPageOnALink)
#include "tst_TankTablesPageOnALink.moc"
