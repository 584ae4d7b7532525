/*
 * Checks the I/O-box and event commands with the same three row tables, Reads, Writes and
 * Arguments. Each table is a function-local static vector that ProtocolCases::AddRows lists in a
 * _data slot and ProtocolCases::RunRow checks with CheckRead, CheckWrite or CheckArgument.
 * InputText and EventText flatten the configuration structs to text with blanks between fields, so
 * one comparison covers every field. Two hand-written slots drive a TProtocolFixture directly.
 * They show that reading an event's configuration keeps its separately read activation flag, and
 * that a rejected input-configuration answer keeps the image's earlier contents.
 */
#include <QtTest>

#include "ProtocolFixture.h"

namespace {

using P = TProtocolProbe;

// Field order: source type, source devices, triggers, active condition.
QString InputText(const TInputConfig& c) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(c.SourceType)
        .arg(c.SourceDevices)
        .arg(c.Triggers)
        .arg(c.ActiveCondition);
}

// Active comes first, although the REV answer does not carry it.
QString EventText(const TEventConfig& c) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(c.Active)
        .arg(c.SourceType)
        .arg(c.SourceDevices)
        .arg(c.Triggers)
        .arg(c.TargetBox)
        .arg(c.TargetOutput);
}

// The requests encode the box number and the type letter: ReadIOBoxSerialNo(1, 1) sends "RT 1FO"
// and (8, 0) sends "RT 8FI". Serial answers have nine characters, so "001234567" gives 1234567 and
// the seven-character "1234567" is a bad answer. Input and output states have five digits, so
// "00255" gives 255. The REV row expects "0 1 3 16383 8 255": its five answer fields start at the
// source type, and Active stays 0.
const std::vector<TReadCase>& Reads() {
    static const std::vector<TReadCase> rows = {
        {"RT_FIO output box", [](P& p) { p.ReadIOBoxSerialNo(1, 1); }, "RT 1FO", "RT 1FO=001234567",
         [](const P& p) { return QVariant(p.IOBoxSerialNo(1, 1)); }, QVariant(1234567), "RT 1FI=001234567",
         "RT 1FO=1234567"},
        {"RT_FIO input box", [](P& p) { p.ReadIOBoxSerialNo(8, 0); }, "RT 8FI", "RT 8FI=        7",
         [](const P& p) { return QVariant(p.IOBoxSerialNo(8, 0)); }, QVariant(7), "RT 8FO=        7",
         "RT 8FI=       -7"},
        {"RT_TO", [](P& p) { p.ReadOutputBoxTimeout(2); }, "RT 2TO", "RT 2TO=240",
         [](const P& p) { return QVariant(p.OutputBoxTimeout(2)); }, QVariant(240), "RT 2OO=240",
         "RT 2TO=24"},
        {"RT_OO", [](P& p) { p.ReadOutputBoxOptions(3); }, "RT 3OO", "RT 3OO=  6",
         [](const P& p) { return QVariant(p.OutputBoxOptions(3)); }, QVariant(6), "RT 3TO=  6", "RT 3OO= 6 "},
        {"RT_IN", [](P& p) { p.ReadInputConfig(4, 8); }, "RT 4IN 8", "RT 4IN 8= 10=65535=16383=1",
         [](const P& p) { return QVariant(InputText(p.InputConfig(4, 8))); }, QVariant("10 65535 16383 1"),
         "RT 4IN 7= 10=65535=16383=1", "RT 4IN 8= 10=65535=16383=12"},
        {"RIN", [](P& p) { p.ReadInputStates(5); }, "RIN 5", "RIN 5=00255",
         [](const P& p) { return QVariant(p.InputStates(5)); }, QVariant(255), "ROUT 5=00255", "RIN 5=255"},
        {"ROUT", [](P& p) { p.ReadOutputStates(6); }, "ROUT 6", "ROUT 6=00015",
         [](const P& p) { return QVariant(p.OutputStates(6)); }, QVariant(15), "RIN 6=00015", "ROUT 6=0001x"},
        {"SI", [](P& p) { p.ReadInputBoxStatus(7); }, "SI 7", "SI 7=12",
         [](const P& p) { return QVariant(p.InputBoxStatus(7)); }, QVariant(12), "SO 7=12", "SI 7=1"},
        {"SO", [](P& p) { p.ReadOutputBoxStatus(8); }, "SO 8", "SO 8=99",
         [](const P& p) { return QVariant(p.OutputBoxStatus(8)); }, QVariant(99), "SI 8=99", "SO 8=999"},
        {"ROM", [](P& p) { p.ReadOutputModes(); }, "ROM", "ROM=65535",
         [](const P& p) { return QVariant(p.OutputModes()); }, QVariant(65535), "POM=65535", "ROM=6553"},
        {"REM", [](P& p) { p.ReadEventSetting(); }, "REM", "REM=  3",
         [](const P& p) { return QVariant(p.EventSetting()); }, QVariant(3), "REA=  3", "REM=3"},
        {"REA", [](P& p) { p.ReadEventActive(64); }, "REA 64", "REA 64=1",
         [](const P& p) { return QVariant(p.EventConfig(64).Active); }, QVariant(1), "REA 63=1", "REA 64=11"},
        {"REV event 0", [](P& p) { p.ReadEventConfig(0); }, "REV  0", "REV  0=  1=00003=16383=  8=255",
         [](const P& p) { return QVariant(EventText(p.EventConfig(0))); }, QVariant("0 1 3 16383 8 255"),
         "REA  0=  1=00003=16383=  8=255", "REV  0=  1=00003-16383=  8=255"},
    };
    // Same static vector on every call, so both slots see identical rows.
    return rows;
}

// Sent values are right-aligned with blanks, while read-backs confirm with zero-padded fields.
// PT_FIO sends "  1234567" and accepts "001234567"; PT_IN sends "  257" and accepts "00257".
const std::vector<TWriteCase>& Writes() {
    static const std::vector<TWriteCase> rows = {
        {"PT_FIO", [](P& p) { p.WriteIOBoxSerialNo(1, 1, 1234567); }, "PT 1FO=  1234567", "RT 1FO",
         "RT 1FO=001234567", "RT 1FO=001234568", 4.07},
        {"PT_TO", [](P& p) { p.WriteOutputBoxTimeout(3, 240); }, "PT 3TO=240", "RT 3TO", "RT 3TO=240",
         "RT 3TO=239"},
        {"PT_OO", [](P& p) { p.WriteOutputBoxOptions(3, 6); }, "PT 3OO=  6", "RT 3OO", "RT 3OO=  6",
         "RT 3OO=  4"},
        {"PT_IN",
         [](P& p) {
             // {9, 257, 8, 1} is source type, devices, triggers and condition, sent as "  9=  257=
             // 8=1".
             p.WriteInputConfig(2, 3, {9, 257, 8, 1});
         },
         "PT 2IN 3=  9=  257=    8=1", "RT 2IN 3", "RT 2IN 3=  9=00257=00008=1",
         "RT 2IN 3=  9=00257=00008=0"},
        {"POM", [](P& p) { p.WriteOutputModes(65535); }, "POM=65535", "ROM", "ROM=65535", "ROM=65534"},
        {"PEA", [](P& p) { p.WriteEventActive(1, 1); }, "PEA  1=1", "REA  1", "REA  1=1", "REA  1=0"},
        {"PEV event 0",
         [](P& p) {
             // {1, 1, 2, 3, 4, 5} starts with Active 1, which is not in the sent line. The five
             // sent fields start at the source type, 1.
             p.WriteEventConfig(0, {1, 1, 2, 3, 4, 5});
         },
         "PEV  0=  1=    2=    3=  4=  5", "REV  0", "REV  0=  1=00002=00003=  4=  5",
         "REV  0=  1=00002=00003=  4=  6"},
    };
    return rows;
}

// Bounds shown by these rows and the others: boxes 1 to 8, types 0 and 1, a timeout of 241
// refused, options of 256 refused, inputs 1 to 8, a source of 11 refused, devices of 65536
// refused, triggers of 16384 refused, and condition 0 or 1. REA and PEA refuse events 0 and 65,
// while REV reads event 0. The messages for RIN and ROUT are prefixed "RTINCS" and "RTOPCS".
const std::vector<TArgumentCase>& Arguments() {
    static const QString ip = QStringLiteral("Illegal Parameter");
    static const std::vector<TArgumentCase> rows = {
        {"RT_FIO type 2", [](P& p) { p.ReadIOBoxSerialNo(1, 2); }, "RT_FIO: Illegal Parameter - IOBoxType"},
        {"RT_FIO box 9", [](P& p) { p.ReadIOBoxSerialNo(9, 0); }, "RT_FIO: Illegal Parameter - IOBoxNum"},
        {"PT_FIO 2000000 from 4.07", [](P& p) { p.WriteIOBoxSerialNo(1, 0, 2000000); }, ip, 4.07},
        {"PT_FIO box 0", [](P& p) { p.WriteIOBoxSerialNo(0, 0, 1); }, ip},
        {"PT_FIO type -1", [](P& p) { p.WriteIOBoxSerialNo(1, -1, 1); }, ip},
        {"RT_TO box 0", [](P& p) { p.ReadOutputBoxTimeout(0); }, "RT_TO: Illegal Parameter - IOBoxNum"},
        {"PT_TO 241", [](P& p) { p.WriteOutputBoxTimeout(3, 241); }, ip},
        {"PT_TO box 9", [](P& p) { p.WriteOutputBoxTimeout(9, 1); }, ip},
        {"PT_OO 256", [](P& p) { p.WriteOutputBoxOptions(3, 256); }, ip},
        {"RT_IN input 9", [](P& p) { p.ReadInputConfig(1, 9); }, ip},
        {"RT_IN box 9", [](P& p) { p.ReadInputConfig(9, 1); }, "RT_IN: Illegal Parameter - IOBoxNum"},
        {"PT_IN triggers 16384",
         [](P& p) {
             p.WriteInputConfig(1, 1, {1, 1, 16384, 0});
         },
         ip},
        {"PT_IN source 11",
         [](P& p) {
             p.WriteInputConfig(1, 1, {11, 1, 1, 0});
         },
         ip},
        {"PT_IN devices 65536",
         [](P& p) {
             p.WriteInputConfig(1, 1, {1, 65536, 1, 0});
         },
         ip},
        {"PT_IN condition 2",
         [](P& p) {
             p.WriteInputConfig(1, 1, {1, 1, 1, 2});
         },
         ip},
        {"PT_IN input 0",
         [](P& p) {
             p.WriteInputConfig(1, 0, {1, 1, 1, 0});
         },
         ip},
        {"RIN box 9", [](P& p) { p.ReadInputStates(9); }, "RTINCS: Illegal Parameter - IOBoxNum"},
        {"ROUT box 0", [](P& p) { p.ReadOutputStates(0); }, "RTOPCS: Illegal Parameter - IOBoxNum"},
        {"POM 65536", [](P& p) { p.WriteOutputModes(65536); }, ip},
        {"REA 0", [](P& p) { p.ReadEventActive(0); }, ip},
        {"REA 65", [](P& p) { p.ReadEventActive(65); }, ip},
        {"PEA event 0", [](P& p) { p.WriteEventActive(0, 1); }, ip},
        {"PEA active 2", [](P& p) { p.WriteEventActive(1, 2); }, ip},
        {"REV 65", [](P& p) { p.ReadEventConfig(65); }, ip},
        {"PEV event 65", [](P& p) { p.WriteEventConfig(65, {}); }, ip},
        {"PEV target box 9",
         [](P& p) {
             p.WriteEventConfig(1, {0, 1, 1, 1, 9, 1});
         },
         ip},
        {"PEV target output 256",
         [](P& p) {
             p.WriteEventConfig(1, {0, 1, 1, 1, 1, 256});
         },
         ip},
    };
    // Same static vector on every call.
    return rows;
}

}  // namespace

class TstIOBoxCommands : public QObject {
    Q_OBJECT

private slots:
    void reads_data() { ProtocolCases::AddRows(Reads()); }
    void reads() { ProtocolCases::RunRow(Reads(), ProtocolCases::CheckRead); }

    void writes_data() { ProtocolCases::AddRows(Writes()); }
    void writes() { ProtocolCases::RunRow(Writes(), ProtocolCases::CheckWrite); }

    void argumentChecks_data() { ProtocolCases::AddRows(Arguments()); }
    void argumentChecks() { ProtocolCases::RunRow(Arguments(), ProtocolCases::CheckArgument); }

    // The event's activation is a setting of its own: the configuration read neither changes nor
    // compares it.
    void eventConfigLeavesActivationAlone() {
        // REA sets Active to 1. The written configuration carries 0 in that field, and done at 2
        // counts the REA exchange and the write with its read-back. The final text still starts
        // with 1.
        TProtocolFixture f;
        f.engine.ReadEventActive(5);
        f.Answer("REA  5=1");
        f.engine.WriteEventConfig(5, {0, 2, 3, 4, 1, 7});
        f.Answer("OK");
        f.Answer("REV  5=  2=00003=00004=  1=  7");
        QCOMPARE(f.done, 2);
        QCOMPARE(EventText(f.engine.EventConfig(5)), QString("1 2 3 4 1 7"));
    }

    // Blanks stand for leading zeros. The separators are checked at the first and third positions.
    // A negative field or a missing last digit gives code 103.
    void inputConfigLayouts_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("blanks for zeros") << QByteArray("  0=    0=    0=0") << 0;
        QTest::newRow("first separator") << QByteArray("  0-    0=    0=0") << 103;
        QTest::newRow("third separator") << QByteArray("  0=    0=    0 0") << 103;
        QTest::newRow("negative") << QByteArray(" -1=    0=    0=0") << 103;
        QTest::newRow("short") << QByteArray("  0=    0=    0=") << 103;
    }
    void inputConfigLayouts() {
        QFETCH(QByteArray, value);
        QFETCH(int, code);
        TProtocolFixture f;
        // The preset makes kept contents visible: after a rejected answer the text stays "5 5 5
        // 1", while an accepted all-zero answer gives "0 0 0 0".
        f.engine.Image().InputConfig[1][2] = {5, 5, 5, 1};
        f.engine.ReadInputConfig(1, 2);
        f.AnswerUntilIdle("RT 1IN 2=" + value);
        QCOMPARE(f.engine.LastError(), code);
        QCOMPARE(InputText(f.engine.InputConfig(1, 2)), QString(code == 0 ? "0 0 0 0" : "5 5 5 1"));
    }
};

// Runs the slots under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TstIOBoxCommands)
#include "tst_IOBoxCommands.moc"
