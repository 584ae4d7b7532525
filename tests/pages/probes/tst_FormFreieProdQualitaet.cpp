// The product quality wizard: its pages, the density and coefficient limits by firmware, Enter, the
// water-float warning, and what Finish and Cancel leave behind.
#include <QStackedWidget>
#include <QtTest>

#include "DataModLanguage.h"
#include "MessageBoxAnswers.h"
#include "ProbeFixture.h"
#include "unitTranslationTable.h"

namespace {

// Owns the wizard, counts its `OnWizardModified` reports and logs each message box as "box warning
// <text>" or "box other <text>".
struct TWizardFixture {
    explicit TWizardFixture(double firmware) {
        wizard.SetFirmwareVersion(firmware);
        // The callback captures `this`, so the fixture has to stay where it was built; a copy
        // would still count into the original.
        wizard.OnWizardModified = [this] { ++modified; };
    }

    // Shows the wizard as the page does, runs `steps` on it and returns how it ended.
    int Run(const std::function<void(TfrmFreieProdQualitaet*)>& steps) {
        // `exec` blocks, so the steps are handed to `WhenOpen` to run once the wizard is showing.
        WhenOpen<TfrmFreieProdQualitaet>([steps](TfrmFreieProdQualitaet* open) {
            steps(open);
            // A wizard the steps left open is cancelled, so that the test goes on.
            if (open->isVisible())
                open->reject();
        });
        // The result is `QDialog::Accepted` or `QDialog::Rejected`; a wizard that the steps leave
        // open ends as Rejected.
        return wizard.exec();
    }
    // The type defaults to `QWidget`, so a caller that only checks `isEnabled` need not name a
    // type.
    template <typename T = QWidget>
    static T* In(TfrmFreieProdQualitaet* open, const char* name) {
        return Control<T>(open, name);
    }

    TfrmFreieProdQualitaet wizard;
    int modified = 0;
    QStringList log;
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) {
                                 return QString("box %1 %2")
                                     .arg(box.icon() == QMessageBox::Warning ? "warning" : "other",
                                          box.text());
                             }};
};

// The log line expected when the water-float warning appears, including the "box warning " prefix
// the fixture adds.
const QString kWaterFloatWarning =
    "box warning ATTENTION: For a product density >= 900 g / Litre\nthe water float has to be removed from "
    "the "
    "probe!\nWater detection is not possible in this case.";

}  // namespace

class TstFormFreieProdQualitaet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Next on the density page is enabled exactly inside 600.0 .. the largest density; Enter goes on
    // inside and pulls the value to the nearer limit outside.
    void densityLimits_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("afterEnter");
        QTest::addColumn<int>("pageAfterEnter");
        // At 3.14 the maximum is 890.0. Above it Next is off, and Enter pulls the value to 890.0
        // and stays on page 1. A valid value such as "600" is kept as typed, and Enter moves on to
        // page 2.
        QTest::newRow("3.14: 950.0") << 3.14 << "950.0" << false << "890.0" << 1;
        QTest::newRow("3.14: 890.0") << 3.14 << "890.0" << true << "890.0" << 2;
        QTest::newRow("3.14: 890.1") << 3.14 << "890.1" << false << "890.0" << 1;
        QTest::newRow("3.14: 599.9") << 3.14 << "599.9" << false << "600.0" << 1;
        QTest::newRow("3.14: 600") << 3.14 << "600" << true << "600" << 2;
        QTest::newRow("3.15: 1200.0") << 3.15 << "1200.0" << true << "1200.0" << 2;
        QTest::newRow("3.15: 1200.1") << 3.15 << "1200.1" << false << "1200.0" << 1;
        QTest::newRow("4.00: 950.0") << 4.00 << "950.0" << true << "950.0" << 2;
        // An empty field counts as outside the range and is pulled up to the lower limit, 600.0.
        QTest::newRow("4.00: empty") << 4.00 << "" << false << "600.0" << 1;
    }
    void densityLimits() {
        QFETCH(double, firmware);
        QFETCH(QString, typed);
        QFETCH(bool, next);
        QFETCH(QString, afterEnter);
        QFETCH(int, pageAfterEnter);
        TWizardFixture f(firmware);
        // The Ok is queued for rows that reach 900 or more, such as 1200.0 at 3.15, where moving
        // on shows the water-float warning.
        f.boxes.Push(QMessageBox::Ok);
        // Each variable starts at the opposite or an impossible value, so the checks fail if the
        // steps never ran.
        bool nextEnabled = !next;
        QString shown;
        int page = -1;
        f.Run([&](TfrmFreieProdQualitaet* open) {
            // The first Next leaves the warning page for the density page.
            TWizardFixture::In<QPushButton>(open, "btnWeiter")->click();
            auto* density = TWizardFixture::In<QLineEdit>(open, "pbnedtDichte");
            TypeInto(density, typed);
            nextEnabled = TWizardFixture::In(open, "btnWeiter")->isEnabled();
            QTest::keyClick(density, Qt::Key_Return);
            shown = density->text();
            page = open->CurrentPage();
        });
        QCOMPARE(nextEnabled, next);
        QCOMPARE(shown, afterEnter);
        QCOMPARE(page, pageAfterEnter);
    }

    void rangeText_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.14 English")
            << 3.14 << int(TamoLanguage::English) << "The value must be in the range from 600.0 to 890.0 !";
        QTest::newRow("3.15 English")
            << 3.15 << int(TamoLanguage::English) << "The value must be in the range from 600.0 to 1200.0 !";
        // In German the limits show with a decimal comma. The label is filled in when the wizard
        // is built, so the language is set before the fixture.
        QTest::newRow("3.14 German") << 3.14 << int(TamoLanguage::German)
                                     << "Der Wert muß zwischen 600,0 und 890,0 liegen !";
    }
    void rangeText() {
        QFETCH(double, firmware);
        QFETCH(int, language);
        QFETCH(QString, text);
        TdtmdlLanguage::SetActiveLanguage(language);
        TWizardFixture f(firmware);
        QCOMPARE(Control<QLabel>(&f.wizard, "lblDichteBereich")->text(), text);
        // `MaxDensity` is 1200.0 from firmware 3.15 on and 890.0 below it.
        QCOMPARE(f.wizard.MaxDensity(), firmware >= 3.15 ? 1200.0 : 890.0);
    }

    // From 900 g per litre on, Next warns about the water float before the coefficient page.
    void waterFloatWarning_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("boxes");
        // 899.9 brings no box, while 900.0 is the first value that warns. In every row the wizard
        // still ends on the coefficient page, so the warning only informs and does not hold the
        // wizard back.
        QTest::newRow("899.9") << "899.9" << QStringList{};
        QTest::newRow("900.0") << "900.0" << QStringList{kWaterFloatWarning};
        QTest::newRow("950.0") << "950.0" << QStringList{kWaterFloatWarning};
    }
    void waterFloatWarning() {
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        TWizardFixture f(4.00);
        f.boxes.Push(QMessageBox::Ok);
        int page = -1;
        f.Run([&](TfrmFreieProdQualitaet* open) {
            auto* next = TWizardFixture::In<QPushButton>(open, "btnWeiter");
            next->click();
            TypeInto(TWizardFixture::In<QLineEdit>(open, "pbnedtDichte"), typed);
            next->click();
            page = open->CurrentPage();
        });
        QCOMPARE(f.log, boxes);
        QCOMPARE(page, int(TfrmFreieProdQualitaet::PageCoefficient));
    }

    // Finish is enabled while the coefficient is at most 1.9999; Enter finishes or pulls it down.
    void coefficientLimits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("coefficient");
        QTest::newRow("1.9999") << "1.9999" << true << int(QDialog::Accepted) << 1.9999;
        QTest::newRow("0") << "0" << true << int(QDialog::Accepted) << 0.0;
        // At 2.0000 Finish is off. Enter pulls the field to 1.9999 without finishing, so `Run`
        // cancels and the old coefficient of 0.5 stays.
        QTest::newRow("2.0000") << "2.0000" << false << int(QDialog::Rejected) << 0.5;
        QTest::newRow("empty") << "" << false << int(QDialog::Rejected) << 0.5;
    }
    void coefficientLimits() {
        QFETCH(QString, typed);
        QFETCH(bool, finish);
        QFETCH(int, result);
        QFETCH(double, coefficient);
        TWizardFixture f(4.26);
        // A density of 0.8 kg per litre shows as 800.0, below 900, so no water-float box comes up
        // on the way to the coefficient page.
        f.wizard.SetDensity(0.8);
        f.wizard.SetExpansionCoefficient(0.5);
        bool finishEnabled = !finish;
        QString caption;
        QString afterEnter;
        const int ended = f.Run([&](TfrmFreieProdQualitaet* open) {
            auto* next = TWizardFixture::In<QPushButton>(open, "btnWeiter");
            next->click();
            // Two clicks on Next pass the warning and density pages; on the coefficient page the
            // same button reads "&Finish".
            next->click();
            auto* field = TWizardFixture::In<QLineEdit>(open, "pbnedtTempKoeff");
            TypeInto(field, typed);
            finishEnabled = next->isEnabled();
            caption = next->text();
            QTest::keyClick(field, Qt::Key_Return);
            afterEnter = field->text();
        });
        QCOMPARE(finishEnabled, finish);
        QCOMPARE(caption, "&Finish");
        QCOMPARE(ended, result);
        QCOMPARE(f.wizard.GetExpansionCoefficient(), coefficient);
        if (!finish)
            QCOMPARE(afterEnter, "1.9999");
    }

    // Finish without a change ends with OK and reports nothing; with a change it reports once; Cancel
    // or closing the window after a change puts the values back.
    void finishAndCancel_data() {
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("modified");
        QTest::addColumn<double>("kept");
        // 800.0 equals the 0.8 it was given, so nothing is reported. 800.1 g per litre is stored
        // as 0.8001 kg per litre.
        QTest::newRow("finish unchanged") << "800.0"
                                          << "finish" << int(QDialog::Accepted) << 0 << 0.8;
        QTest::newRow("finish changed") << "800.1"
                                        << "finish" << int(QDialog::Accepted) << 1 << 0.8001;
        QTest::newRow("cancel changed") << "850.0"
                                        << "cancel" << int(QDialog::Rejected) << 0 << 0.8;
        QTest::newRow("escape changed") << "850.0"
                                        << "escape" << int(QDialog::Rejected) << 0 << 0.8;
        // Two Backs return to the warning page and two Nexts come back; Finish then keeps 0.85 and
        // reports once.
        QTest::newRow("back and finish") << "850.0"
                                         << "back" << int(QDialog::Accepted) << 1 << 0.85;
    }
    void finishAndCancel() {
        QFETCH(QString, density);
        QFETCH(QString, ending);
        QFETCH(int, result);
        QFETCH(int, modified);
        QFETCH(double, kept);
        TWizardFixture f(4.26);
        f.wizard.SetDensity(0.8);
        f.wizard.SetExpansionCoefficient(0.0012);
        QString shownDensity;
        // This starts true so the check below fails unless Back was found disabled on the first
        // page.
        bool backOnFirstPage = true;
        const int ended = f.Run([&](TfrmFreieProdQualitaet* open) {
            auto* next = TWizardFixture::In<QPushButton>(open, "btnWeiter");
            auto* back = TWizardFixture::In<QPushButton>(open, "btnZurueck");
            backOnFirstPage = back->isEnabled();
            next->click();
            auto* field = TWizardFixture::In<QLineEdit>(open, "pbnedtDichte");
            shownDensity = field->text();
            TypeInto(field, density);
            next->click();
            if (ending == "cancel") {
                TWizardFixture::In<QPushButton>(open, "btnAbbrechen")->click();
            } else if (ending == "escape") {
                QTest::keyClick(open, Qt::Key_Escape);
            } else {
                if (ending == "back") {
                    back->click();
                    back->click();
                    next->click();
                    next->click();
                }
                next->click();
            }
        });
        QVERIFY(!backOnFirstPage);
        // The density read from the unit in kg per litre shows in g per litre.
        QCOMPARE(shownDensity, "800.0");
        QCOMPARE(ended, result);
        QCOMPARE(f.modified, modified);
        QCOMPARE(f.wizard.GetDensity(), kept);
        // The coefficient is never typed here, so every row keeps the 0.0012 it was given.
        QCOMPARE(f.wizard.GetExpansionCoefficient(), 0.0012);
    }

    // Showing again starts on the warning page with the values it holds.
    void showingAgainStartsOver() {
        TWizardFixture f(4.26);
        f.wizard.SetDensity(0.7531);
        int page = -1;
        QString shown;
        // The first run only reaches the density page before `Run` cancels it. The second run
        // shows that the wizard starts over.
        f.Run([](TfrmFreieProdQualitaet* open) {
            TWizardFixture::In<QPushButton>(open, "btnWeiter")->click();
        });
        f.Run([&](TfrmFreieProdQualitaet* open) {
            page = open->CurrentPage();
            TWizardFixture::In<QPushButton>(open, "btnWeiter")->click();
            shown = TWizardFixture::In<QLineEdit>(open, "pbnedtDichte")->text();
        });
        QCOMPARE(page, int(TfrmFreieProdQualitaet::PageWarning));
        // 0.7531 kg per litre shows as 753.1 g per litre.
        QCOMPARE(shown, "753.1");
        QCOMPARE(f.wizard.GetDensity(), 0.7531);
    }

    // Every text of every page is shown whole in every language.
    void textsFitInEveryLanguage() {
        TfrmFreieProdQualitaet wizard;
        wizard.SetFirmwareVersion(4.26);
        QStringList cut;
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            // Each page from the warning page to the coefficient page is shown, selected and
            // resized. Events are processed so the layout settles before `CutControls` looks for
            // clipped texts.
            for (int page = TfrmFreieProdQualitaet::PageWarning;
                 page <= TfrmFreieProdQualitaet::PageCoefficient; ++page) {
                wizard.show();
                auto* stack = Control<QStackedWidget>(&wizard, "pgctrlWizard");
                stack->setCurrentIndex(page);
                wizard.adjustSize();
                QCoreApplication::processEvents();
                cut << CutControls(&wizard,
                                   QString("%1 page %2").arg(TamoLanguage::Name(language)).arg(page));
                // Hiding the wizard lets the next `show` lay it out again for the next page or
                // language.
                wizard.hide();
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormFreieProdQualitaet)
#include "tst_FormFreieProdQualitaet.moc"
