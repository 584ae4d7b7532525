// The tank tables page against the scripted unit: what it sends per firmware and table type, what it
// refuses before sending, how a write ends when the unit objects, and what the user's buttons do.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "DataModLanguage.h"
#include "PeiltabFixture.h"
#include "unitFileDialogs.h"
#include "unitTankChartPlot.h"
#include "unitTranslationTable.h"

namespace {

// The parameter requests of a write at 4.26 (the delivery threshold from 3.14 on).
const Lines kParameterWrites{"PT K", "RT K", "PT D", "RT D", "PT G", "RT G"};

// Rows are written as "level:rawvolume", for example "0:0,10:30". Using raw numbers makes the
// comparison independent of the locale and the shown volume unit.
QString RowsOf(const TTankChart& chart) {
    QStringList rows;
    for (const TTankChart::TRow& row : chart.Rows())
        rows << QString("%1:%2").arg(row.Level).arg(row.RawVolume);
    return rows.join(',');
}

// The combo index is the type minus 1. setCurrentIndex does not emit activated, so it is emitted
// by hand to act as a user's choice.
void ChooseTableType(TPeiltabFixture& f, int type) {
    auto* list = f.Find<QComboBox>("cmbx_TableType");
    list->setCurrentIndex(type - 1);
    emit list->activated(type - 1);
}

// The scripted unit answers "RT 1ZC" with the checksum of the page's current chart, so a type-2
// write, which ends with RT ZC, verifies.
void SetChecksumOf(TPeiltabFixture& f) {
    f.unit.Set("RT 1ZC", Field(TankChartChecksum(f.page.Chart()), 5));
}

}  // namespace

class TstFramePeiltabellen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Test mode sends QStandardPaths locations to test folders. The language module is created
        // once and owned by this object.
        QStandardPaths::setTestModeEnabled(true);
        m_language = new TdtmdlLanguage(this);
    }
    void init() {
        // Each test starts in the C locale with English and no file dialog hook;
        // gridShowsTheLocaleAndTheEdits and fileImport change these.
        QLocale::setDefault(QLocale::c());
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        SetFileDialogHook({});
    }

    // ---------------------------------------------------------------------------------------------
    // Request lines

    void readSequence_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<Lines>("expected");
        // Rows are read with L below 4.07 and with La from 4.07 on, when RT W is also added; 4.26
        // adds RT ZT.
        const Lines rows10 = Repeat({"RT L", "RT V"}, 10);
        const Lines fine10 = Repeat({"RT La", "RT V"}, 10);
        QTest::newRow("3.13") << 3.13 << 1 << 10 << Lines{"RT K", "RT G", "RT P"} + rows10;
        QTest::newRow("4.06") << 4.06 << 1 << 10 << Lines{"RT K", "RT G", "RT D", "RT P"} + rows10;
        QTest::newRow("4.07") << 4.07 << 1 << 10 << Lines{"RT K", "RT G", "RT D", "RT W", "RT P"} + fine10;
        QTest::newRow("4.26 type 1") << 4.26 << 1 << 10
                                     << Lines{"RT K", "RT G", "RT D", "RT W", "RT ZT", "RT P"} + fine10;
        // A type-2 table at 4.26 is read through ZP and then ZV blocks of 25 rows, so 60 rows take
        // 3 requests (25, 25, 10).
        QTest::newRow("4.26 type 2 in blocks")
            << 4.26 << 2 << 60
            << Lines{"RT K", "RT G", "RT D", "RT W", "RT ZT", "RT ZP", "RT ZV", "RT ZV", "RT ZV"};
        // With 0 rows only the header requests go out.
        QTest::newRow("4.26 without rows")
            << 4.26 << 1 << 0 << Lines{"RT K", "RT G", "RT D", "RT W", "RT ZT", "RT P"};
        QTest::newRow("4.25: type 2 is not asked for")
            << 4.25 << 2 << 10 << Lines{"RT K", "RT G", "RT D", "RT W", "RT P"} + fine10;
    }
    void readSequence() {
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(int, rows);
        QFETCH(Lines, expected);
        // The second UnitRows argument is false only for a type-2 table at 4.26 or later, the case
        // read in blocks.
        TPeiltabFixture f(firmware, {1, type, 0, UnitRows(rows, type != 2 || firmware < 4.26)});
        QVERIFY(f.Read());
        QCOMPARE(Kinds(f.unit.Lines), expected);
        // done counts finished transfers: one here, two after a write.
        QCOMPARE(f.done, 1);
        QCOMPARE(f.page.Chart().RowCount(), rows);
        QStringList expectedRows;
        for (const auto& [level, volume] : UnitRows(rows, type != 2 || firmware < 4.26))
            expectedRows << QString("%1:%2").arg(level).arg(volume);
        QCOMPARE(RowsOf(f.page.Chart()), expectedRows.join(','));
        QVERIFY(!f.page.ChangedMark());
        // The current row is 0 when rows exist and -1 for an empty table.
        QCOMPARE(f.page.CurrentRow(), rows > 0 ? 0 : -1);
        QCOMPARE(f.Find<QLineEdit>("pbnedtKompTemperatur")->text(), "15.0");
    }

    // What a write sends after a read, a change of the table, and the unit's answers.
    void writeOrder_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<int>("chosenType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lines>("expected");
        const QString rows12 = TableText(12);
        // At 3.13 there is no D parameter. The first PT P sets the size to 0 before the rows, and
        // the last one sets the row count.
        QTest::newRow("3.13 type 1") << 3.13 << 1 << 0 << rows12
                                     << Lines{"PT K", "RT K", "PT G", "RT G", "PT P", "RT P"} +
                                            Repeat({"PT L", "RT L", "PT V", "RT V"}, 12) +
                                            Lines{"PT P", "RT P"};
        // From 3.14 on the parameters go out as kParameterWrites, and the rows follow between the
        // two PT P requests.
        QTest::newRow("4.06 type 1") << 4.06 << 1 << 0 << rows12
                                     << kParameterWrites + Lines{"PT P", "RT P"} +
                                            Repeat({"PT L", "RT L", "PT V", "RT V"}, 12) +
                                            Lines{"PT P", "RT P"};
        QTest::newRow("4.07 type 1") << 4.07 << 1 << 0 << rows12
                                     << kParameterWrites + Lines{"PT P", "RT P"} +
                                            Repeat({"PT La", "RT La", "PT V", "RT V"}, 12) +
                                            Lines{"PT W", "RT W", "PT P", "RT P"};
        // 4.26 reads the unit's table type (RT ZT) first, clears with PT P, then writes ZT before
        // the rows.
        QTest::newRow("4.26 type 1") << 4.26 << 1 << 0 << rows12
                                     << kParameterWrites + Lines{"RT ZT", "PT P", "RT P", "PT ZT", "RT ZT"} +
                                            Repeat({"PT La", "RT La", "PT V", "RT V"}, 12) +
                                            Lines{"PT W", "RT W", "PT P", "RT P"};
        // "0..300 mm" becomes 30 rows at 10 mm, so two PT ZV blocks go out (25 + 5) without a read
        // in between. W, ZP and the RT ZC checksum read follow.
        QTest::newRow("4.26 type 2 over a type-1 table")
            << 4.26 << 1 << 2 << "0\t0\r\n300\t900"
            << kParameterWrites + Lines{"RT ZT", "PT P", "RT P", "PT ZT", "RT ZT", "PT ZV",
                                        "PT ZV", "PT W", "RT W", "PT ZP", "RT ZP", "RT ZC"};
        // A type-2 table already in the unit is cleared with PT ZP instead of PT P.
        QTest::newRow("4.26 type 2 over a type-2 table")
            << 4.26 << 2 << 0 << "0\t0\r\n300\t900"
            << kParameterWrites + Lines{"RT ZT", "PT ZP", "RT ZP", "PT ZT", "RT ZT", "PT ZV",
                                        "PT ZV", "PT W",  "RT W",  "PT ZP", "RT ZP", "RT ZC"};
        QTest::newRow("4.26 type 1 over a type-2 table")
            << 4.26 << 2 << 1 << rows12
            << kParameterWrites + Lines{"RT ZT", "PT ZP", "RT ZP", "PT ZT", "RT ZT"} +
                   Repeat({"PT La", "RT La", "PT V", "RT V"}, 12) + Lines{"PT W", "RT W", "PT P", "RT P"};
        // An emptied table still clears the unit and writes W and a final P of 0.
        QTest::newRow("4.26 an emptied table")
            << 4.26 << 1 << 0 << "" << kParameterWrites + Lines{"RT ZT", "PT P", "RT P", "PT ZT", "RT ZT",
                                                                "PT W",  "RT W", "PT P", "RT P"};
        // Before 4.07 an emptied table needs no W and no ZT.
        QTest::newRow("4.06 an emptied table")
            << 4.06 << 1 << 0 << "" << kParameterWrites + Lines{"PT P", "RT P", "PT P", "RT P"};
        // A null text leaves the table untouched, which sends the parameters only; an empty text
        // clears the table.
        QTest::newRow("parameters only: the table is not written")
            << 4.26 << 1 << 0 << QString() << kParameterWrites;
    }
    void writeOrder() {
        QFETCH(double, firmware);
        QFETCH(int, unitType);
        QFETCH(int, chosenType);
        QFETCH(QString, text);
        QFETCH(Lines, expected);
        TPeiltabFixture f(firmware, {1, unitType, 0, UnitRows(20, unitType == 1)});
        QVERIFY(f.Read());
        if (chosenType != 0)
            ChooseTableType(f, chosenType);
        if (!text.isNull()) {
            f.Find<QPushButton>("btbtnAlleLoeschen")->click();
            if (!text.isEmpty())
                f.Insert(text);
        }
        SetChecksumOf(f);
        // Only lines sent after the read are compared.
        const qsizetype start = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(Kinds(f.LinesFrom(start)), expected);
        QCOMPARE(f.errors, QList<int>());
        QCOMPARE(f.local, QStringList());
        QCOMPARE(f.done, 2);
        QVERIFY(!f.page.ChangedMark());
        // After a successful write no '*' change marker remains in the header or the first row.
        QCOMPARE(f.Header(TPeiltabModel::ColumnRow), QString());
        if (f.page.Chart().RowCount() > 0)
            QVERIFY(!f.Cell(0, TPeiltabModel::ColumnRow).endsWith('*'));
        QCOMPARE(f.log, QStringList());
    }

    // Blocks of 25 rows; the last one carries what is left.
    void blocksOfAFixedDistanceTable_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QByteArray>("lastBlock");
        // 300 = 12 × 25, so the last block starts at row 276 = 11 × 25 + 1 and holds 25 rows; its
        // 8280 equals 276 × 30.
        QTest::newRow("300 rows") << 300 << 12 << QByteArray("PT 1ZV= 276=25=    8280=");
        // 301 rows need a 13th block holding the single row 301; 9030 = 301 × 30.
        QTest::newRow("301 rows") << 301 << 13 << QByteArray("PT 1ZV= 301= 1=    9030=");
        QTest::newRow("2200 rows") << 2200 << 88 << QByteArray("PT 1ZV=2176=25=   65280=");
    }
    void blocksOfAFixedDistanceTable() {
        QFETCH(int, rows);
        QFETCH(int, blocks);
        QFETCH(QByteArray, lastBlock);
        TPeiltabFixture f(4.26, {1, 2, 0, UnitRows(10, false)});
        QVERIFY(f.Read());
        f.Find<QPushButton>("btbtnAlleLoeschen")->click();
        // Two points at 0 and rows × 10 mm expand to one row per 10 mm; for example 300 gives
        // 0..3000 mm with volumes up to 9000.
        f.Insert(QString("0\t0\r\n%1\t%2").arg(rows * 10).arg(rows * 30));
        QCOMPARE(f.page.Chart().RowCount(), rows);
        SetChecksumOf(f);
        const qsizetype start = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.done, 2);
        Lines blockLines;
        for (const QByteArray& line : f.LinesFrom(start)) {
            if (line.startsWith("PT 1ZV="))
                blockLines << line;
        }
        QCOMPARE(blockLines.size(), blocks);
        QVERIFY2(blockLines.last().startsWith(lastBlock), blockLines.last().constData());
        // ZP carries the row count in a 4-character field.
        QVERIFY(f.LinesFrom(start).contains("PT 1ZP=" + Field(rows, 4)));
    }

    // ---------------------------------------------------------------------------------------------
    // Refusals before anything is sent

    // The size 0 goes first, so a count the unit refuses afterwards would leave it without a table.
    void rowCountIsCheckedBeforeSending_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        // Each table holds a row count the page refuses at that firmware and type; the type-2 text
        // expands to 5 rows.
        QTest::newRow("5 rows below 4.26") << 4.25 << 1 << TableText(5);
        QTest::newRow("9 rows of type 1 at 4.26") << 4.26 << 1 << TableText(9);
        QTest::newRow("5 rows of type 2") << 4.26 << 2 << "0\t0\r\n50\t150";
    }
    void rowCountIsCheckedBeforeSending() {
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(QString, text);
        TPeiltabFixture f(firmware, {1, type, 0, UnitRows(10, type == 1 || firmware < 4.26)});
        QVERIFY(f.Read());
        f.Find<QPushButton>("btbtnAlleLoeschen")->click();
        f.Insert(text);
        const qsizetype start = f.unit.Lines.size();
        // Write still returns true: nothing is sent, and the refusal is reported as one local
        // message naming the row count.
        QVERIFY(f.Write());
        QCOMPARE(f.LinesFrom(start), Lines());
        QCOMPARE(f.local.size(), 1);
        QVERIFY2(f.local.first().contains("contains " + QString::number(f.page.Chart().RowCount())),
                 qPrintable(f.local.first()));
        // The changes stay marked, so the table can be corrected and written again.
        QVERIFY(f.page.ChangedMark());
    }

    void tableChecksBeforeSending() {
        {
            // A type-1 table must start at 0 mm / 0.
            TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(10, true)});
            QVERIFY(f.Read());
            f.Find<QPushButton>("btbtnAlleLoeschen")->click();
            // The first two lines of a 12-row table are replaced by "10\t0", so the table starts
            // at 10 mm.
            f.Insert("10\t0\r\n" + TableText(12).section("\r\n", 2));
            const qsizetype start = f.unit.Lines.size();
            // WriteChanges is called directly because it throws before anything is sent.
            QVERIFY_THROWS_EXCEPTION(ENoZeroInTankTable, f.page.WriteChanges());
            QCOMPARE(f.LinesFrom(start), Lines());
        }
        {
            // A fixed-distance table starts at 10 mm; the page says why, then refuses.
            TPeiltabFixture f(4.26, {1, 2, 0, UnitRows(10, false)});
            QVERIFY(f.Read());
            f.Find<QPushButton>("btbtnAlleLoeschen")->click();
            TypeInto(f.Find<QLineEdit>("pbnedtFuellhoehe"), "20");
            TypeInto(f.Find<QLineEdit>("pbnedtVolumen"), "5");
            f.Find<QPushButton>("btbtnEinfuegen")->click();
            QCOMPARE(RowsOf(f.page.Chart()), "20:5");
            // One Ok is queued for the box the page shows before refusing.
            f.boxes.Push(QMessageBox::Ok);
            const qsizetype start = f.unit.Lines.size();
            QVERIFY_THROWS_EXCEPTION(ETankChartErrors, f.page.WriteChanges());
            QCOMPARE(f.LinesFrom(start), Lines());
            QCOMPARE(f.log.size(), 1);
            QVERIFY2(f.log.first().contains("1st Entry's level has to be 10mm."), qPrintable(f.log.first()));
        }
        {
            // Below 4.07 a table may hold volumes the row request cannot carry: refused naming the row.
            TPeiltabFixture f(4.06, {1, 1, 0, UnitRows(10, true)});
            QVERIFY(f.Read());
            f.Find<QPushButton>("btbtnAlleLoeschen")->click();
            // The fifth row (40 mm) holds 1000000 in place of its usual line; the rows after it
            // come from the 6th line of an 11-row text, keeping 11 rows.
            f.Insert(TableText(4) + "\r\n40\t1000000\r\n" + TableText(11).section("\r\n", 5));
            QCOMPARE(f.page.Chart().RowCount(), 11);
            const qsizetype start = f.unit.Lines.size();
            QVERIFY(f.Write());
            QCOMPARE(f.LinesFrom(start), Lines());
            QCOMPARE(f.local.size(), 1);
            QVERIFY2(f.local.first().contains("Error in row: 5"), qPrintable(f.local.first()));
        }
    }

    // A type-2 level that is not a multiple of 10 is refused on Insert with the reason.
    void insertIntoAFixedDistanceTable() {
        TPeiltabFixture f(4.26, {1, 2, 0, UnitRows(10, false)});
        QVERIFY(f.Read());
        // 105 is not a multiple of 10, so the row count stays 10 and nothing is marked changed.
        TypeInto(f.Find<QLineEdit>("pbnedtFuellhoehe"), "105");
        TypeInto(f.Find<QLineEdit>("pbnedtVolumen"), "7");
        f.boxes.Push(QMessageBox::Ok);
        f.Find<QPushButton>("btbtnEinfuegen")->click();
        QCOMPARE(f.page.Chart().RowCount(), 10);
        QVERIFY(!f.page.ChangedMark());
        QCOMPARE(f.log.size(), 1);
        QVERIFY(f.log.first().contains("Level has to be a multiple of 10mm."));
    }

    // ---------------------------------------------------------------------------------------------
    // Failures during a transfer

    // The changes stay marked, so that Accept can try again.
    void checksumMismatchKeepsTheChanges() {
        TPeiltabFixture f(4.26, {1, 2, 0, UnitRows(10, false)});
        QVERIFY(f.Read());
        f.Insert("0\t0\r\n300\t901");
        // XOR with 1 flips the lowest bit, so the reported checksum always differs from the real
        // one.
        f.unit.Set("RT 1ZC", Field(TankChartChecksum(f.page.Chart()) ^ 1, 5));
        QVERIFY(f.Write());
        QCOMPARE(f.local.size(), 1);
        QVERIFY(
            f.local.first().startsWith("Verification of tank chart: Checksum error.\r\n"
                                       "Please check/ repeat downloading the tank chart."));
        QVERIFY(f.page.ChangedMark());
        QCOMPARE(f.Header(TPeiltabModel::ColumnRow), "*");
        // The cycle is back to None, so another write can start at once.
        QCOMPARE(f.page.Cycle(), TCycleKind::None);
        // Once the unit reports the right checksum, Accept succeeds.
        SetChecksumOf(f);
        QVERIFY(f.Write());
        QCOMPARE(f.done, 2);
        QVERIFY(!f.page.ChangedMark());
    }

    void refusalsDuringAWrite_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("code");
        // The scripted unit answers the first request beginning with this prefix with the given
        // error code.
        QTest::newRow("a volume") << QByteArray("PT 1V  5") << 3;
        QTest::newRow("the table type") << QByteArray("PT 1ZT") << 1;
        QTest::newRow("the size 0") << QByteArray("PT 1P=  0") << 7;
    }
    void refusalsDuringAWrite() {
        QFETCH(QByteArray, request);
        QFETCH(int, code);
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(10, true)});
        QVERIFY(f.Read());
        f.Insert(TableText(15));
        f.unit.ErrorFor(request, code);
        const qsizetype start = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.errors, QList<int>{code});
        // The refused request is the last line sent: the write stops at the first error.
        QVERIFY(f.LinesFrom(start).last().startsWith(request));
        QCOMPARE(f.page.Cycle(), TCycleKind::None);
        QVERIFY(f.page.ChangedMark());
    }

    // After a failed read nothing shown may be written.
    void failedReadThenAcceptSendsNothing() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(20, true)});
        // Reading row 12 fails, so editing stays disabled. A later Write sends nothing and reports
        // one local message.
        f.unit.ErrorFor("RT 1La 12", 2);
        QVERIFY(f.Read());
        QCOMPARE(f.errors, QList<int>{2});
        QVERIFY(!f.Find("pbnedtFuellhoehe")->isEnabled());
        QVERIFY(!f.Find("btbtnEinfuegen")->isEnabled());
        const qsizetype start = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.LinesFrom(start), Lines());
        QCOMPARE(f.local.size(), 1);
    }

    // Cancel takes effect when the answer to the request out has arrived: nothing is sent after it.
    void cancelWaitsForTheOutstandingAnswer_data() {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QByteArray>("cancelAt");
        QTest::addColumn<QByteArray>("lastLine");
        QTest::addColumn<QString>("message");
        // When reading, the request in flight is the last line. When writing, the read-back RT of
        // row 3 still follows its PT, then nothing more.
        QTest::newRow("reading") << false << QByteArray("RT 1La  3") << QByteArray("RT 1La  3")
                                 << "Reading the tank table was cancelled.";
        QTest::newRow("writing") << true << QByteArray("PT 1La  3") << QByteArray("RT 1La  3")
                                 << "Writing the tank table was cancelled.";
    }
    void cancelWaitsForTheOutstandingAnswer() {
        QFETCH(bool, writing);
        QFETCH(QByteArray, cancelAt);
        QFETCH(QByteArray, lastLine);
        QFETCH(QString, message);
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(30, true)});
        if (writing) {
            QVERIFY(f.Read());
            // The extra row "5\t1" gives the page changes to write.
            f.Insert(TableText(20) + "\r\n5\t1");
        }
        // BeforeAnswer sees each line before the unit answers it; the Cancel button must be
        // enabled mid-transfer.
        f.unit.BeforeAnswer = [&f, cancelAt](const QByteArray& line) {
            if (line.startsWith(cancelAt)) {
                QVERIFY(f.Find("btnAbbrechen")->isEnabled());
                f.page.CancelTransfer();
            }
        };
        QVERIFY(writing ? f.Write() : f.Read());
        QCOMPARE(f.unit.Lines.last(), lastLine);
        QCOMPARE(f.local.size(), 1);
        QVERIFY2(f.local.first().startsWith(message), qPrintable(f.local.first()));
        QVERIFY(!f.Find("btnAbbrechen")->isEnabled());
        QCOMPARE(f.page.Cycle(), TCycleKind::None);
    }

    // ---------------------------------------------------------------------------------------------
    // The grid and its edits

    void gridShowsTheLocaleAndTheEdits() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Unit 1 shows m³, where raw values count tenths: raw 123456 is shown as "12345,6" with
        // the German separator.
        TPeiltabFixture f(4.26, {1, 1, 1, {{0, 0}, {12000, 1234567 / 10}, {13000, 999999}}});
        QVERIFY(f.Read());
        QCOMPARE(f.Cell(1, TPeiltabModel::ColumnLevel), "12000");
        QCOMPARE(f.Cell(1, TPeiltabModel::ColumnVolume), "12345,6");
        QCOMPARE(f.Header(TPeiltabModel::ColumnVolume), "Volume / m ³");
        QCOMPARE(f.Header(TPeiltabModel::ColumnRow), QString());
        TypeInto(f.Find<QLineEdit>("pbnedtFuellhoehe"), "500");
        TypeInto(f.Find<QLineEdit>("pbnedtVolumen"), "2,5");
        f.Find<QPushButton>("btbtnEinfuegen")->click();
        QCOMPARE(f.page.CurrentRow(), 1);
        // An inserted row is marked "2 *" and the rows after it are renumbered, so the old second
        // row becomes "3".
        QCOMPARE(f.Cell(1, TPeiltabModel::ColumnRow), "2 *");
        QCOMPARE(f.Cell(1, TPeiltabModel::ColumnVolume), "2,5");
        QCOMPARE(f.Cell(2, TPeiltabModel::ColumnRow), "3");
        QCOMPARE(f.Header(TPeiltabModel::ColumnRow), "*");
        QCOMPARE(f.changed, 1);
        // The unit changes the shown numbers, not the raw ones.
        auto* units = f.Find<QComboBox>("cmbxVolumeUnit");
        units->setCurrentIndex(0);
        emit units->activated(0);
        // Switching to litres shows raw 123456 unchanged and counts as a second change
        // notification.
        QCOMPARE(f.Cell(2, TPeiltabModel::ColumnVolume), "123456");
        QCOMPARE(f.Header(TPeiltabModel::ColumnVolume), "Volume / Litre");
        QCOMPARE(f.changed, 2);
    }

    void deleteAndKeys() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(12, true)});
        QVERIFY(f.Read());
        auto* grid = f.Find<QTableView>("strngrdPeiltab");
        grid->setFocus();
        // Two Downs move from row 0 to row 2, and the level field follows the row (20).
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(f.page.CurrentRow(), 2);
        QCOMPARE(f.Find<QLineEdit>("pbnedtFuellhoehe")->text(), "20");
        // Delete removes the current row (20 mm), so the 30 mm row moves up to index 2.
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(f.page.Chart().RowCount(), 11);
        QCOMPARE(f.Cell(2, TPeiltabModel::ColumnLevel), "30");
        QVERIFY(f.page.ChangedMark());
        auto* level = f.Find<QLineEdit>("pbnedtFuellhoehe");
        QCOMPARE(f.page.CurrentRow(), 2);
        // Up in the level field moves the grid and selects the field's text, so the next keys
        // replace it.
        QTest::keyClick(level, Qt::Key_Up);
        QCOMPARE(f.page.CurrentRow(), 1);
        QCOMPARE(level->text(), "10");
        QCOMPARE(level->selectedText(), "10");
        // Enter in the level field goes on to the volume and inserts.
        TypeInto(level, "25");
        TypeInto(f.Find<QLineEdit>("pbnedtVolumen"), "77");
        // Return in the level field inserts with both fields, placing 25 mm between the 10 and 30
        // mm rows.
        QTest::keyClick(level, Qt::Key_Return);
        QCOMPARE(f.Cell(2, TPeiltabModel::ColumnLevel), "25");
        QCOMPARE(f.Cell(2, TPeiltabModel::ColumnVolume), "77");
    }

    // ---------------------------------------------------------------------------------------------
    // Copy, calculation, import and export

    void copyFromAnotherTank() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(12, true)});
        // The unit also holds tank 2 with 15 rows in m³.
        FillUnitTable(f.unit, {2, 1, 1, UnitRows(15, true)});
        QVERIFY(f.Read());
        // The hook replaces the tank choice and always picks tank 2.
        f.page.AskSourceTank = [] { return std::optional<int>(2); };
        const qsizetype start = f.unit.Lines.size();
        const int done = f.done;
        f.Find<QPushButton>("btbtnKopieren")->click();
        // The copy runs as a transfer, so the code waits for the page's change notification.
        QVERIFY(QTest::qWaitFor([&] { return f.changed > 0; }));
        QCOMPARE(f.done, done + 1);
        // Only W, ZT, P and the rows are read from tank 2, not the K, G and D parameters.
        const Lines expected = Lines{"RT W", "RT ZT", "RT P"} + Repeat({"RT La", "RT V"}, 15);
        QCOMPARE(Kinds(f.LinesFrom(start)), expected);
        QVERIFY(f.LinesFrom(start).first().startsWith("RT 2"));
        QCOMPARE(f.page.Chart().RowCount(), 15);
        QCOMPARE(f.page.Chart().VolumeUnit(), TankChart::kUnitCubicMetres);
        QVERIFY(f.page.ChangedMark());
        // Accept writes the copy to the page's own tank.
        const qsizetype writeStart = f.unit.Lines.size();
        QVERIFY(f.Write());
        for (const QByteArray& line : f.LinesFrom(writeStart))
            QVERIFY2(line.startsWith("PT 1") || line.startsWith("RT 1"), line);
        // The copied volume unit (W=1) and the 15 rows are written under tank 1.
        QVERIFY(f.LinesFrom(writeStart).contains("PT 1W=  1"));
        QVERIFY(f.LinesFrom(writeStart).contains("PT 1P= 15"));
    }

    void calculatedTable() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(12, true)});
        QVERIFY(f.Read());
        TCalcPeiltabSettings asked;
        f.page.RunCalculation = [&asked](const TCalcPeiltabSettings& settings, TCalcPeiltabResult& result) {
            asked = settings;
            result.VolumeUnit = TankChart::kUnitCubicMetres;
            // Levels are rounded (999.6 becomes 1000), and m³ volumes are stored in tenths: 12.34
            // becomes 123 and 24.66 becomes 247.
            result.Points = {{0, 0}, {999.6L, 12.34L}, {2000, 24.66L}};
            return true;
        };
        f.Find<QPushButton>("btbtnBerechnen")->click();
        QCOMPARE(asked.FirmwareVersion, 4.26);
        QCOMPARE(asked.TableType, 1);
        QCOMPARE(RowsOf(f.page.Chart()), "0:0,1000:123,2000:247");
        QCOMPARE(f.Find<QComboBox>("cmbxVolumeUnit")->currentIndex(), 1);
        QVERIFY(f.page.ChangedMark());
        QCOMPARE(f.changed, 1);
        // A calculation that returns false leaves the chart as it was.
        f.page.RunCalculation = [](const TCalcPeiltabSettings&, TCalcPeiltabResult&) { return false; };
        f.Find<QPushButton>("btbtnBerechnen")->click();
        QCOMPARE(f.page.Chart().RowCount(), 3);
    }

    void fileImport_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("boxes");
        // A semicolon separator, surrounding spaces and CRLF line ends are all accepted.
        QTest::newRow("a table") << QByteArray("0;0\r\n  500 ;  1000 \r\n") << false << "0:0,500:1000"
                                 << QStringList();
        QTest::newRow("ignored lines are counted")
            << QByteArray("0 0\n500\nabc def\n700 1400\n") << false << "0:0,700:1400"
            << QStringList{"box 2 lines were ignored due to conversion\nor out of range errors."};
        // CR alone ends a line. 10 inches give 254 mm, and 100 US gallons give 378.5 litres,
        // rounded to 379.
        QTest::newRow("inches and gallons")
            << QByteArray("0 0\r10 100\r") << true << "0:0,254:379" << QStringList();
        // The file starts with binary header bytes and is refused as a whole, so the two original
        // rows remain.
        QTest::newRow("binary") << QByteArray(
                                       "\x7f"
                                       "ELF\x02\x01\x01\x00\x00\x00",
                                       10)
                                << false << "0:0,10:30"
                                << QStringList{
                                       "box This is not a tank table (binary data, too large, or lines too "
                                       "long). Nothing was changed."};
        // A single 10 MB line is refused the same way, leaving the original rows.
        QTest::newRow("a line of 10 MB") << QByteArray(10 * 1024 * 1024, '1') << false << "0:0,10:30"
                                         << QStringList{
                                                "box This is not a tank table (binary data, too large, or "
                                                "lines too long). Nothing was changed."};
    }
    void fileImport() {
        QFETCH(QByteArray, content);
        QFETCH(bool, imperial);
        QFETCH(QString, rows);
        QFETCH(QStringList, boxes);
        QTemporaryDir dir;
        const QString path = dir.filePath("table.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(2, true)});
        QVERIFY(f.Read());
        // The table is cleared unless the case expects the original rows to survive a refused
        // import.
        if (!rows.startsWith("0:0,10:30"))
            f.Find<QPushButton>("btbtnAlleLoeschen")->click();
        // The hook offers the file only for Open requests and gives an empty path for any other
        // kind.
        SetFileDialogHook([path](const TFileDialogRequest& request) {
            return std::optional<QString>(request.Kind == TFileDialogRequest::TKind::Open ? path : QString());
        });
        // One Ok is queued per expected box.
        for (int i = 0; i < boxes.size(); ++i) f.boxes.Push(QMessageBox::Ok);
        f.Find<QPushButton>(imperial ? "btbtnInsertFileInGal" : "btbtnInsertFile")->click();
        QCOMPARE(RowsOf(f.page.Chart()), rows);
        QStringList shown;
        // Only the part of each log entry before " after " is compared.
        for (const QString& entry : f.log) shown << entry.section(" after ", 0, 0);
        QCOMPARE(shown, boxes);
    }

    // Inches and gallons are offered where a technician may meet them.
    void imperialImportByLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("offered");
        QTest::newRow("English") << TamoLanguage::English << true;
        QTest::newRow("Spanish") << TamoLanguage::Spanish << true;
        QTest::newRow("German") << TamoLanguage::German << false;
        QTest::newRow("Chinese") << TamoLanguage::Chinese << false;
    }
    void imperialImportByLanguage() {
        QFETCH(int, language);
        QFETCH(bool, offered);
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(10, true)});
        QVERIFY(f.Read());
        // The language is switched after the read, and the imperial import button follows it.
        TdtmdlLanguage::SetActiveLanguage(language);
        QCOMPARE(f.Find("btbtnInsertFileInGal")->isEnabled(), offered);
    }

    void saveToFileAndBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath("saved.txt");
        // The hook answers every request with the same path, so the saved file is also the one
        // imported again.
        SetFileDialogHook([path](const TFileDialogRequest&) { return std::optional<QString>(path); });
        // The table is in m³, so saved volumes carry one decimal ("3.0"); the C locale makes the
        // separator a point.
        TPeiltabFixture f(4.26, {1, 2, 1, UnitRows(30, false)});
        QVERIFY(f.Read());
        f.Find<QPushButton>("btbtnSaveToFile")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(saved.startsWith("0\t0\r\n10\t3.0\r\n20\t6.0\r\n"));
        QVERIFY(saved.endsWith("300\t90.0\r\n"));
        const QString before = RowsOf(f.page.Chart());
        f.Find<QPushButton>("btbtnAlleLoeschen")->click();
        f.Find<QPushButton>("btbtnInsertFile")->click();
        QCOMPARE(RowsOf(f.page.Chart()), before);
        QCOMPARE(f.log, QStringList());
    }

    void clipboardRoundTrip() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(12, true)});
        QVERIFY(f.Read());
        f.Find<QPushButton>("btbtnCopyToClipbrd")->click();
        const QString text = QApplication::clipboard()->text();
        // The copied text ends without a trailing line break.
        QVERIFY(text.startsWith("0\t0\r\n10\t30\r\n"));
        QVERIFY(text.endsWith("110\t330"));
        const QString before = RowsOf(f.page.Chart());
        f.Find<QPushButton>("btbtnAlleLoeschen")->click();
        QCOMPARE(f.page.Chart().RowCount(), 0);
        auto* grid = f.Find<QTableView>("strngrdPeiltab");
        grid->setFocus();
        // Pasting into the focused grid replaces the emptied table with the clipboard rows.
        QTest::keySequence(grid, QKeySequence::Paste);
        QCOMPARE(RowsOf(f.page.Chart()), before);
    }

    // The plot rings a row against the order of the table as soon as it is typed, and lets go of it
    // when it is deleted.
    void plotFollowsEdits() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(12, true)});
        QVERIFY(f.Read());
        TTankChartPlot* plot = f.page.Plot();
        QCOMPARE(plot->MarkedRows(), std::vector<int>());
        // 55 mm lands at index 6 between 50 and 60, and its volume of 3 is out of order with its
        // neighbours.
        TypeInto(f.Find<QLineEdit>("pbnedtFuellhoehe"), "55");
        TypeInto(f.Find<QLineEdit>("pbnedtVolumen"), "3");
        f.Find<QPushButton>("btbtnEinfuegen")->click();
        QCOMPARE(plot->MarkedRows(), std::vector<int>{6});
        QCOMPARE(plot->CurrentRow(), 6);
        // Deleting the current row, the inserted one, clears the ring.
        f.Find<QPushButton>("btbtnLoeschen")->click();
        QCOMPARE(plot->MarkedRows(), std::vector<int>());
        QVERIFY(!plot->grab().isNull());
    }

    void pdfWithPlotAndTable() {
        QTemporaryDir dir;
        // 300 rows of type 2 end at 3000 mm with 9000, and both numbers must appear in the PDF.
        TPeiltabFixture f(4.26, {1, 2, 0, UnitRows(300, false)});
        QVERIFY(f.Read());
        const QString path = dir.filePath("table.pdf");
        QVERIFY(f.page.WritePdf(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        QProcess text;
        // pdftotext extracts the PDF's words so they can be searched.
        text.start("pdftotext", {"-layout", path, "-"});
        QVERIFY(text.waitForFinished());
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.contains("Tank table of tank 1"), qPrintable(words.left(200)));
        QVERIFY(words.contains("3000"));
        QVERIFY(words.contains("9000"));
        // WritePdf returns false when the target folder does not exist.
        QVERIFY(!f.page.WritePdf(dir.filePath("missing/folder/table.pdf")));
    }

    // ---------------------------------------------------------------------------------------------
    // Other terminal kinds

    void otherKindsHaveNoTable() {
        TPeiltabFixture f(4.26, {1, 1, 0, UnitRows(12, true)});
        // For this terminal kind Read sends no line but still counts as a finished transfer.
        f.page.SetTerminalKind(ProbeInterstitial);
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines, Lines());
        QCOMPARE(f.done, 1);
        for (const char* name : {"pbnedtFuellhoehe", "btbtnKopieren", "btbtnInsertFile",
                                 "pbnedtKompTemperatur", "strngrdPeiltab", "cmbx_TableType"})
            QVERIFY2(!f.Find(name)->isEnabled(), name);
        // Choosing a tank number is refused with an exception for this kind.
        QVERIFY_THROWS_EXCEPTION(Exception, f.page.SetTankNumber(17));
    }

private:
    // Owned by the test object through its parent, so it lives for the whole run.
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFramePeiltabellen)
#include "tst_FramePeiltabellen.moc"
