/*
 * Checks that values written through TamoSettings read back unchanged, and that hand-written
 * values of another type read as absent. The test points the settings store at a temporary
 * directory, so it runs on settings of its own.
 */
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "TamoSettings.h"

class TstTamoSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTripAndWrongTypes() {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());

        QVERIFY(!TamoSettings::ReadString("ComPort"));
        TamoSettings::WriteString("ComPort", "ttyUSB0");
        QCOMPARE(*TamoSettings::ReadString("ComPort"), QString("ttyUSB0"));
        TamoSettings::WriteInteger("Language", 2);
        QCOMPARE(*TamoSettings::ReadInteger("Language"), 2);

        // Hand-edited values of the wrong type count as absent.
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup");
        // "on" is not a number and a string list is neither a number nor a string, so each of
        // these reads gives no value.
        raw.setValue("Logging", "on");
        raw.setValue("SerialReadTimeOut", QStringList{"1", "2"});
        raw.sync();
        QVERIFY(!TamoSettings::ReadInteger("Logging"));
        QVERIFY(!TamoSettings::ReadInteger("SerialReadTimeOut"));
        QVERIFY(!TamoSettings::ReadString("SerialReadTimeOut"));
    }
};

QTEST_GUILESS_MAIN(TstTamoSettings)
#include "tst_TamoSettings.moc"
