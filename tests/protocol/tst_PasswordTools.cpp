#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TamoSettings.h"
#include "unitPasswordTools.h"

using namespace PasswordTools;

class TstPasswordTools : public QObject {
    Q_OBJECT
private slots:
    void configurationKeyLayout() {
        const QString key = ConfigurationKey("123", 4.26, QDate(2026, 12, 12));
        QCOMPARE(key.size(), 27);
        QVERIFY(QRegularExpression("^[0-9A-F]{6}(-[0-9A-F]{6}){3}$").match(key).hasMatch());
        QCOMPARE(ConfigurationKey("123", 4.26, QDate(2026, 12, 12)), key);
    }

    // Only the last six digits of the serial number, the version to two decimals and the day count.
    void configurationKeyInputs() {
        const QString key = ConfigurationKey("1000123", 4.2, QDate(2026, 1, 2));
        QCOMPARE(ConfigurationKey("000123", 4.20, QDate(2026, 1, 2)), key);
        QCOMPARE(ConfigurationKey("123", 4.2, QDate(2026, 1, 2)), key);
        QVERIFY(ConfigurationKey("124", 4.2, QDate(2026, 1, 2)) != key);
        QVERIFY(ConfigurationKey("123", 4.21, QDate(2026, 1, 2)) != key);
        QVERIFY(ConfigurationKey("123", 4.2, QDate(2026, 1, 3)) != key);
    }

    void superPasswordFollowsSecretAndKey() {
        const QString key = ConfigurationKey("123", 4.26, QDate(2026, 12, 12));
        const int password = SuperPassword(key, "secret one");
        QVERIFY(password >= 0 && password < kSuperPasswordRange);
        // A key typed by hand in lower case or without its dashes is the same key.
        QCOMPARE(SuperPassword(key.toLower().remove('-'), "secret one"), password);
        QVERIFY(SuperPassword(key, "secret two") != password ||
                SuperPassword(ConfigurationKey("124", 4.26, QDate(2026, 12, 12)), "secret one") != password);
    }

    void superPasswordNeedsTheSetting() {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
        const QString key = ConfigurationKey("123", 4.26, QDate(2026, 12, 12));
        QVERIFY(!SuperPassword(key));
        TamoSettings::WriteString(kServicePasswordKeySetting, QString());
        QVERIFY(!SuperPassword(key));
        TamoSettings::WriteString(kServicePasswordKeySetting, "secret one");
        QCOMPARE(SuperPassword(key), std::optional<int>(SuperPassword(key, "secret one")));
    }
};

QTEST_GUILESS_MAIN(TstPasswordTools)
#include "tst_PasswordTools.moc"
