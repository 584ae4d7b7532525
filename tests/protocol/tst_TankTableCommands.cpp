/*
 * Tests the tank-table commands of the protocol engine: the lines it sends, how it takes answers
 * back, and which calls it refuses. Three case tables (reads, writes and argument checks) go to
 * the shared ProtocolCases runners. The other slots each build their own TProtocolFixture.
 * MakeLarge switches a tank to the large table before a case, which lifts the row limit from 128
 * to 2200 in these tests. BlockText builds block lines the way the control unit does, so tests can
 * compare sent requests and feed in both sound and broken answers.
 */
#include <QtTest>
#include <cmath>

#include "ProtocolFixture.h"
#include "StringTools.h"
#include "TableCrc.h"

namespace {

using P = TProtocolProbe;
using StringTools::PadLeft;

// Sets the software version and the table type of the tank in the probe's image. With both set,
// TableRowLimit reports 2200 rows, while an untouched tank refuses row 129. Call it before the
// command under test, since refusals happen at the moment of the call.
void MakeLarge(P& p, int tank) {
    p.SetSoftwareVersion(4.26);
    p.Image().TankTableType[tank] = 2;
}

// A block line as the control unit builds it: header, volume fields, then the checksum over all of it.
QByteArray BlockText(const QString& head, int tank, int firstRow, const QStringList& volumeFields,
                     int crcDelta = 0) {
    // Tank is padded to 2 places, first row to 4 and field count to 2. For tank 3, row 1 and 25
    // fields this gives "PT 3ZV=   1=25=", 15 characters.
    QString text = head + PadLeft(QString::number(tank), 2) + "ZV=" + PadLeft(QString::number(firstRow), 4) +
                   "=" + PadLeft(QString::number(volumeFields.size()), 2) + "=";
    // Each volume takes eight places plus a separator, so 9 characters per row.
    for (const QString& v : volumeFields) text += PadLeft(v, 8) + "=";
    // The checksum covers everything before it, separators included. crcDelta is added afterwards,
    // so a test can make a checksum that is wrong by a known amount. The sum is padded to five
    // places.
    text += PadLeft(QString::number(TableCrc(text.toLatin1()) + crcDelta), 5);
    return text.toLatin1();
}

QStringList Fields(const QList<int>& volumes) {
    QStringList out;
    for (int v : volumes) out << QString::number(v);
    return out;
}

// The block line in the form a read expects back, with "RT" in front.
QByteArray BlockAnswer(int tank, int firstRow, const QList<int>& volumes, int crcDelta = 0) {
    return BlockText("RT", tank, firstRow, Fields(volumes), crcDelta);
}

// Each row holds the case name, the call, the line it must send and a good answer. Then come a
// getter with the value it must return, and two flawed answers: the first differs in the echoed
// command or row, the second in the value field.
const std::vector<TReadCase>& Reads() {
    static const std::vector<TReadCase> rows = {
        {"RT_ZT", [](P& p) { p.ReadTankTableType(1); }, "RT 1ZT", "RT 1ZT=2",
         [](const P& p) { return QVariant(p.TankTableType(1)); }, QVariant(2), "RT 1ZP=2", "RT 1ZT=22"},
        {"RT_P small table", [](P& p) { p.ReadTankTableSize(1); }, "RT 1P", "RT 1P=128",
         [](const P& p) { return QVariant(p.TankTableSize(1)); }, QVariant(128), "RT 1ZP=128", "RT 1P=0128"},
        {"RT_ZP large table",
         [](P& p) {
             // On a large table the size is read with ZP instead of P, and the answer carries four
             // digits.
             MakeLarge(p, 1);
             p.ReadTankTableSize(1);
         },
         "RT 1ZP", "RT 1ZP=2200", [](const P& p) { return QVariant(p.TankTableSize(1)); }, QVariant(2200),
         "RT 1P=2200", "RT 1ZP=220"},
        {"RT_W", [](P& p) { p.ReadVolumeUnits(2); }, "RT 2W", "RT 2W=  1",
         [](const P& p) { return QVariant(p.VolumeUnits(2)); }, QVariant(1), "RT 2V=  1", "RT 2W=1"},
        {"RT_ZC", [](P& p) { p.ReadTankTableChecksum(3); }, "RT 3ZC", "RT 3ZC=16686",
         [](const P& p) { return QVariant(p.TankTableChecksum(3)); }, QVariant(16686), "RT 3ZT=16686",
         "RT 3ZC=1668"},
        {"RT_L", [](P& p) { p.ReadTankTableLevel(4, 12); }, "RT 4L 12", "RT 4L 12=1200",
         [](const P& p) { return QVariant(p.TankTableLevel(4, 12)); }, QVariant(1200.0), "RT 4L 13=1200",
         "RT 4L 12=120"},
        {"RT_La", [](P& p) { p.ReadTankTableLevelFine(4, 128); }, "RT 4La128", "RT 4La128=12000",
         [](const P& p) { return QVariant(p.TankTableLevel(4, 128)); }, QVariant(12000.0), "RT 4L128=12000",
         "RT 4La128=1200"},
        {"RT_V", [](P& p) { p.ReadTankTableVolume(4, 1); }, "RT 4V  1", "RT 4V  1=00012345",
         [](const P& p) { return QVariant(p.TankTableVolume(4, 1)); }, QVariant(12345.0), "RT 4V 1=00012345",
         "RT 4V  1=-0012345"},
        {"RT_V large table row 500",
         [](P& p) {
             // Row 500 exists only on a large table; the three row places are filled with no
             // blank, as in "V500" against "V  1".
             MakeLarge(p, 4);
             p.ReadTankTableVolume(4, 500);
         },
         "RT 4V500", "RT 4V500=99999999", [](const P& p) { return QVariant(p.TankTableVolume(4, 500)); },
         QVariant(99999999.0), "RT 4V501=99999999", "RT 4V500=9999999"},
    };
    return rows;
}

// Each row holds the name, the call and the line the write must send. Then come the read that
// checks it back, an answer that agrees with the write and one that does not.
const std::vector<TWriteCase>& Writes() {
    static const std::vector<TWriteCase> rows = {
        {"PT_ZT", [](P& p) { p.WriteTankTableType(1, 2); }, "PT 1ZT=2", "RT 1ZT", "RT 1ZT=2", "RT 1ZT=1"},
        {"PT_P", [](P& p) { p.WriteTankTableSize(1, 40); }, "PT 1P= 40", "RT 1P", "RT 1P= 40", "RT 1P= 41"},
        {"PT_P no table", [](P& p) { p.WriteTankTableSize(1, 0); }, "PT 1P=  0", "RT 1P", "RT 1P=  0",
         "RT 1P= 10"},
        {"PT_P smallest", [](P& p) { p.WriteTankTableSize(1, 10); }, "PT 1P= 10", "RT 1P", "RT 1P= 10",
         "RT 1P=  0"},
        {"PT_ZP large table",
         [](P& p) {
             // Large tables take their size through ZP with four digits; 2200 is the largest size
             // accepted here.
             MakeLarge(p, 1);
             p.WriteTankTableSize(1, 2200);
         },
         "PT 1ZP=2200", "RT 1ZP", "RT 1ZP=2200", "RT 1ZP=2199"},
        {"PT_W", [](P& p) { p.WriteVolumeUnits(2, 1); }, "PT 2W=  1", "RT 2W", "RT 2W=  1", "RT 2W=  0"},
        {"PT_L", [](P& p) { p.WriteTankTableLevel(4, 12, 1200); }, "PT 4L 12=1200", "RT 4L 12",
         "RT 4L 12=1200", "RT 4L 12=1201"},
        {"PT_La row 129 of a large table",
         [](P& p) {
             // Row 129 lies past a small table, so the tank is made large before the fine La
             // write.
             MakeLarge(p, 4);
             p.WriteTankTableLevelFine(4, 129, 12900);
         },
         "PT 4La129=12900", "RT 4La129", "RT 4La129=12900", "RT 4La129=12901"},
        {"PT_V", [](P& p) { p.WriteTankTableVolume(4, 1, 12345); }, "PT 4V  1=   12345", "RT 4V  1",
         "RT 4V  1=00012345", "RT 4V  1=00012346"},
    };
    return rows;
}

// A bad tank number, 0 or 17 here, names the command and "TankNum" in the message; range errors
// give just "Illegal Parameter".
const std::vector<TArgumentCase>& Arguments() {
    static const QString ip = QStringLiteral("Illegal Parameter");
    static const std::vector<TArgumentCase> rows = {
        {"RT_ZT tank 0", [](P& p) { p.ReadTankTableType(0); }, "RT_ZT: Illegal Parameter - TankNum"},
        {"RT_P tank 17", [](P& p) { p.ReadTankTableSize(17); }, "RT_P: Illegal Parameter - TankNum"},
        {"RT_L row 0", [](P& p) { p.ReadTankTableLevel(1, 0); }, ip},
        {"RT_L row 129 small", [](P& p) { p.ReadTankTableLevel(1, 129); }, ip},
        {"RT_L row 1000 large",
         [](P& p) {
             // Coarse L rows stay limited even on a large table: both row 1000 here and row 129 in
             // the next case are refused.
             MakeLarge(p, 1);
             p.ReadTankTableLevel(1, 1000);
         },
         ip},
        {"PT_L row 129 large",
         [](P& p) {
             MakeLarge(p, 1);
             p.WriteTankTableLevel(1, 129, 1);
         },
         ip},
        {"PT_L level 10000", [](P& p) { p.WriteTankTableLevel(1, 1, 10000); }, ip},
        {"RT_La row 129", [](P& p) { p.ReadTankTableLevelFine(1, 129); }, ip},
        {"PT_La level 65536", [](P& p) { p.WriteTankTableLevelFine(1, 1, 65536); }, ip},
        {"PT_La row 129 small", [](P& p) { p.WriteTankTableLevelFine(1, 129, 1); }, ip},
        {"RT_V row 129 small", [](P& p) { p.ReadTankTableVolume(1, 129); }, ip},
        {"PT_V 1000000", [](P& p) { p.WriteTankTableVolume(1, 1, 1000000); }, ip},
        {"PT_V negative", [](P& p) { p.WriteTankTableVolume(1, 1, -1); }, ip},
        {"PT_W 2", [](P& p) { p.WriteVolumeUnits(1, 2); }, ip},
        {"RT_ZV 26 rows", [](P& p) { p.ReadTankTableBlock(1, 1, 26); }, ip},
        {"RT_ZV row 0", [](P& p) { p.ReadTankTableBlock(1, 0, 1); }, ip},
        {"RT_ZV 0 rows", [](P& p) { p.ReadTankTableBlock(1, 1, 0); }, ip},
        {"RT_ZV rows past the end", [](P& p) { p.ReadTankTableBlock(1, 120, 10); }, ip},
        {"RT_ZV row 129 small", [](P& p) { p.ReadTankTableBlock(1, 129, 1); }, ip},
        {"RT_ZV row 2201 large",
         [](P& p) {
             // Row 2201 is one past the large limit of 2200.
             MakeLarge(p, 1);
             p.ReadTankTableBlock(1, 2201, 1);
         },
         ip},
        {"PTZV tank 17", [](P& p) { p.WriteTankTableBlock(17, {}); }, "PTZV: Illegal Parameter - TankNum"},
        {"PTZV 51 rows",
         [](P& p) {
             // Block writes accept 50 rows (the write at the end of blockAtTheEndOfALargeTable
             // passes), so 51 is refused. Block reads stop at 25, as the RT_ZV cases show.
             TTankTableBlock b;
             b.FirstRow = 1;
             b.Count = 51;
             p.WriteTankTableBlock(1, b);
         },
         ip},
        {"PTZV no rows",
         [](P& p) {
             // With Count left at its default, the write is refused.
             TTankTableBlock b;
             b.FirstRow = 1;
             p.WriteTankTableBlock(1, b);
         },
         ip},
        {"PTZV last row beyond 2200",
         [](P& p) {
             // 2152 + 50 - 1 = 2201, one row past the end. Starting at 2151 fits.
             MakeLarge(p, 1);
             TTankTableBlock b;
             b.FirstRow = 2152;
             b.Count = 50;
             p.WriteTankTableBlock(1, b);
         },
         ip},
        {"PTZV volume too wide",
         [](P& p) {
             TTankTableBlock b;
             b.FirstRow = 1;
             b.Count = 2;
             // Nine digits cannot fit the eight-place volume field. Only the second row is bad,
             // yet the whole block is refused.
             b.Rows[1].Volume = 123456789;
             p.WriteTankTableBlock(1, b);
         },
         ip},
        {"PTZV volume not a number",
         [](P& p) {
             TTankTableBlock b;
             b.FirstRow = 1;
             b.Count = 1;
             // A NaN volume is refused like an out-of-range one.
             b.Rows[0].Volume = std::nan("");
             p.WriteTankTableBlock(1, b);
         },
         ip},
    };
    return rows;
}

}  // namespace

class TstTankTableCommands : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot fills QtTest's row table from its case list; the matching test slot runs the
    // current row with the read, write or argument check.
    void reads_data() { ProtocolCases::AddRows(Reads()); }
    void reads() { ProtocolCases::RunRow(Reads(), ProtocolCases::CheckRead); }

    void writes_data() { ProtocolCases::AddRows(Writes()); }
    void writes() { ProtocolCases::RunRow(Writes(), ProtocolCases::CheckWrite); }

    void argumentChecks_data() { ProtocolCases::AddRows(Arguments()); }
    void argumentChecks() { ProtocolCases::RunRow(Arguments(), ProtocolCases::CheckArgument); }

    void crcCheckValues() {
        // The nine digits "123456789" must give 0x2189, and passing 1 as the second argument must
        // change the result.
        QCOMPARE(TableCrc(QByteArray("123456789")), quint16(0x2189));
        QCOMPARE(TableCrc(QByteArray()), quint16(0));
        QVERIFY(TableCrc(QByteArray("123456789"), 1) != 0x2189);
        QCOMPARE(TableVolumeChecksum({0.0, 1000.0}), quint16(0x412E));
        // Volumes are rounded half to even before they are taken as bytes.
        QCOMPARE(TableVolumeChecksum({0.0, 999.5}), TableVolumeChecksum({0.0, 1000.0}));
        QCOMPARE(TableVolumeChecksum({0.0, 1000.5}), TableVolumeChecksum({0.0, 1000.0}));
        // 1000.6 rounds to 1001, so this sum must differ; 999.5 and 1000.5 above both land on the
        // even 1000.
        QVERIFY(TableVolumeChecksum({0.0, 1000.6}) != TableVolumeChecksum({0.0, 1000.0}));
    }

    // Size and type refusals fail at once through OnRequestFailed and send nothing.
    void sizeAndTypeRefusals_data() {
        // which picks the call: 0 writes a size on a small table, 1 a size on a large one, 2 a
        // type, and 3 a type while the tank already has a table. Refused sizes report 106 and
        // refused types 107.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("size 5") << 0 << 5 << 106;
        QTest::newRow("size 129 small") << 0 << 129 << 106;
        QTest::newRow("size -1") << 0 << -1 << 106;
        QTest::newRow("size 2201 large") << 1 << 2201 << 106;
        QTest::newRow("type 3") << 2 << 3 << 107;
        QTest::newRow("type -1") << 2 << -1 << 107;
        QTest::newRow("type while the tank has a table") << 3 << 1 << 107;
    }
    void sizeAndTypeRefusals() {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(int, code);
        TProtocolFixture f;
        if (which == 1)
            MakeLarge(f.engine, 1);
        if (which == 3)
            f.engine.Image().TankTableSize[1] = 40;
        if (which <= 1)
            f.engine.WriteTankTableSize(1, value);
        else
            f.engine.WriteTankTableType(1, value);
        // The refusal shows up as one failure, writes nothing to the port and leaves the engine
        // idle.
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), code);
        QVERIFY(f.port.Written.isEmpty());
        QVERIFY(f.engine.IsIdle());
    }

    void checkTableSize() {
        TProtocolFixture f;
        QVERIFY(f.engine.CheckTableSize(1, 128));
        QCOMPARE(f.failed, 0);
        // Nine rows is below the smallest size. CheckTableSize returns false and also reports 106
        // as a failure; a valid size reports nothing.
        QVERIFY(!f.engine.CheckTableSize(1, 9));
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 106);
    }

    // A refusal must not be mistaken for the outcome of the exchange that is still running.
    void refusalWhileBusyRaises() {
        TProtocolFixture f;
        f.engine.ReadTankTableType(1);
        // While the type read waits for its answer, the refused write throws instead of calling
        // the failure handler. The pending read still completes with the next answer.
        QVERIFY_THROWS_EXCEPTION(EWriteBeforeAnswerException, f.engine.WriteTankTableSize(1, 5));
        QCOMPARE(f.failed, 0);
        f.Answer("RT 1ZT=1");
        QCOMPARE(f.done, 1);
    }

    void fullBlockWriteAndReadBack() {
        TProtocolFixture f;
        MakeLarge(f.engine, 3);
        TTankTableBlock block;
        block.FirstRow = 1;
        block.Count = 25;
        QList<int> volumes;
        for (int i = 0; i < block.Count; ++i) {
            volumes << (i + 1) * 1234;
            // Row i+1 gets level (i+1)*10 and volume (i+1)*1234, so row 25 holds 250.0 and 30850.
            block.Rows[size_t(i)] = {(i + 1) * 10.0, double(volumes.last())};
        }
        f.engine.WriteTankTableBlock(3, block);
        QCOMPARE(f.engine.LastCommandName(), QString("PTZV"));
        QCOMPARE(f.LastLine(), BlockText("PT", 3, 1, Fields(volumes)));
        // That is 7 for "PT 3ZV=", 8 for "   1=25=", 9 per volume and 5 for the checksum: 245
        // characters in all.
        QCOMPARE(f.LastLine().size(), 7 + 8 + 25 * 9 + 5);
        f.Answer("OK");
        QCOMPARE(f.done, 1);

        const QString head = "RT 3ZV=   1=25=";
        f.engine.ReadTankTableBlock(3, 1, 25);
        // The read request also carries a checksum over its own header.
        QCOMPARE(f.LastLine(), (head + PadLeft(QString::number(TableCrc(head.toLatin1())), 5)).toLatin1());
        f.Answer(BlockAnswer(3, 1, volumes));
        QCOMPARE(f.done, 2);
        const TTankTableBlock read = f.engine.TankTableBlock(3);
        QCOMPARE(read.Count, 25);
        QCOMPARE(read.FirstRow, 1);
        // Neither line carries levels, yet the test expects them back as ten times the row number.
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(read.Rows[size_t(i)].Volume, block.Rows[size_t(i)].Volume);
            QCOMPARE(read.Rows[size_t(i)].Level, block.Rows[size_t(i)].Level);
        }
    }

    void blockAtTheEndOfALargeTable() {
        TProtocolFixture f;
        MakeLarge(f.engine, 2);
        // A large tank accepts rows and sizes up to 2200 and not one more.
        QCOMPARE(f.engine.TableRowLimit(2), 2200);
        QVERIFY(f.engine.IsValidTableRow(2, 2200));
        QVERIFY(!f.engine.IsValidTableRow(2, 2201));
        QVERIFY(f.engine.IsValidTableSize(2, 2200));
        QList<int> volumes;
        for (int row = 2181; row <= 2200; ++row) volumes << row * 3;
        f.engine.ReadTankTableBlock(2, 2181, 20);
        f.Answer(BlockAnswer(2, 2181, volumes));
        QCOMPARE(f.done, 1);
        const TTankTableBlock read = f.engine.TankTableBlock(2);
        // Levels are expected as ten times the row (2181 gives 21810, 2200 gives 22000), and the
        // last volume as 2200 * 3 = 6600.
        QCOMPARE(read.Rows[0].Level, 21810.0);
        QCOMPARE(read.Rows[19].Level, 22000.0);
        QCOMPARE(read.Rows[19].Volume, 6600.0);

        // The last 50 rows fit in one write.
        TTankTableBlock last;
        last.FirstRow = 2151;
        last.Count = 50;
        f.engine.WriteTankTableBlock(2, last);
        // Rows never set are sent as a volume of 0 padded to eight places.
        QVERIFY(f.LastLine().startsWith("PT 2ZV=2151=50=       0="));
    }

    // Every flaw of a block answer is a garbled line: repeated, then 102, and the last block stays.
    void badBlockAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray good = BlockAnswer(1, 1, {100, 200});
        QTest::newRow("checksum off by one") << BlockAnswer(1, 1, {100, 200}, 1);
        QTest::newRow("wrong tank") << BlockAnswer(2, 1, {100, 200});
        // The flaws below come with a checksum that fits them, so only the layout check can catch them.
        QByteArray noEquals = BlockText("RT", 1, 1, {"100", "200"});
        // Index 23 is the '=' after the first volume: 7 header characters, 8 for "   1= 2=", then
        // 8 volume places. The checksum is then rebuilt over the altered text.
        noEquals[7 + 9 + 7] = '-';
        const QString crcField = PadLeft(QString::number(TableCrc(noEquals.left(noEquals.size() - 5))), 5);
        noEquals = noEquals.left(noEquals.size() - 5) + crcField.toLatin1();
        QTest::newRow("separator missing") << noEquals;
        QTest::newRow("letter in volume") << BlockText("RT", 1, 1, {"100", "2x0"});
        QTest::newRow("negative volume") << BlockText("RT", 1, 1, {"100", "-200"});
        // The header claims no rows, and the five trailing digits are not computed from the text.
        QTest::newRow("count 0") << QByteArray("RT 1ZV=   1= 0=   12345");
        // Cutting nine characters drops the checksum and the "200=" of the last field, leaving
        // five blanks at the end.
        QTest::newRow("cut short") << good.left(good.size() - 9);
        // A header for one row, with neither a volume field nor a checksum.
        QTest::newRow("too short for anything") << QByteArray("RT 1ZV=   1= 1=");
    }
    void badBlockAnswers() {
        QFETCH(QByteArray, answer);
        TProtocolFixture f;
        // A one-row block with volume 7 is read first, so the test can show that the failed read
        // leaves it in place.
        f.engine.ReadTankTableBlock(1, 1, 1);
        f.Answer(BlockAnswer(1, 1, {7}));
        f.engine.ReadTankTableBlock(1, 1, 2);
        f.AnswerUntilIdle(answer);
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 102);
        // One line comes from the first read, plus one for each try of the failing read.
        QCOMPARE(f.Lines().size(), 1 + TTermCharProtokoll::kDefaultTries);
        QCOMPARE(f.engine.TankTableBlock(1).Count, 1);
        QCOMPARE(f.engine.TankTableBlock(1).Rows[0].Volume, 7.0);
    }

    // A sound block of other rows than those asked for is a wrong value: repeated, then 103, and
    // nothing of it lands.
    void blocksThatDoNotFitTheRequest_data() {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("other first row") << 1 << 2 << BlockAnswer(1, 3, {100, 200});
        QTest::newRow("fewer rows") << 1 << 2 << BlockAnswer(1, 1, {100});
        QTest::newRow("more rows") << 1 << 2 << BlockAnswer(1, 1, {100, 200, 300});
        // Rows 128 and 129 of a 128-row table: the answer is sound as text but reaches past the
        // end.
        QTest::newRow("last rows of the table, shifted past its end")
            << 127 << 2 << BlockAnswer(1, 128, {1, 2});
        QTest::newRow("first row beyond the table") << 1 << 1 << BlockAnswer(1, 129, {100});
    }
    void blocksThatDoNotFitTheRequest() {
        QFETCH(int, firstRow);
        QFETCH(int, count);
        QFETCH(QByteArray, answer);
        TProtocolFixture f;
        f.engine.ReadTankTableBlock(1, 1, 1);
        f.Answer(BlockAnswer(1, 1, {7}));
        f.engine.ReadTankTableBlock(1, firstRow, count);
        f.AnswerUntilIdle(answer);
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 103);
        QCOMPARE(f.Lines().size(), 1 + TTermCharProtokoll::kDefaultTries);
        QCOMPARE(f.engine.TankTableBlock(1).FirstRow, 1);
        QCOMPARE(f.engine.TankTableBlock(1).Rows[0].Volume, 7.0);
    }

    // The same on a large table: a block that would reach row 2249 of a 2200-row image.
    void largeTableBlockPastItsEnd() {
        TProtocolFixture f;
        MakeLarge(f.engine, 2);
        QList<int> volumes;
        for (int row = 0; row < 25; ++row) volumes << row;
        f.engine.ReadTankTableBlock(2, 2176, 25);
        // The request covers rows 2176 to 2200. The answer starts at 2200 and would run 24 rows
        // past the limit.
        f.AnswerUntilIdle(BlockAnswer(2, 2200, volumes));
        QCOMPARE(f.failed, 1);
        QCOMPARE(f.engine.LastError(), 103);
        // No block was read before, so the stored count stays 0.
        QCOMPARE(f.engine.TankTableBlock(2).Count, 0);
    }
};

QTEST_GUILESS_MAIN(TstTankTableCommands)
#include "tst_TankTableCommands.moc"
