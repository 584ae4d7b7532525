/*
 * Tests the simulated-device frame. Its firmware version box lists the supported versions with the
 * newest one selected and follows the active language. LoadSettings puts the selection back on the
 * newest version. Connect hands the connected callback a TTamoServiceSimDevice whose software
 * version matches the chosen entry, and that object no longer exists once Connect returns.
 */
#include <QComboBox>
#include <QPointer>
#include <QtTest>

#include "DataModLanguage.h"
#include "FrameSimDevice.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

class TstFrameSimDevice : public QObject {
    Q_OBJECT
private slots:
    // The language module is created once and parented to the test object, so it stays alive for
    // every test.
    void initTestCase() { m_module = new TdtmdlLanguage(this); }
    // Each test starts in English because versionList switches to German and the item texts depend
    // on the active language.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    void versionList() {
        TfrmSimDevice frame;
        auto* versions = frame.findChild<QComboBox*>("cmbxFirmwareVersion");
        QVERIFY(versions);
        QStringList texts;
        for (int i = 0; i < versions->count(); ++i) texts << versions->itemText(i);
        QCOMPARE(texts, (QStringList{"2.00 or before", "2.02", "3.00", "3.01", "3.13", "3.14", "3.15", "4.00",
                                     "4.01",           "4.02", "4.04", "4.07", "4.09", "4.10", "4.13", "4.15",
                                     "4.16",           "4.19", "4.23", "4.24", "4.25", "4.26"}));
        QCOMPARE(versions->currentIndex(), versions->count() - 1);

        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        // Only the first entry's text is translated; the version numbers and the count of 22 stay
        // the same.
        QCOMPARE(versions->itemText(0), "2.00 oder älter");
        QCOMPARE(versions->count(), 22);

        // Selecting an older entry and then loading settings must move the selection back to the
        // last, newest entry.
        versions->setCurrentIndex(3);
        frame.LoadSettings();
        QCOMPARE(versions->currentIndex(), versions->count() - 1);
    }

    void connectHandsOverUnit_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<double>("version");
        QTest::newRow("oldest") << 0 << 2.00;
        // The rows depend on list order: entry 6 is "3.15" and entry 21 is the last, "4.26".
        QTest::newRow("3.15") << 6 << 3.15;
        QTest::newRow("newest") << 21 << 4.26;
    }
    // The simulated unit lives from Connect until the connection is over.
    void connectHandsOverUnit() {
        QFETCH(int, entry);
        QFETCH(double, version);
        TfrmSimDevice frame;
        frame.findChild<QComboBox*>("cmbxFirmwareVersion")->setCurrentIndex(entry);
        // The QPointer becomes null when the protocol object is destroyed, which is what the final
        // QVERIFY checks.
        QPointer<TTamoServiceProtokoll> seen;
        double seenVersion = 0.0;
        frame.SetOnConnected([&](TTamoServiceProtokoll* protocol) {
            seen = protocol;
            // On failure QVERIFY returns only from the lambda, so seenVersion stays 0.0 and the
            // comparison after Connect also fails.
            QVERIFY(dynamic_cast<TTamoServiceSimDevice*>(protocol));
            seenVersion = protocol->SoftwareVersion();
        });
        frame.Connect();
        QCOMPARE(seenVersion, version);
        QVERIFY(seen.isNull());
    }

private:
    TdtmdlLanguage* m_module = nullptr;
};

QTEST_MAIN(TstFrameSimDevice)
#include "tst_FrameSimDevice.moc"
