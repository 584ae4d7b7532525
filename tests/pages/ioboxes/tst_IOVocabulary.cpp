// The words of inputs, output boxes and events: which triggers are written for a source type and
// firmware, and which bit a word read back stands for.
#include <QtTest>

#include "unitIOVocabulary.h"
#include "unitTranslationTable.h"

using namespace IOVocabulary;

// Needed so these types can serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(TInputConfig)
Q_DECLARE_METATYPE(TEventConfig)

namespace {
// Turns each trigger into Word=Bit, for example "SURVEIL_SYS_ERROR=1", joined by single spaces. An
// empty list gives an empty string, which is what rows without triggers expect.
QString Words(const QList<TTriggerWord>& triggers) {
    QStringList words;
    for (const TTriggerWord& trigger : triggers)
        words << QStringLiteral("%1=%2").arg(trigger.Word).arg(trigger.Bit);
    return words.join(QLatin1Char(' '));
}
// The page texts in English, and the protocol's texts from its table in English.
struct TEnglishTexts {
    // The texts.Protocol lambda captures this. A copy of the object would keep reading the
    // original's table, so it is only built in place as a local.
    TTranslationTable protocol{QStringLiteral("TamoServiceProtocol.sil"), QStringLiteral("Test")};
    TDescriptionTexts texts;
    explicit TEnglishTexts(bool event) {
        protocol.LoadFromResource();
        protocol.SetActiveLanguage(TamoLanguage::English);
        texts.Protocol = [this](const QString& key) { return protocol.Text(key); };
        texts.ClickHere =
            event ? "Click here to configure this output event" : "Click here to configure this input.";
        texts.TerminalNo = "Tank/Probe terminal no.";
        texts.OutputBoxNo = "TAMO-Output device no.";
        texts.Trigger = "Trigger";
        texts.None = "-none-";
        texts.InputOpen = "Alarm/active if input is open";
        texts.InputClosed = "Alarm/active if input is closed";
        texts.Error = "ERROR";
        texts.Relays = "Relay terminal(s)";
    }
};
}  // namespace

class TstIOVocabulary : public QObject {
    Q_OBJECT
private slots:
    // Every source type from 0 to kSourceTypeCount - 1 must have a word that maps back to the same
    // type. Types outside that range give an empty word. Lookup is case-sensitive, so the
    // lowercase "tank_inventory" is not found.
    void sourceTypeWords() {
        for (int type = 0; type < kSourceTypeCount; ++type) {
            const QString word = SourceTypeWord(type);
            QVERIFY(!word.isEmpty());
            QCOMPARE(SourceTypeFromWord(word), std::optional<int>(type));
        }
        QCOMPARE(SourceTypeWord(4), "DISPENSER_SUMP");
        QCOMPARE(SourceTypeWord(9), "LEAK_SURVEIL_OIL_SEPARATOR");
        QVERIFY(SourceTypeWord(-1).isEmpty());
        QVERIFY(SourceTypeWord(kSourceTypeCount).isEmpty());
        QCOMPARE(SourceTypeFromWord("tank_inventory"), std::nullopt);
    }

    // Rows grow with firmware. Leak input triggers are 1, 2 and 4 at 4.03, and FLUID_DETECTED=8 is
    // added at 4.04. Inventory events add the four density bits 1024 to 8192 at 4.07. The
    // separator never writes SUMP_HEIGHT=8, although readers accept it.
    void writtenTriggers_data() {
        QTest::addColumn<bool>("event");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("words");
        QTest::newRow("input leak 4.03")
            << false << 5 << 4.03 << "SURVEIL_SYS_ERROR=1 PRESSURE_VAC_RQST=2 PRESSURE_VAC_LOSS=4";
        QTest::newRow("input leak 4.04")
            << false << 8 << 4.04
            << "SURVEIL_SYS_ERROR=1 PRESSURE_VAC_RQST=2 PRESSURE_VAC_LOSS=4 FLUID_DETECTED=8";
        QTest::newRow("input separator, sump height only read")
            << false << 9 << 4.26 << "SURVEIL_SYS_ERROR=1 HIGH_LEVEL=2 LIGHT_FLUID_THICKNESS=4";
        QTest::newRow("input output box") << false << 10 << 4.01 << "MAINTENANCE_MODE=1";
        QTest::newRow("input tank inventory") << false << 1 << 4.26 << "";
        QTest::newRow("event inventory 4.06") << true << 1 << 4.06
                                              << "PROBE_TERMINAL_ERROR=1 PRODUCT_VERY_LOW=16 PRODUCT_LOW=32 "
                                                 "PRODUCT_HIGH=64 PRODUCT_VERY_HIGH=128 "
                                                 "WATER_HIGH=256 WATER_VERY_HIGH=512";
        QTest::newRow("event inventory 4.07")
            << true << 1 << 4.07
            << "PROBE_TERMINAL_ERROR=1 PRODUCT_VERY_LOW=16 PRODUCT_LOW=32 PRODUCT_HIGH=64 "
               "PRODUCT_VERY_HIGH=128 "
               "WATER_HIGH=256 WATER_VERY_HIGH=512 SUMP_DENSITY_LOW=1024 SUMP_DENSITY_HIGH=2048 "
               "PRODUCT_DENSITY_LOW=4096 PRODUCT_DENSITY_HIGH=8192";
        QTest::newRow("event interstitial")
            << true << 2 << 4.26
            << "PROBE_TERMINAL_ERROR=1 MOUNTING_ERROR=2 PRODUCT_ALARM=4 LEVEL_LOW=32 LEVEL_HIGH=64";
        QTest::newRow("event sump 4.24")
            << true << 3 << 4.24
            << "PROBE_TERMINAL_ERROR=1 MOUNTING_ERROR=2 PRODUCT_ALARM=4 LEVEL_HIGH=64 "
               "LEVEL_VERY_HIGH=128";
        QTest::newRow("event sump 4.25")
            << true << 4 << 4.25
            << "PROBE_TERMINAL_ERROR=1 MOUNTING_ERROR=2 PRODUCT_ALARM=4 LEVEL_HIGH=64 "
               "LEVEL_VERY_HIGH=128 LEVEL_VERY_HIGH_72H=256";
        QTest::newRow("event leak 4.08") << true << 6 << 4.08
                                         << "SURVEIL_SYS_ERROR=1 PRESSURE_VAC_RQST=2 PRESSURE_VAC_LOSS=4 "
                                            "FLUID_DETECTED=8";
        QTest::newRow("event leak 4.09")
            << true << 7 << 4.09
            << "SURVEIL_SYS_ERROR=1 PRESSURE_VAC_RQST=2 PRESSURE_VAC_LOSS=4 "
               "FLUID_DETECTED=8 PRODUCT_DETECTED=16 NO_PRESSURE_VAC=32 OVER_PRESSURE=256";
        QTest::newRow("event separator")
            << true << 9 << 4.26 << "SURVEIL_SYS_ERROR=1 HIGH_LEVEL=2 LIGHT_FLUID_THICKNESS=4";
        QTest::newRow("event output box") << true << 10 << 4.26 << "";
        QTest::newRow("event deactivated") << true << 0 << 4.26 << "";
    }
    // The event flag chooses which writer is asked; its list is formatted by Words and compared
    // whole, so order counts.
    void writtenTriggers() {
        QFETCH(bool, event);
        QFETCH(int, sourceType);
        QFETCH(double, firmware);
        QFETCH(QString, words);
        QCOMPARE(Words(event ? WrittenEventTriggers(sourceType, firmware)
                             : WrittenInputTriggers(sourceType, firmware)),
                 words);
    }

    // A reader takes every word of the source type whatever the firmware, and nothing of another type.
    void triggerBitsRead_data() {
        QTest::addColumn<bool>("event");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("bit");
        QTest::newRow("sump height of a separator input") << false << 9 << "SUMP_HEIGHT" << 8;
        QTest::newRow("sump height of a separator event") << true << 9 << "SUMP_HEIGHT" << 8;
        QTest::newRow("fluid on a leak input") << false << 6 << "FLUID_DETECTED" << 8;
        QTest::newRow("over pressure on a leak event") << true << 5 << "OVER_PRESSURE" << 256;
        QTest::newRow("density trigger of an inventory event") << true << 1 << "PRODUCT_DENSITY_HIGH" << 8192;
        // LEVEL_VERY_HIGH is written for the sump types 3 and 4 but not for type 2, so a type-2
        // event reads it as 0.
        QTest::newRow("word of another source type") << true << 2 << "LEVEL_VERY_HIGH" << 0;
        QTest::newRow("letter case counts") << false << 10 << "maintenance_mode" << 0;
        QTest::newRow("input of a deactivated source") << false << 0 << "SURVEIL_SYS_ERROR" << 0;
    }
    // Readers take no firmware, so a density word is read even from a unit whose firmware would
    // not be offered it. 0 means the word is not taken.
    void triggerBitsRead() {
        QFETCH(bool, event);
        QFETCH(int, sourceType);
        QFETCH(QString, word);
        QFETCH(int, bit);
        QCOMPARE(event ? EventTriggerBit(sourceType, word) : InputTriggerBit(sourceType, word), bit);
    }

    // The triggers offered are what a record's mask is reduced to; each mask is the sum of the bits
    // the firmware offers for the source type.
    void allowedMasks_data() {
        QTest::addColumn<bool>("event");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("mask");
        QTest::newRow("input leak 4.03") << false << 5 << 4.03 << 7;
        QTest::newRow("input leak 4.04") << false << 8 << 4.04 << 15;
        QTest::newRow("input separator, sump height never offered") << false << 9 << 4.26 << 7;
        QTest::newRow("input output box") << false << 10 << 4.01 << 1;
        QTest::newRow("input sump") << false << 3 << 4.26 << 0;
        // A source type the vocabulary does not know offers nothing, so any trigger mask it holds
        // is reduced to 0.
        QTest::newRow("input unknown type") << false << 42 << 4.26 << 0;
        // 1+16+32+64+128+256+512 = 1009, the seven bits listed for 4.06. At 4.07 the bits
        // 1024+2048+4096+8192 = 15360 are added, giving 16369.
        QTest::newRow("event inventory 4.06") << true << 1 << 4.06 << 1009;
        QTest::newRow("event inventory 4.07") << true << 1 << 4.07 << 16369;
        // 1+2+4+32+64 = 103, the interstitial list. The sump at 4.24 sums to 199, and 256 more
        // gives 455 at 4.25.
        QTest::newRow("event interstitial") << true << 2 << 4.01 << 103;
        QTest::newRow("event manhole sump 4.24") << true << 3 << 4.24 << 199;
        QTest::newRow("event dispenser sump 4.25") << true << 4 << 4.25 << 455;
        QTest::newRow("event leak 4.03") << true << 6 << 4.03 << 7;
        QTest::newRow("event leak 4.08") << true << 7 << 4.08 << 15;
        // 1+2+4+8+16+32+256 = 319, the leak list of 4.09.
        QTest::newRow("event leak 4.09") << true << 8 << 4.09 << 319;
        QTest::newRow("event separator") << true << 9 << 4.26 << 7;
        QTest::newRow("event output box") << true << 10 << 4.26 << 0;
        QTest::newRow("event deactivated") << true << 0 << 4.26 << 0;
    }
    void allowedMasks() {
        QFETCH(bool, event);
        QFETCH(int, sourceType);
        QFETCH(double, firmware);
        QFETCH(int, mask);
        QCOMPARE(event ? AllowedEventTriggerMask(sourceType, firmware)
                       : AllowedInputTriggerMask(sourceType, firmware),
                 mask);
    }

    void inputDescriptions_data() {
        QTest::addColumn<TInputConfig>("config");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("text");
        QTest::newRow("not active") << TInputConfig{0, 5, 3, 1} << 4.26
                                    << "Not active. Click here to configure this input.";
        QTest::newRow("leak tank, open")
            << TInputConfig{5, 0b1000000000000101, 0b1011, 1} << 4.26
            << "Pressure/ vacuum leak detection tank ; \nTank/Probe terminal no. 1,3,16; \nTrigger: System "
               "error, "
               "Pressure/ vacuum request, Liquid detected; \nAlarm/active if input is open";
        QTest::newRow("liquid detected not offered before 4.04")
            << TInputConfig{6, 2, 8, 0} << 4.03
            << "Pressure/ vacuum leak detection product pipe; \nTank/Probe terminal no. 2; \nTrigger: "
               "-none-; "
               "\nAlarm/active if input is closed";
        QTest::newRow("separator: sump height is never listed")
            << TInputConfig{9, 0, 15, 0} << 4.26
            << "Oil separator monitoring; \nTank/Probe terminal no. -none-; \nTrigger: System error, High "
               "level/ "
               "Retention, Light fluid layer too thick; \nAlarm/active if input is closed";
        QTest::newRow("output box on the same line")
            << TInputConfig{10, 4, 1, 1} << 4.26
            << "TAMO-Output device; TAMO-Output device no. 3; \nTrigger: TAMO-Output maintenance mode; "
               "\nAlarm/active "
               "if input is open";
        QTest::newRow("condition the unit does not define")
            << TInputConfig{7, 1, 4, 3} << 4.26
            << "Pressure/ vacuum leak detection filling pipe; \nTank/Probe terminal no. 1; \nTrigger: "
               "Pressure/ "
               "vacuum loss; \nERROR";
    }
    void inputDescriptions() {
        QFETCH(TInputConfig, config);
        QFETCH(double, firmware);
        QFETCH(QString, text);
        // Built per row because the table is loaded and switched to English inside the
        // constructor.
        const TEnglishTexts english(false);
        QCOMPARE(InputDescription(config, firmware, english.texts), text);
    }

    void eventDescriptions_data() {
        QTest::addColumn<TEventConfig>("config");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("text");
        QTest::newRow("not active") << TEventConfig{1, 0, 3, 3, 1, 1} << 4.26
                                    << "Not active. Click here to configure this output event";
        QTest::newRow("inventory, density triggers from 4.07")
            << TEventConfig{0, 1, 0b11, 1 | 64 | 1024, 2, 0b10000001} << 4.07
            << "Tank inventory;\nTank/Probe terminal no.: 1,2;\nTrigger: Probe error, Product high, Sump "
               "Density "
               "low;\nTAMO-Output device no.: 2;\nRelay terminal(s): 1, 8";
        QTest::newRow("inventory at 4.05 drops the density triggers")
            << TEventConfig{0, 1, 1, 1024 | 4096, 1, 1} << 4.05
            << "Tank inventory;\nTank/Probe terminal no.: 1;\nTrigger: -none-;\nTAMO-Output device no.: "
               "1;\nRelay terminal(s): 1";
        QTest::newRow("no target box") << TEventConfig{0, 2, 0, 0, 0, 0} << 4.26
                                       << "TAMO-Stick Interstitial;\nTank/Probe terminal no.: "
                                          "-none-;\nTrigger: -none-;\nTAMO-Output device "
                                          "no.: -none-;\nRelay terminal(s): -none-";
        QTest::newRow("target box out of range")
            << TEventConfig{0, 4, 0, 256, 9, 4} << 4.25
            << "TAMO-Stick / -Reed Sump Dispenser;\nTank/Probe terminal no.: -none-;\nTrigger: Filling level "
               "very "
               "high 72h;\nTAMO-Output device no.: ERROR;\nRelay terminal(s): 3";
        QTest::newRow("output box source has no text")
            << TEventConfig{0, 10, 1, 1, 1, 1} << 4.26
            << ";\nTank/Probe terminal no.: 1;\nTrigger: -none-;\nTAMO-Output device no.: 1;\nRelay "
               "terminal(s): 1";
    }
    void eventDescriptions() {
        QFETCH(TEventConfig, config);
        QFETCH(double, firmware);
        QFETCH(QString, text);
        const TEnglishTexts english(true);
        QCOMPARE(EventDescription(config, firmware, english.texts), text);
    }

    // A record the unit sends may hold what the write refuses.
    void writableRecords() {
        // The limits shown are as follows. For inputs, source 10 passes and 11 does not, terminal
        // mask 65535 passes and 65536 does not, and condition 2 is refused. For events, box 8
        // passes and 9 does not, relays 255 pass and 256 do not, and triggers 16383 pass and 16384
        // do not.
        QVERIFY(InputConfigWritable({10, 65535, 16383, 1}));
        QVERIFY(!InputConfigWritable({11, 0, 0, 0}));
        QVERIFY(!InputConfigWritable({5, 65536, 0, 0}));
        QVERIFY(!InputConfigWritable({5, 0, 0, 2}));
        QVERIFY(EventConfigWritable({7, 10, 65535, 16383, 8, 255}));
        QVERIFY(!EventConfigWritable({0, 1, 0, 0, 9, 0}));
        QVERIFY(!EventConfigWritable({0, 1, 0, 0, 1, 256}));
        QVERIFY(!EventConfigWritable({0, 1, 0, 16384, 1, 0}));
    }

    void optionBits_data() {
        QTest::addColumn<int>("reference");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("failsafe");
        QTest::addColumn<bool>("delay");
        QTest::addColumn<int>("options");
        // Bit 2 follows active, bit 4 follows failsafe and bit 8 follows delay, and every other
        // bit of the reference is kept. 3 with active and failsafe gives 3|4 = 7.
        QTest::newRow("3 + Failsafe") << 3 << true << true << false << 7;
        QTest::newRow("unknown bits kept")
            << (1 | 16 | 128 | 2) << false << false << true << (1 | 16 | 128 | 8);
        QTest::newRow("all cleared") << 14 << false << false << false << 0;
        // 0x1FFF1 has bits 2, 4 and 8 clear. Setting bit 2 gives 0x1FFF3, and cutting that to 16
        // bits leaves 0xFFF3.
        QTest::newRow("limited to 16 bits") << 0x1FFF1 << true << false << false << 0xFFF3;
    }
    void optionBits() {
        QFETCH(int, reference);
        QFETCH(bool, active);
        QFETCH(bool, failsafe);
        QFETCH(bool, delay);
        QFETCH(int, options);
        QCOMPARE(ComposeOptions(reference, active, failsafe, delay), options);
    }

    void outputBoxAndInputWords() {
        // Each word looks only at its own bit, so the relay delay bit alongside does not change
        // "Alarm".
        QCOMPARE(TimeOutActionWord(kOptionAlarmAfterTimeOut | kOptionRelayDelay), "Alarm");
        QCOMPARE(TimeOutActionWord(kOptionFailsafe), "Silence");
        QCOMPARE(WorkModeWord(kOptionFailsafe), "Failsafe");
        QCOMPARE(WorkModeWord(kOptionAlarmAfterTimeOut), "Standard");
        QCOMPARE(TimeOutActionBit("Alarm"), std::optional<int>(kOptionAlarmAfterTimeOut));
        // "Silence" is a valid word that stands for no bit set, unlike an unknown word, which
        // gives nullopt. Words must match exactly in letter case and in full, so "alarm", "Fail"
        // and "open" are refused.
        QCOMPARE(TimeOutActionBit("Silence"), std::optional<int>(0));
        QCOMPARE(TimeOutActionBit("alarm"), std::nullopt);
        QCOMPARE(WorkModeBit("Failsafe"), std::optional<int>(kOptionFailsafe));
        QCOMPARE(WorkModeBit("Fail"), std::nullopt);
        QCOMPARE(ActiveConditionWord(kActiveOpen), "Open");
        QCOMPARE(ActiveConditionWord(kActiveClosed), "Closed");
        QCOMPARE(ActiveConditionFromWord("Closed"), std::optional<int>(kActiveClosed));
        QCOMPARE(ActiveConditionFromWord("open"), std::nullopt);
    }
};

// No widgets are used here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TstIOVocabulary)
#include "tst_IOVocabulary.moc"
