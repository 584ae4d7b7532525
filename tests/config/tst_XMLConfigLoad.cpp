// Loading a configuration into the scripted unit: what each value check lets through, the order in
// which tank tables are written, the settings that restart the unit, a time-out with Retry, and the
// summary at the end.
#include <QtTest>

#include "LoadFixture.h"
#include "unitLanguageDispatcher.h"
#include "unitXMLConfigLoadSteps.h"

using Lines = QList<QByteArray>;

namespace {

// One value check: the file's body, the unit's firmware, the messages shown and the writes sent.
struct TValueCase {
    // Used as the case's name and, by the value cases, as a short statement of what the case
    // proves.
    const char* Name;
    double Firmware;
    QByteArray Body;
    // Compared after joining with " | ", so both the text and the order of the messages count; an
    // empty list means the load must show nothing at all.
    QStringList Messages;
    // Compared whole and in order with the unit's writes, so an empty list asserts that the load
    // sent no write, not merely that nothing failed.
    Lines Writes;
};

// Puts the PROBE_TERMINAL_NO before `inside`, e.g. Terminal("SLUDGE", "<SERIALNO>9</SERIALNO>")
// gives <SLUDGE><PROBE_TERMINAL_NO>3</PROBE_TERMINAL_NO><SERIALNO>9</SERIALNO></SLUDGE>; the
// default 3 is why most expected writes below begin "PT 3".
QByteArray Terminal(const QByteArray& element, const QByteArray& inside, int number = 3) {
    return "<" + element + "><PROBE_TERMINAL_NO>" + QByteArray::number(number) + "</PROBE_TERMINAL_NO>" +
           inside + "</" + element + ">";
}

// A TAMO_STICK terminal; the table cases pass 1, matching their "PT 1..." writes.
QByteArray Stick(const QByteArray& inside, int number = 3) {
    return Terminal("TAMO_STICK", inside, number);
}

// Always input box 2, which is why the input cases expect writes starting "PT 2IN".
QByteArray Input(const QByteArray& inside) {
    return "<INPUT_BOX><NUMBER>2</NUMBER>" + inside + "</INPUT_BOX>";
}

// 19200 Bd, 8 data bits, even parity, 1 stop bit, expected as the single write "PCH= 19200:8E1";
// where HOSTCODE stands relative to this element decides whether HOSTCODE is refused.
const QByteArray kCustomPort =
    "<CUSTOM_HOST_PORT_SETTING><BAUDRATE>19200</BAUDRATE><DATABITS>8</DATABITS><PARITY>E</PARITY>"
    "<STOPBITS>1</STOPBITS></CUSTOM_HOST_PORT_SETTING>";

// Called by both valueChecks_data and valueChecks, so it must build the same cases in the same
// order on every call.
std::vector<TValueCase> ValueCases() {
    // A refusal stops only the value concerned, e.g. in the first case HOSTCODE after the custom
    // port is refused yet "PCH= 19200:8E1" and "PA= 4" are still sent; pressure alarms in mbar go
    // out in thousandths (2 -> "+     2000", -0.5 -> "-      500"), ubar ones as they stand, and
    // the upper-case "MBAR" is refused.
    return {
        {"host code after the custom host port: refused, the rest written",
         4.26,
         "<CONTROL_UNIT>" + kCustomPort + "<HOSTCODE>5</HOSTCODE><COMM_ADRESS>4</COMM_ADRESS></CONTROL_UNIT>",
         {"Incorrect sequence: HOSTCODE must be located before CUSTOM_HOST_PORT_SETTING"},
         {"PCH= 19200:8E1", "PA= 4"}},
        {"host code 256",
         4.26,
         "<CONTROL_UNIT><HOSTCODE>256</HOSTCODE></CONTROL_UNIT>",
         {"Invalid value for HOSTCODE"},
         {}},
        {"host code 255 before the custom host port",
         4.26,
         "<CONTROL_UNIT><HOSTCODE>255</HOSTCODE>" + kCustomPort + "</CONTROL_UNIT>",
         {},
         {"PH=255", "PCH= 19200:8E1"}},
        {"host port of 14400 Bd with 9 data bits",
         4.26,
         "<CONTROL_UNIT><CUSTOM_HOST_PORT_SETTING><BAUDRATE>14400</BAUDRATE><DATABITS>9</DATABITS>"
         "<PARITY>N</PARITY><STOPBITS>1</STOPBITS></CUSTOM_HOST_PORT_SETTING></CONTROL_UNIT>",
         {"Invalid value in CUSTOM_HOST_PORT_SETTING"},
         {}},
        {"comm address 50 below 4.20",
         4.19,
         "<CONTROL_UNIT><COMM_ADRESS>50</COMM_ADRESS></CONTROL_UNIT>",
         {"Invalid value for COMM_ADRESS"},
         {}},
        {"comm address 50 from 4.20",
         4.20,
         "<CONTROL_UNIT><COMM_ADRESS>50</COMM_ADRESS></CONTROL_UNIT>",
         {},
         {"PA=50"}},
        {"a boolean written as 1",
         4.26,
         "<CONTROL_UNIT><EXT_INTERFACE>1</EXT_INTERFACE></CONTROL_UNIT>",
         {"Invalid content in a boolean data element (true/false)"},
         {}},
        {"service port protocol 6",
         4.26,
         "<CONTROL_UNIT><SERVICE_PORT_PROTOCOL>6</SERVICE_PORT_PROTOCOL><RF_TIMEOUT>99</RF_TIMEOUT></"
         "CONTROL_UNIT>",
         {"Invalid value for SERVICE_PORT_PROTOCOL"},
         {"PRT=99"}},
        {"terminal 17: one message, nothing of the terminal",
         4.26,
         Stick("<PROBE><OFFSET>10</OFFSET></PROBE><REF_TEMPERATURE>15.0</REF_TEMPERATURE>", 17),
         {"Invalid value for TANK/NUMBER"},
         {}},
        {"quality 98 below 4.23",
         4.22,
         Stick("<PRODUCT><QUALITY_CODE>98</QUALITY_CODE></PRODUCT>"),
         {"Product Quality 98 not supported yet by this Firmware version.\nUpdate of Firmware required. "
          "TAMO-Stick: 3"},
         {}},
        {"quality 98 from 4.23",
         4.23,
         Stick("<PRODUCT><QUALITY_CODE>98</QUALITY_CODE></PRODUCT>"),
         {},
         {"PT 3Q= 98"}},
        {"float offset 500 below 4.25",
         4.24,
         Stick("<PROBE><PRODUCT_FLOAT_OFFSET>500</PRODUCT_FLOAT_OFFSET></PROBE>"),
         {"Invalid value for PRODUCT_FLOAT_OFFSET"},
         {}},
        {"float offset -500 from 4.25",
         4.25,
         Stick("<PROBE><PRODUCT_FLOAT_OFFSET>-500</PRODUCT_FLOAT_OFFSET></PROBE>"),
         {},
         {"PT 3N=-500"}},
        {"density offset 7.5 below 4.13 and from 4.13",
         4.12,
         Stick("<PROBE><PRODUCT_DENSITY_OFFSET>7.5</PRODUCT_DENSITY_OFFSET></PROBE>"),
         {"Invalid value for PRODUCT_DENSITY_OFFSET"},
         {}},
        {"sump density offset 20 below 4.16",
         4.15,
         Stick("<PROBE><SUMP_DENSITY_OFFSET>20.0</SUMP_DENSITY_OFFSET></PROBE>"),
         {"Invalid value for SUMP_DENSITY_OFFSET"},
         {}},
        {"product density alarm 300 refused, 0 written",
         4.26,
         Stick("<ALARMS><DENSITYALARMS><PRODUCTDENSITY><HIGH>300</HIGH><LOW>0</LOW></PRODUCTDENSITY>"
               "</DENSITYALARMS></ALARMS>"),
         {"The node is empty!", "Invalid value for PRODUCTDENSITY/HIGH"},
         {"PT 3T7=   0"}},
        {"alarm units unknown: no threshold written",
         4.26,
         Stick("<ALARMS><PRODUCTALARMS><UNITS>inch</UNITS><VERY_HIGH>900</VERY_HIGH></PRODUCTALARMS>"
               "<WATERALARMS><UNITS>mm</UNITS><HIGH>50</HIGH></WATERALARMS></ALARMS>"),
         {"Invalid data element for unit values (mm/Liter)"},
         {}},
        {"sludge serial number below 4.19 passed over",
         4.18,
         Terminal("SLUDGE", "<SERIALNO>60000</SERIALNO>") + Terminal("LOMS_TANK", "<SERIALNO>7</SERIALNO>"),
         {},
         {"PT 3Fm=        7"}},
        {"TAMO-Stick Temp offset below 4.24 passed over",
         4.23,
         Terminal("TAMO_STICK_TEMP", "<SERIALNO>1</SERIALNO><OFFSET>250</OFFSET>"),
         {},
         {}},
        {"low alarm of a manhole sump",
         4.26,
         Terminal("TANK_SUMP", "<ALARMS><LOW>5</LOW><HIGH>7</HIGH></ALARMS>"),
         {"Invalid probe type for ALARMS/LOW"},
         {"PT 3Ac3=     7"}},
        {"pressure in mbar is written in thousandths",
         4.26,
         Terminal("DRK_PRESSURE",
                  "<PRESSUREALARMS><UNITS>mbar</UNITS><VERY_HIGH>2</VERY_HIGH>"
                  "<VERY_LOW>-0.5</VERY_LOW></PRESSUREALARMS>"),
         {},
         {"PT 3Ap4=+     2000", "PT 3Ap1=-      500"}},
        {"pressure in ubar is written as it stands",
         4.26,
         Terminal("DRK_PRESSURE", "<PRESSUREALARMS><UNITS>ubar</UNITS><HIGH>1500</HIGH></PRESSUREALARMS>"),
         {},
         {"PT 3Ap3=+     1500"}},
        {"pressure without its unit",
         4.26,
         Terminal("DRK_PRESSURE", "<PRESSUREALARMS><UNITS>MBAR</UNITS><HIGH>2</HIGH></PRESSUREALARMS>"),
         {"Invalid value for PRESSUREALARMS/UNITS", "Invalid value for PRESSUREALARMS/UNITS"},
         {}},
        {"the pressure unit of one terminal is not the next one's",
         4.26,
         Terminal("DRK_PRESSURE", "<PRESSUREALARMS><UNITS>mbar</UNITS></PRESSUREALARMS>") +
             Terminal("DRK_PRESSURE", "<PRESSUREALARMS><HIGH>2</HIGH></PRESSUREALARMS>", 4),
         {"Invalid value for PRESSUREALARMS/UNITS"},
         {}},
        {"an input without triggers does not take the previous input's",
         4.26,
         Input("<INPUT><INPUT_NO>1</INPUT_NO><INPUT_SOURCE_TYPE>LEAK_SURVEIL_TANK</INPUT_SOURCE_TYPE>"
               "<INPUT_SOURCE_DEVICES><PROBE_TERMINAL_NO>2</PROBE_TERMINAL_NO></INPUT_SOURCE_DEVICES>"
               "<INPUT_TRIGGERS><SURVEIL_SYS_ERROR>True</SURVEIL_SYS_ERROR><PRESSURE_VAC_LOSS>true"
               "</PRESSURE_VAC_LOSS></INPUT_TRIGGERS><INPUT_ACTIVE_CONDITION>Open</INPUT_ACTIVE_CONDITION></"
               "INPUT>"
               "<INPUT><INPUT_NO>2</INPUT_NO><INPUT_SOURCE_TYPE>LEAK_SURVEIL_TANK</INPUT_SOURCE_TYPE>"
               "<INPUT_ACTIVE_CONDITION>Closed</INPUT_ACTIVE_CONDITION></INPUT>"),
         {},
         {"PT 2IN 1=  5=    2=    5=1", "PT 2IN 2=  5=    0=    0=0"}},
        {"an input with a refused source type is not written",
         4.26,
         Input("<INPUT><INPUT_NO>1</INPUT_NO><INPUT_SOURCE_TYPE>TANK</INPUT_SOURCE_TYPE>"
               "<INPUT_ACTIVE_CONDITION>Open</INPUT_ACTIVE_CONDITION></INPUT>"),
         {"Invalid value for INPUT_SOURCE_TYPE"},
         {}},
        {"output box 9",
         4.26,
         "<OUTPUT_BOX><NUMBER>9</NUMBER><SERIALNO>5</SERIALNO><TIME_OUT>10</TIME_OUT></OUTPUT_BOX>",
         {"Invalid value for TAMO_CONFIGURATION/OUTPUT_BOX"},
         {}},
        {"output box options start from nothing",
         4.26,
         "<OUTPUT_BOX><NUMBER>1</NUMBER><TIME_OUT_ACTION>Alarm</TIME_OUT_ACTION><WORKMODE>Failsafe</WORKMODE>"
         "<RELAY_DELAY>True</RELAY_DELAY></OUTPUT_BOX><OUTPUT_BOX><NUMBER>2</NUMBER>"
         "<RELAY_DELAY>False</RELAY_DELAY></OUTPUT_BOX>",
         {},
         {"PT 1OO= 14", "PT 2OO=  0"}},
        {"an event without devices and triggers does not take the previous event's",
         4.26,
         "<OUTPUT_EVENTS><NUMBER>3</NUMBER><EVENT_SOURCE_TYPE>TANK_INVENTORY</EVENT_SOURCE_TYPE>"
         "<EVENT_SOURCE_DEVICES><PROBE_TERMINAL_NO>2</PROBE_TERMINAL_NO></EVENT_SOURCE_DEVICES>"
         "<EVENT_TRIGGERS><PRODUCT_HIGH>True</PRODUCT_HIGH><LEVEL_HIGH>True</LEVEL_HIGH></EVENT_TRIGGERS>"
         "<EVENT_TARGET>1</EVENT_TARGET><EVENT_TARGET_OUTPUT><OUTPUT_NO>1</OUTPUT_NO><OUTPUT_NO>3</OUTPUT_NO>"
         "</EVENT_TARGET_OUTPUT></OUTPUT_EVENTS><OUTPUT_EVENTS><NUMBER>4</NUMBER>"
         "<EVENT_SOURCE_TYPE>TANK_INVENTORY</EVENT_SOURCE_TYPE><EVENT_TARGET>0</EVENT_TARGET>"
         "<EVENT_TARGET_OUTPUT></EVENT_TARGET_OUTPUT></OUTPUT_EVENTS>",
         {},
         {"PEV  3=  1=    2=   64=  1=  5", "PEV  4=  1=    0=    0=  0=  0"}},
        {"event output 9",
         4.26,
         "<OUTPUT_EVENTS><NUMBER>3</NUMBER><EVENT_SOURCE_TYPE>TANK_INVENTORY</EVENT_SOURCE_TYPE>"
         "<EVENT_TARGET>1</EVENT_TARGET><EVENT_TARGET_OUTPUT><OUTPUT_NO>9</OUTPUT_NO></EVENT_TARGET_OUTPUT>"
         "</OUTPUT_EVENTS>",
         {"Invalid value in EVENT_TARGET_OUTPUT"},
         {}},
    };
}

// A table of terminal 1: rows "level;volume", in the order given.
QByteArray TableOf(const QList<std::pair<QByteArray, QByteArray>>& rows, const QByteArray& head = {},
                   const QByteArray& after = {}) {
    // `head` goes inside TANKTABLE ahead of the rows (TKTAB_TYPE or VOL_UNITS in the cases),
    // `after` follows TANKTABLE inside the stick.
    QByteArray table = "<TANKTABLE>" + head;
    // Rows are written in the order given, not sorted, so the shuffled case can show that the load
    // sorts them by level.
    for (const auto& [level, volume] : rows) table += "<ROW>" + level + ";" + volume + "</ROW>";
    // Always terminal 1, matching PointWrites and the "RT 1ZT" answer that tableWrites sets.
    return Stick(table + "</TANKTABLE>" + after, 1);
}

// Rows at 0, step, 2 step ... with the volume ten times the level.
QList<std::pair<QByteArray, QByteArray>> Rows(int count, int step) {
    // Kept as text so that cases can put in values no number check passes, such as "1O" or
    // "70000".
    QList<std::pair<QByteArray, QByteArray>> rows;
    // Rows(10, 10) gives 0;0, 10;100, 20;200 ... 90;900.
    for (int i = 0; i < count; ++i)
        rows.append({QByteArray::number(i * step), QByteArray::number(i * step * 10)});
    return rows;
}

// The writes of one point of terminal 1, as the unit's row requests carry them.
Lines PointWrites(int row, qint64 level, qint64 volume, bool fine = true) {
    // The row number is padded to three places, e.g. row 3 -> "  3".
    const QByteArray r = QByteArray::number(row).rightJustified(3, ' ');
    // Fine levels take five places and the "La" command, coarse ones four and "L": PointWrites(3,
    // 20, 200) gives "PT 1La  3=   20" and "PT 1V  3=     200".
    const QByteArray l = QByteArray::number(level).rightJustified(fine ? 5 : 4, ' ');
    return {"PT 1" + QByteArray(fine ? "La" : "L") + r + "=" + l,
            "PT 1V" + r + "=" + QByteArray::number(volume).rightJustified(8, ' ')};
}

// The expected writes of consecutive points, the level line of each row followed by its volume
// line.
Lines PointsWrites(const QList<std::pair<qint64, qint64>>& points, bool fine = true) {
    Lines lines;
    // Pre-incremented below, so the first point goes to row 1, not row 0.
    int row = 0;
    for (const auto& [level, volume] : points) lines += PointWrites(++row, level, volume, fine);
    return lines;
}

// The numeric twin of Rows, used for the expected writes; the multiplication is done in qint64.
QList<std::pair<qint64, qint64>> Points(int count, int step) {
    QList<std::pair<qint64, qint64>> points;
    // Points(10, 10) is (0, 0), (10, 100) ... (90, 900), the sorted form of Rows(10, 10).
    for (int i = 0; i < count; ++i) points.append({qint64(i) * step, qint64(i) * step * 10});
    return points;
}

// One table: the file's table, what the unit holds as its type, the messages and the writes, a write
// standing for any line that starts with it.
struct TTableCase {
    // As in TValueCase, the case's name, and a short statement of what the case proves.
    const char* Name;
    double Firmware;
    QByteArray Body;
    // What the unit answers to "RT 1ZT" before the load; empty leaves that answer unset, as in the
    // cases below 4.07 and at 4.07.
    QByteArray UnitType;
    // Joined and compared exactly, as for the value cases.
    QStringList Messages;
    // The number of writes must match exactly, but each entry only has to start the line actually
    // sent.
    Lines Writes;
};

// The message the cases expect when a table's first row is not 0;0.
const QString kFirstRowMessage = QStringLiteral("Invalid tanktable: First line must be 0 mm / 0 Litre");
// Expected as the first write wherever the unit holds a table type other than 2.
const QByteArray kEmptySmall = "PT 1P=  0";
// Expected as the first write in the cases where the unit answers type 2 to "RT 1ZT".
const QByteArray kEmptyLarge = "PT 1ZP=   0";

std::vector<TTableCase> TableCases() {
    // Swapping positions 2/7 and 4/5 leaves levels 0, 10, 70, 30, 50, 40, 60, 20, 80, 90 in the
    // file, while the expected writes stay sorted.
    auto shuffled = Rows(10, 10);
    std::swap(shuffled[2], shuffled[7]);
    std::swap(shuffled[4], shuffled[5]);
    // The ten sorted points in fine levels, shared by several cases.
    const Lines sorted = PointsWrites(Points(10, 10));
    // Row 6 (level 60) gets volume 1000000: the expected writes cover rows 1 to 6, then only the
    // level line of row 7, and then the table is emptied again.
    auto tooLarge = Rows(10, 10);
    tooLarge[6].second = "1000000";
    // The last row's level becomes 70000: rows 1 to 9 are written and the table is emptied instead
    // of row 10 being sent.
    auto tooHigh = Rows(10, 10);
    tooHigh[9].first = "70000";
    // In the resampled case, 0;0, 25;250, 40;300, 105;1000 is read every 10 mm by straight lines
    // between rows: 10 -> 100, 20 -> 200, 30 -> 250 + 50 * 5/15 = 266.7 -> 267, 40 -> 300, 50 ->
    // 300 + 700 * 10/65 = 407.7 -> 408, ten rows up to 100 in all; rounding turns 10.5 into 11,
    // 100.5 into 101, 20.4 into 20 and 200.49 into 200.
    return {
        {"rows out of order are written sorted by level",
         4.26,
         TableOf(shuffled),
         "1",
         {},
         Lines{kEmptySmall, "PT 1ZT=1", "PT 1W=  0"} + sorted + Lines{"PT 1P= 10"}},
        {"below 4.07: no units, four-digit levels",
         4.06,
         TableOf(Rows(10, 10)),
         "",
         {},
         Lines{kEmptySmall} + PointsWrites(Points(10, 10), false) + Lines{"PT 1P= 10"}},
        {"4.07: units and fine levels, no type",
         4.07,
         TableOf(Rows(10, 10), "<VOL_UNITS>CubicMeter</VOL_UNITS>"),
         "",
         {},
         Lines{kEmptySmall, "PT 1W=  1"} + sorted + Lines{"PT 1P= 10"}},
        {"a large table in the unit is emptied as such",
         4.26,
         TableOf(Rows(10, 10), "<TKTAB_TYPE>0</TKTAB_TYPE>"),
         "2",
         {},
         Lines{kEmptyLarge, "PT 1ZT=1", "PT 1W=  0"} + sorted + Lines{"PT 1P= 10"}},
        {"a type-2 table of 0 .. 500 is written as 50 rows in two blocks",
         4.26,
         TableOf(Rows(51, 10), "<TKTAB_TYPE>2</TKTAB_TYPE>"),
         "1",
         {},
         {kEmptySmall, "PT 1ZT=2", "PT 1W=  0",
          "PT 1ZV=   1=25=     100=     200=", "PT 1ZV=  26=25=    2600=", "PT 1ZP=  50"}},
        {"a type-2 table at other levels is resampled every 10 mm",
         4.26,
         TableOf({{"0", "0"}, {"25", "250"}, {"40", "300"}, {"105", "1000"}}, "<TKTAB_TYPE>2</TKTAB_TYPE>"),
         "1",
         {},
         {kEmptySmall, "PT 1ZT=2", "PT 1W=  0",
          "PT 1ZV=   1=10=     100=     200=     267=     300=     408=", "PT 1ZP=  10"}},
        {"first row 10;100: refused and the table emptied",
         4.26,
         TableOf({{"10", "100"}, {"20", "200"}}),
         "1",
         {kFirstRowMessage},
         {kEmptySmall}},
        {"a row that is no number: refused and emptied",
         4.26,
         TableOf({{"0", "0"}, {"1O", "200"}}),
         "2",
         {"Invalid row in TANKTABLE"},
         {kEmptyLarge}},
        {"unknown volume units: the table stays as it is",
         4.26,
         TableOf(Rows(10, 10), "<VOL_UNITS>gal</VOL_UNITS>"),
         "1",
         {"Invalid data element for unit values (Liter/CubicMeter)"},
         {}},
        {"table type 3: the table stays as it is",
         4.26,
         TableOf(Rows(10, 10), "<TKTAB_TYPE>3</TKTAB_TYPE>"),
         "1",
         {"Invalid Tank Table Type received: 3"},
         {}},
        {"a refused volume empties the table",
         4.26,
         TableOf(tooLarge),
         "1",
         {"Invalid Parameter in Tanktable 1"},
         Lines{kEmptySmall, "PT 1ZT=1", "PT 1W=  0"} + PointsWrites(Points(6, 10)) +
             Lines{PointWrites(7, 60, 0).first(), kEmptySmall}},
        {"a refused level takes the same path",
         4.26,
         TableOf(tooHigh),
         "1",
         {"Invalid Parameter in Tanktable 1"},
         Lines{kEmptySmall, "PT 1ZT=1", "PT 1W=  0"} + PointsWrites(Points(9, 10)) + Lines{kEmptySmall}},
        {"levels and volumes are rounded half away from zero",
         4.26,
         TableOf({{"0", "0"},
                  {"10.5", "100.5"},
                  {"20.4", "200.49"},
                  {"30", "300"},
                  {"40", "400"},
                  {"50", "500"},
                  {"60", "600"},
                  {"70", "700"},
                  {"80", "800"},
                  {"90", "900"}}),
         "1",
         {},
         Lines{kEmptySmall, "PT 1ZT=1", "PT 1W=  0"} +
             PointsWrites({{0, 0},
                           {11, 101},
                           {20, 200},
                           {30, 300},
                           {40, 400},
                           {50, 500},
                           {60, 600},
                           {70, 700},
                           {80, 800},
                           {90, 900}}) +
             Lines{"PT 1P= 10"}},
        {"only the table's own rows count",
         4.26,
         Stick("<TANKTABLE><X><ROW>0;0</ROW><ROW>10;5</ROW></X></TANKTABLE>", 1),
         "1",
         {},
         {kEmptySmall, "PT 1ZT=1", "PT 1W=  0", kEmptySmall}},
        {"a table straight before the reference temperature",
         4.26,
         Stick("<TANKTABLE></TANKTABLE><REF_TEMPERATURE>15.0</REF_TEMPERATURE>", 1),
         "1",
         {},
         {kEmptySmall, "PT 1ZT=1", "PT 1W=  0", kEmptySmall, "PT 1K="}},
        {"five rows: the unit's size check",
         4.06,
         TableOf(Rows(5, 10)),
         "",
         {"The tank table of tank no. 1 contains less than 10 or more than 128 values."},
         Lines{kEmptySmall} + PointsWrites(Points(5, 10), false)},
    };
}

}  // namespace

// Each test drives a TScriptedLoad: a load of a file body into a scripted unit of a given
// firmware, whose writes, messages and end are then compared.
class TstXMLConfigLoad : public QObject {
    Q_OBJECT

private slots:
    // The expected messages are English texts, so the language is fixed before any test runs.
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    void valueChecks_data() { ProtocolCases::AddRows(ValueCases()); }
    void valueChecks() {
        // Every row gets a fresh load at the case's own firmware, so no state carries over between
        // cases.
        ProtocolCases::RunRow(ValueCases(), [](const TValueCase& c) {
            TScriptedLoad load(c.Firmware);
            QVERIFY(load.Run(c.Body));
            QCOMPARE(load.host.Messages.join(" | "), c.Messages.join(" | "));
            QCOMPARE(load.unit.Writes(), c.Writes);
            // The load must end as a success even when values were refused: a refusal is reported,
            // not fatal.
            QCOMPARE(load.host.Ended, std::optional<bool>(true));
        });
    }

    void tableWrites_data() { ProtocolCases::AddRows(TableCases()); }
    void tableWrites() {
        ProtocolCases::RunRow(TableCases(), [](const TTableCase& c) {
            TScriptedLoad load(c.Firmware);
            // Only some cases need the unit to answer a table type; for the others the unit is
            // left as it is.
            if (!c.UnitType.isEmpty())
                load.unit.Set("RT 1ZT", c.UnitType);
            QVERIFY(load.Run(c.Body));
            QCOMPARE(load.host.Messages.join(" | "), c.Messages.join(" | "));
            const Lines writes = load.unit.Writes();
            // Count first, so that a missing or extra write fails here instead of as an index
            // error in the loop.
            QCOMPARE(writes.size(), c.Writes.size());
            for (qsizetype i = 0; i < writes.size(); ++i)
                QVERIFY2(writes[i].startsWith(c.Writes[i]), writes[i] + " / " + c.Writes[i]);
        });
    }

    // Wireless mode and probe protocol come after everything else, each followed by the wait when
    // the unit restarts; a value the unit already holds is not written at all.
    void restartingSettingsComeLast() {
        // The unit holds RF mode 0 and protocol 1, so both values in the file differ and must be
        // written.
        TScriptedLoad load(4.26);
        load.unit.Set("RRF", "0");
        load.unit.Set("RPP", "  1");
        // Both settings are made to restart the unit after they are written.
        load.unit.ResetAfterWrite("PRF");
        load.unit.ResetAfterWrite("PPP");
        QVERIFY(
            load.Run("<CONTROL_UNIT><HOSTCODE>5</HOSTCODE><RF_MODE>True</RF_MODE><RF_TIMEOUT>9</RF_TIMEOUT>"
                     "<PROBE_PROTOCOL_TYPE>2</PROBE_PROTOCOL_TYPE></CONTROL_UNIT><DATE_TIME><DAYLIGHT_SAVING>"
                     "false</DAYLIGHT_SAVING></DATE_TIME>"));
        // The two restarting settings come after PDA=0 of DATE_TIME, though that element stands
        // last in the file, and after everything else.
        QCOMPARE(load.unit.Writes(), (Lines{"PH=  5", "PRT= 9", "PDA=0", "PRF=1", "PPP=  2"}));
        // One wait per restarting setting, named in the host's log by the read sent for it.
        QCOMPARE(load.host.Log, (QStringList{"wait after RRF", "wait after RPP"}));

        TScriptedLoad same(4.26);
        // Here the unit already holds what the file asks for; "true" in lower case counts as the
        // same value as "True".
        same.unit.Set("RRF", "1");
        same.unit.Set("RPP", "  2");
        QVERIFY(
            same.Run("<CONTROL_UNIT><RF_MODE>true</RF_MODE><PROBE_PROTOCOL_TYPE>2</PROBE_PROTOCOL_TYPE>"
                     "</CONTROL_UNIT>"));
        QCOMPARE(same.unit.Writes(), Lines{});
        // Only the two reads are sent; with nothing to write, no restart and so no wait follows.
        QCOMPARE(same.unit.Lines, (Lines{"RRF", "RPP"}));
        QCOMPARE(same.host.Ended, std::optional<bool>(true));
    }

    // Retry after a time-out writes the whole file again from a clean state: the custom host port of
    // the first attempt does not make the host code of the second one a sequence error.
    void retryStartsClean() {
        TScriptedLoad load(4.26);
        int addressWrites = 0;
        // The first "PA=" write silences the unit, so the first attempt times out there, after its
        // host code and custom port were written.
        load.unit.BeforeAnswer = [&](const QByteArray& line) {
            // The counter makes only the first address write silence the unit; the second
            // attempt's address write is answered.
            if (line.startsWith("PA=") && ++addressWrites == 1)
                load.unit.SilentFromNow();
        };
        // One Retry is answered yes, and asking it brings the unit back so the second attempt can
        // finish.
        load.host.RetryAnswers = {true};
        load.host.OnRetryAsked = [&] { load.unit.Silent = false; };
        QVERIFY(load.Run("<CONTROL_UNIT><HOSTCODE>5</HOSTCODE>" + kCustomPort +
                         "<COMM_ADRESS>4</COMM_ADRESS></CONTROL_UNIT>"));
        QCOMPARE(load.host.Questions, 1);
        QCOMPARE(load.host.Restarts, 1);
        QCOMPARE(load.host.Messages, QStringList{});
        const Lines writes = load.unit.Writes();
        // The second attempt starts at the last host code write; it must resend the whole
        // sequence, and no sequence message may appear.
        const qsizetype second = writes.lastIndexOf("PH=  5");
        QVERIFY(second > 0);
        QCOMPARE(writes.mid(second), (Lines{"PH=  5", "PCH= 19200:8E1", "PA= 4"}));
        QCOMPARE(load.host.Ended, std::optional<bool>(true));
    }

    void giveUpAfterTimeOut() {
        TScriptedLoad load(4.26);
        // Silent from the start and no Retry answer queued, so the single question ends the load.
        load.unit.SilentFromNow();
        QVERIFY(load.Run("<CONTROL_UNIT><HOSTCODE>5</HOSTCODE><COMM_ADRESS>4</COMM_ADRESS></CONTROL_UNIT>"));
        QCOMPARE(load.host.Questions, 1);
        // A load given up ends as a failure and without a summary.
        QCOMPARE(load.host.Ended, std::optional<bool>(false));
        QVERIFY(load.host.Summary.isEmpty());
        // Both engine callbacks are empty after the end, so no later answer of the unit reaches
        // the machine.
        QVERIFY(!load.engine.OnRequestDone);
        QVERIFY(!load.engine.OnRequestFailed);
    }

    // One summary at the end: what was written, skipped and refused. Whoever watches is told each
    // count as it is made, with the element and the message shown for it.
    void summary() {
        // At 4.18 COMM_ADRESS 77 fails the value check (the value cases refuse 50 below 4.20), and
        // the SLUDGE serial number is passed over by the firmware gate.
        TScriptedLoad load(4.18);
        // The unit answers errors to two writes; the expected outcome lists PROBE/OFFSET as
        // refused with the message "Error no. 3 (" and DISPENSER_SUMP/SERIALNO as skipped.
        load.unit.ErrorFor("PT 3Fd", 5);
        load.unit.ErrorFor("PT 3O", 3);
        QStringList told;
        // `kind` indexes kWords, so the outcome values must run written, skipped, refused in that
        // order.
        load.machine.OnOutcome = [&told](TLoadOutcome kind, pugi::xml_node element, const QString& reason) {
            static const char* const kWords[] = {"written", "skipped", "refused"};
            // Named by parent and element, e.g. "refused PROBE/OFFSET".
            told << QString("%1 %2/%3").arg(kWords[int(kind)], element.parent().name(), element.name());
            if (!reason.isEmpty())
                told.last() += ": " + reason;
        };
        QVERIFY(load.Run("<CONTROL_UNIT><HOSTCODE>5</HOSTCODE><COMM_ADRESS>77</COMM_ADRESS></CONTROL_UNIT>" +
                         Stick("<PROBE><OFFSET>12</OFFSET></PROBE>") +
                         Terminal("DISPENSER_SUMP", "<SERIALNO>8</SERIALNO><DISP_SUMP_ID>4</DISP_SUMP_ID>") +
                         Terminal("SLUDGE", "<SERIALNO>9</SERIALNO>")));
        QCOMPARE(load.host.Ended, std::optional<bool>(true));
        QCOMPARE(load.host.Messages.size(), 2);
        QVERIFY(load.host.Messages[0] == "Invalid value for COMM_ADRESS");
        QVERIFY(load.host.Messages[1].startsWith("Error no. 3 ("));
        // Two of each: HOSTCODE and DISP_SUMP_ID written, the two serial numbers skipped,
        // COMM_ADRESS and OFFSET refused.
        QCOMPARE(load.host.Summary,
                 QStringLiteral(
                     "Loading finished. Values written: 2; skipped (not supported by this control unit): "
                     "2; refused: 2."));
        // The outcomes arrive in the order the elements are handled, each refusal carrying the
        // same text the host showed.
        QCOMPARE(told, (QStringList{"written CONTROL_UNIT/HOSTCODE",
                                    "refused CONTROL_UNIT/COMM_ADRESS: " + load.host.Messages[0],
                                    "refused PROBE/OFFSET: " + load.host.Messages[1],
                                    "skipped DISPENSER_SUMP/SERIALNO", "written DISPENSER_SUMP/DISP_SUMP_ID",
                                    "skipped SLUDGE/SERIALNO"}));
    }

    // Cancel while a table is written: the row under way completes, nothing is sent after it.
    void cancelDuringATable() {
        TScriptedLoad load(4.26);
        // The unit holds type 1, so the table is emptied with the small command before its rows.
        load.unit.Set("RT 1ZT", "1");
        // Cancel is requested when the unit is about to answer the level write of row 3.
        load.unit.BeforeAnswer = [&](const QByteArray& line) {
            if (line.startsWith("PT 1La  3"))
                load.machine.RequestCancel();
        };
        QVERIFY(load.Run(TableOf(Rows(10, 10), {}, "<REF_TEMPERATURE>15.0</REF_TEMPERATURE>")));
        QCOMPARE(load.host.Ended, std::optional<bool>(false));
        // Rows 1 and 2 whole and row 3's level line; row 3's volume, the rest of the table and
        // REF_TEMPERATURE are never sent.
        const Lines expected = Lines{kEmptySmall, "PT 1ZT=1", "PT 1W=  0"} + PointsWrites(Points(2, 10)) +
                               Lines{PointWrites(3, 20, 200).first()};
        QCOMPARE(load.unit.Writes(), expected);
        // The last line the unit sees is the read of row 3's level, so the row's request under way
        // still completes.
        QCOMPARE(load.unit.Lines.last(), QByteArray("RT 1La  3"));
    }

    void cancelEndsAfterTheRequestUnderWay() {
        TScriptedLoad load(4.26);
        // Cancel is requested while the host code write is being answered.
        load.unit.BeforeAnswer = [&](const QByteArray& line) {
            if (line.startsWith("PH="))
                load.machine.RequestCancel();
        };
        QVERIFY(load.Run("<CONTROL_UNIT><HOSTCODE>5</HOSTCODE><COMM_ADRESS>4</COMM_ADRESS></CONTROL_UNIT>"));
        QCOMPARE(load.host.Ended, std::optional<bool>(false));
        // That write is the only one; COMM_ADRESS is never sent and the load ends as a failure.
        QCOMPARE(load.unit.Writes(), Lines{"PH=  5"});
        // The engine's completion callback is empty after the cancelled load ends.
        QVERIFY(!load.engine.OnRequestDone);
    }
};

QTEST_MAIN(TstXMLConfigLoad)
#include "tst_XMLConfigLoad.moc"
