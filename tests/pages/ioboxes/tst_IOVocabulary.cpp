// The words of inputs, output boxes and events: which triggers are written for a source type and
// firmware, and which bit a word read back stands for.
#include <QtTest>

#include "unitIOVocabulary.h"

using namespace IOVocabulary;

namespace {
QString Words(const QList<TTriggerWord>& triggers) {
    QStringList words;
    for (const TTriggerWord& trigger : triggers)
        words << QStringLiteral("%1=%2").arg(trigger.Word).arg(trigger.Bit);
    return words.join(QLatin1Char(' '));
}
}  // namespace

class TstIOVocabulary : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("word of another source type") << true << 2 << "LEVEL_VERY_HIGH" << 0;
        QTest::newRow("letter case counts") << false << 10 << "maintenance_mode" << 0;
        QTest::newRow("input of a deactivated source") << false << 0 << "SURVEIL_SYS_ERROR" << 0;
    }
    void triggerBitsRead() {
        QFETCH(bool, event);
        QFETCH(int, sourceType);
        QFETCH(QString, word);
        QFETCH(int, bit);
        QCOMPARE(event ? EventTriggerBit(sourceType, word) : InputTriggerBit(sourceType, word), bit);
    }

    void outputBoxAndInputWords() {
        QCOMPARE(TimeOutActionWord(kOptionAlarmAfterTimeOut | kOptionRelayDelay), "Alarm");
        QCOMPARE(TimeOutActionWord(kOptionFailsafe), "Silence");
        QCOMPARE(WorkModeWord(kOptionFailsafe), "Failsafe");
        QCOMPARE(WorkModeWord(kOptionAlarmAfterTimeOut), "Standard");
        QCOMPARE(TimeOutActionBit("Alarm"), std::optional<int>(kOptionAlarmAfterTimeOut));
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

QTEST_GUILESS_MAIN(TstIOVocabulary)
#include "tst_IOVocabulary.moc"
