// The numeric edit field: what it takes as typed by sign, digits and decimals, and how wide it is.
#include <QtTest>

#include "unitNumberEdit.h"

class TstNumberEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Typed key by key: what the field shows afterwards.
    void typing_data() {
        QTest::addColumn<bool>("withSign");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unsigned ignores the sign") << false << 3 << 0 << "-12"
                                                   << "12";
        QTest::newRow("exponent ignored") << false << 3 << 0 << "1e2"
                                          << "12";
        QTest::newRow("three digits") << false << 3 << 0 << "1234"
                                      << "123";
        QTest::newRow("signed takes a leading sign") << true << 3 << 0 << "-450"
                                                     << "-450";
        QTest::newRow("signed: three digits after the sign") << true << 3 << 0 << "-4501"
                                                             << "-450";
        QTest::newRow("signed: one sign only") << true << 3 << 0 << "--5"
                                               << "-5";
        QTest::newRow("signed: no sign inside") << true << 3 << 0 << "4-5"
                                                << "45";
        QTest::newRow("decimals") << false << 4 << 1 << "800.12"
                                  << "800.1";
        QTest::newRow("one separator") << false << 4 << 2 << "8.0.1"
                                       << "8.01";
    }
    void typing() {
        QFETCH(bool, withSign);
        QFETCH(int, digits);
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TNumberEdit field(digits, nullptr);
        field.SetSigned(withSign);
        field.SetDecimals(decimals);
        field.SetRange(withSign ? -9999.0 : 0.0, 9999.0);
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.text(), shown);
    }

    // A sign alone is a number being typed: it counts as 0 and leaving the field keeps it.
    void signAlone() {
        TNumberEdit field(3, nullptr);
        field.SetSigned(true);
        field.SetRange(-300, 300);
        QTest::keyClicks(&field, "-");
        QVERIFY(!field.hasAcceptableInput());
        QCOMPARE(field.IntValue(), 0);
    }

    // More digits or decimals make the field wider, and never narrower than the widest number.
    void widthFollowsDigits() {
        TNumberEdit field(3, nullptr);
        const int three = field.minimumWidth();
        field.SetDigits(7);
        const int seven = field.minimumWidth();
        field.SetDecimals(4);
        const int withDecimals = field.minimumWidth();
        QVERIFY(three < seven);
        QVERIFY(seven < withDecimals);
        QVERIFY(field.fontMetrics().horizontalAdvance("9999999.9999") < withDecimals);
        QCOMPARE(field.sizeHint().width(), withDecimals);
    }

    // Fewer digits keep what is shown; typing then follows the new limit.
    void fewerDigitsKeepTheText() {
        TNumberEdit field(7, nullptr);
        field.setText("1234567");
        field.SetDigits(5);
        QCOMPARE(field.text(), "1234567");
        field.clear();
        QTest::keyClicks(&field, "1234567");
        QCOMPARE(field.text(), "12345");
    }
};

QTEST_MAIN(TstNumberEdit)
#include "tst_NumberEdit.moc"
