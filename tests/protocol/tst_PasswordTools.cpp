/*
 * Qt tests for PasswordTools. They cover the configuration key built from a serial number, a
 * version and a day, the super password derived from that key and a secret, and the change text
 * that carries a challenge and a new password. ChangeText and ReadChangeText are tested as a pair:
 * every generated text must read back to the same values, and any one-digit change or malformed
 * text must be refused. The test that reads the secret from the settings first redirects the user
 * settings into a temporary directory.
 */
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TamoException.h"
#include "TamoSettings.h"
#include "unitPasswordTools.h"

using namespace PasswordTools;

class TstPasswordTools : public QObject {
    Q_OBJECT
private slots:
    // The key is four groups of six upper-case hexadecimal digits joined by three dashes, 4 × 6 +
    // 3 = 27 characters. The same inputs give the same key each time.
    void configurationKeyLayout() {
        const QString key = ConfigurationKey("123", 4.26, QDate(2026, 12, 12));
        QCOMPARE(key.size(), 27);
        QVERIFY(QRegularExpression("^[0-9A-F]{6}(-[0-9A-F]{6}){3}$").match(key).hasMatch());
        QCOMPARE(ConfigurationKey("123", 4.26, QDate(2026, 12, 12)), key);
    }

    // Only the last six digits of the serial number, the version to two decimals and the day count.
    void configurationKeyInputs() {
        // "1000123", "000123" and "123" all give this key, because the leading 1 lies outside the
        // last six digits and leading zeros drop out.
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
        // Either a different secret or a key from a serial one digit away must change the
        // password. The check tolerates a chance collision in one of the two, but not in both.
        QVERIFY(SuperPassword(key, "secret two") != password ||
                SuperPassword(ConfigurationKey("124", 4.26, QDate(2026, 12, 12)), "secret one") != password);
    }

    void superPasswordNeedsTheSetting() {
        // Test mode, XDG_CONFIG_HOME and QSettings::setPath all point at the temporary directory.
        // Settings read and written here therefore live there and leave the user's own settings
        // untouched.
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
        const QString key = ConfigurationKey("123", 4.26, QDate(2026, 12, 12));
        // A missing setting and an empty setting both give no password.
        QVERIFY(!SuperPassword(key));
        TamoSettings::WriteString(kServicePasswordKeySetting, QString());
        QVERIFY(!SuperPassword(key));
        TamoSettings::WriteString(kServicePasswordKeySetting, "secret one");
        // With the secret stored, the one-argument form returns the same value as passing the
        // secret directly.
        QCOMPARE(SuperPassword(key), std::optional<int>(SuperPassword(key, "secret one")));
    }

    // The change text carries the challenge and the new password to the unit and back out of it,
    // whatever the random bits; its form is 16 upper-case hexadecimal digits.
    void changeTextRoundTrip_data() {
        // Rows cover all-zero values, password 0, both upper limits, random bits equal to the
        // challenge, and values small enough to need leading zeros in the hexadecimal text.
        QTest::addColumn<int>("challenge");
        QTest::addColumn<int>("password");
        QTest::addColumn<int>("random");
        QTest::newRow("all zero") << 0 << 0 << 0;
        QTest::newRow("password 0 switches protection off") << 4711 << 0 << 0xBEEF;
        QTest::newRow("highest password") << 12345 << kMaxPassword << 0x1234;
        QTest::newRow("highest challenge") << kMaxChallenge << 1 << 0xFFFF;
        QTest::newRow("random bits equal to the challenge") << 0x5A5A << 42 << 0x5A5A;
        QTest::newRow("leading zeros") << 7 << 7 << 0x0001;
    }
    void changeTextRoundTrip() {
        QFETCH(int, challenge);
        QFETCH(int, password);
        QFETCH(int, random);
        // The random bits are passed explicitly, so each row gives a reproducible text.
        const QString text = ChangeText(challenge, password, quint16(random));
        QVERIFY2(QRegularExpression("^[0-9A-F]{16}$").match(text).hasMatch(), qPrintable(text));
        const std::optional<TPasswordChange> read = ReadChangeText(text);
        QVERIFY(read);
        QCOMPARE(read->Challenge, challenge);
        QCOMPARE(read->NewPassword, password);
        // Lower-case digits are the same text.
        QVERIFY(ReadChangeText(text.toLower()));
    }

    // The same change gives another text each time; every one of them carries it.
    void changeTextIsRandomised() {
        QSet<QString> texts;
        for (int i = 0; i < 64; ++i) {
            // Without the third argument ChangeText supplies its own random bits, so the same
            // change gives varying texts.
            const QString text = ChangeText(321, 1234);
            QCOMPARE(ReadChangeText(text)->NewPassword, 1234);
            texts.insert(text);
        }
        // Requiring more than 60 distinct texts out of 64 allows a few chance repeats but still
        // catches a text that ignores the random bits.
        QVERIFY(texts.size() > 60);
    }

    // A text the unit must refuse: any single digit changed, a wrong length, a character that is no
    // hexadecimal digit.
    void changeTextRefused_data() {
        QTest::addColumn<QString>("text");
        const QString good = ChangeText(4711, 1234, 0xA5C3);
        // 16 positions times 15 deltas give 240 rows. Each row changes exactly one digit to
        // another hexadecimal value.
        for (int i = 0; i < good.size(); ++i) {
            for (int delta = 1; delta < 16; ++delta) {
                QString damaged = good;
                // Adding delta modulo 16 keeps the digit hexadecimal and never equal to the
                // original; for example 'E' plus 3 becomes '1'.
                damaged[i] =
                    QString::number((QString(good[i]).toInt(nullptr, 16) + delta) % 16, 16).toUpper()[0];
                QTest::addRow("digit %d plus %d", i, delta) << damaged;
            }
        }
        QTest::newRow("empty") << QString();
        QTest::newRow("one digit short") << good.left(15);
        QTest::newRow("one digit more") << good + "0";
        QTest::newRow("not hexadecimal") << good.left(15) + "G";
        QTest::newRow("blank inside") << good.left(7) + " " + good.mid(8);
    }
    void changeTextRefused() {
        QFETCH(QString, text);
        QVERIFY(!ReadChangeText(text));
    }

    void changeTextRange_data() {
        QTest::addColumn<int>("challenge");
        QTest::addColumn<int>("password");
        QTest::newRow("password above 9999") << 1 << kMaxPassword + 1;
        QTest::newRow("negative password") << 1 << -1;
        QTest::newRow("challenge above 16 bits") << kMaxChallenge + 1 << 1;
        QTest::newRow("negative challenge") << -1 << 1;
    }
    void changeTextRange() {
        QFETCH(int, challenge);
        QFETCH(int, password);
        // An out-of-range challenge or password throws an Exception instead of producing a text.
        QVERIFY_THROWS_EXCEPTION(Exception, ChangeText(challenge, password, 0));
    }
};

QTEST_GUILESS_MAIN(TstPasswordTools)
#include "tst_PasswordTools.moc"
