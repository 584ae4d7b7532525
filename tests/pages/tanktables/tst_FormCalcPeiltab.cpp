// The calculation dialog: edit limits by firmware, type and unit, the pages sharing their values,
// the walk of the focus, the refusal of too small a tank, and the points handed back.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "FormCalcPeiltab.h"
#include "WidgetTesting.h"
#include "unitLanguageDispatcher.h"
#include "unitMessageDialogs.h"
#include "unitNumberEdit.h"

namespace {

TNumberEdit* Edit(QWidget* window, const char* name) {
    return Control<TNumberEdit>(window, name);
}

// Typing replaces the whole content because everything is selected first, and the keys pass
// through the edit's own key filtering rather than setText. That filtering is what turns "1-2e3E4"
// into "1234".
void Type(TNumberEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Records the message boxes and answers OK.
struct TBoxRecorder {
    // One entry per box, formatted "<icon> <buttons>: <text>", for example "warning OK: The tank
    // height has to be at least 10 mm.".
    QStringList boxes;
    TBoxRecorder() {
        // The hook answers every box with Ok, so a box never waits for a user and the code that
        // raised it continues at once.
        SetMessageBoxHook([this](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
            boxes << QString("%1 %2: %3")
                         .arg(box.icon() == QMessageBox::Warning ? "warning" : "other",
                              box.standardButtons() == QMessageBox::Ok ? "OK" : "other", box.text());
            return QMessageBox::Ok;
        });
    }
    // Resetting the hook with an empty function ends the recording together with the recorder, so
    // boxes shown after it are no longer answered here.
    ~TBoxRecorder() { SetMessageBoxHook({}); }
};

// Settings are applied before show(), so the first shown state already carries the firmware limits
// and the initial focus that the tests read right away.
struct TDialogFixture {
    explicit TDialogFixture(const TCalcPeiltabSettings& settings) {
        dialog.SetSettings(settings);
        dialog.show();
    }
    // Page 0 is the tab "tbshtZylindrischLiegend" and page 1 is "tbshtStehend"; each accessor
    // picks the matching field name for the page.
    TNumberEdit* Count(int page) const {
        return Edit(Page(page), page == 0 ? "pbnedtZLAnzahlWerte" : "pbnedtSTAnzahlWerte");
    }
    TNumberEdit* Volume(int page) const {
        return Edit(Page(page), page == 0 ? "pbnedtZLTankvolumen" : "pbnedtSTTankvolumen");
    }
    // On page 0 the size is the diameter field and on page 1 the height field, as the refusal
    // messages ("tank diameter" and "tank height") confirm.
    TNumberEdit* Size(int page) const {
        return Edit(Page(page), page == 0 ? "pbnedtZLTankdurchmesser" : "pbnedtSTTankhoehe");
    }
    QComboBox* Unit(int page) const {
        return Control<QComboBox>(Page(page), page == 0 ? "cmbxVolumeUnit_hor" : "cmbxVolumeUnit_vert");
    }
    // The const_cast lets the const accessors pass the dialog to Control, which takes a non-const
    // widget.
    QWidget* Page(int page) const {
        return Control<QWidget>(const_cast<TfrmCalcPeiltab*>(&dialog),
                                page == 0 ? "tbshtZylindrischLiegend" : "tbshtStehend");
    }
    QTabWidget* Tabs() { return Control<QTabWidget>(&dialog, "pgctrlTankform"); }
    void Calculate() { QTest::mouseClick(Control<QPushButton>(&dialog, "btnBerechnen"), Qt::LeftButton); }
    // Returns an empty name when nothing has focus, so a comparison fails as a mismatch instead of
    // dereferencing null.
    QString Focus() const { return dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(); }

    // The dialog is a plain member, so it lives and dies with the fixture;
    // destroyedWithAFieldInFocus relies on that to destroy it at a chosen point.
    TfrmCalcPeiltab dialog;
};

}  // namespace

class TstFormCalcPeiltab : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row; it resets the language and locale that typing
    // and execFromThePage change.
    void init() {
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Each row builds the dialog from {firmware, type, unit} and lists the limits expected on both
    // pages. At 3.15 the requested m³ (unit 1) is not honoured: the combo is disabled, shows index
    // 0 and the label reads "Litre".
    void limits_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("unitsEnabled");
        QTest::addColumn<int>("unitShown");
        QTest::addColumn<int>("volumeChars");
        QTest::addColumn<int>("volumeDecimals");
        QTest::addColumn<double>("volumeMax");
        QTest::addColumn<int>("sizeChars");
        QTest::addColumn<double>("sizeMin");
        QTest::addColumn<double>("sizeMax");
        QTest::addColumn<bool>("countTyped");
        QTest::addColumn<double>("countMax");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("unitLabel");
        // The count field of page 0 starts with the focus, except where the count is read-only.
        const QString count = "pbnedtZLAnzahlWerte";
        QTest::newRow("3.15, m³ asked") << 3.15 << 1 << 1 << false << 0 << 8 << 0 << 99999999.0 << 4 << 0.0
                                        << 9999.0 << true << 128.0 << count << "Litre";
        QTest::newRow("4.07, litres") << 4.07 << 1 << 0 << true << 0 << 6 << 0 << 999999.0 << 5 << 0.0
                                      << 65535.0 << true << 128.0 << count << "Litre";
        QTest::newRow("4.07, m³") << 4.07 << 1 << 1 << true << 1 << 7 << 1 << 99999.9 << 5 << 0.0 << 65535.0
                                  << true << 128.0 << count << "m³";
        // At 4.25 a type-2 request gets exactly the limits of the type-1 litre row.
        QTest::newRow("4.25, type 2 is not there yet")
            << 4.25 << 2 << 0 << true << 0 << 6 << 0 << 999999.0 << 5 << 0.0 << 65535.0 << true << 128.0
            << count << "Litre";
        // Type 2 at 4.26 makes the count read-only and derived. The size then ranges over
        // 100..22000 and the count maximum is 2200 = 22000 / 10, one row per 10 mm; the focus
        // starts on the volume.
        QTest::newRow("4.26, type 2") << 4.26 << 2 << 1 << true << 1 << 7 << 1 << 99999.9 << 5 << 100.0
                                      << 22000.0 << false << 2200.0 << "pbnedtZLTankvolumen"
                                      << "m³";
    }
    void limits() {
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(int, unit);
        QFETCH(bool, unitsEnabled);
        QFETCH(int, unitShown);
        QFETCH(int, volumeChars);
        QFETCH(int, volumeDecimals);
        QFETCH(double, volumeMax);
        QFETCH(int, sizeChars);
        QFETCH(double, sizeMin);
        QFETCH(double, sizeMax);
        QFETCH(bool, countTyped);
        QFETCH(double, countMax);
        QFETCH(QString, focus);
        QFETCH(QString, unitLabel);
        TDialogFixture f({firmware, type, unit});
        QCOMPARE(f.Tabs()->currentIndex(), 0);
        QCOMPARE(f.Focus(), focus);
        // Both pages are checked because the limits are set on each page's own fields.
        for (int page = 0; page < 2; ++page) {
            QCOMPARE(f.Unit(page)->isEnabled(), unitsEnabled);
            QCOMPARE(f.Unit(page)->currentIndex(), unitShown);
            QCOMPARE(f.Volume(page)->maxLength(), volumeChars);
            QCOMPARE(f.Volume(page)->Decimals(), volumeDecimals);
            QCOMPARE(f.Volume(page)->Maximum(), volumeMax);
            QCOMPARE(f.Size(page)->maxLength(), sizeChars);
            QCOMPARE(f.Size(page)->Minimum(), sizeMin);
            QCOMPARE(f.Size(page)->Maximum(), sizeMax);
            QCOMPARE(f.Count(page)->isReadOnly(), !countTyped);
            QCOMPARE(f.Count(page)->Maximum(), countMax);
            QCOMPARE(f.Count(page)->text(), QString("10"));
            QCOMPARE(Control<QLabel>(f.Page(page), page == 0 ? "lblZLVolumenEinheit" : "lblSTVolumenEinheit")
                         ->text(),
                     unitLabel);
        }
        // VolumeUnit reports the shown unit, not the requested one: the 3.15 row asks for 1 and
        // gets 0.
        QCOMPARE(f.dialog.VolumeUnit(), unitShown);
    }

    // Only digits and, with decimals, the locale's separator get in; "-", "E" and "e" are ignored.
    void typing_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::newRow("sign and exponent") << "en_US" << 0 << "1-2e3E4"
                                           << "1234" << 1234.0;
        // Litres carry 0 decimals, so the point is dropped and "12.5" becomes 125.
        QTest::newRow("no separator in litres") << "en_US" << 0 << "12.5"
                                                << "125" << 125.0;
        // m³ carries one decimal, so the second decimal digit is refused and "12.34" becomes 12.3.
        QTest::newRow("one decimal in m³") << "en_US" << 1 << "12.34"
                                           << "12.3" << 12.3;
        QTest::newRow("German separator") << "de_DE" << 1 << "12,34"
                                          << "12,3" << 12.3;
        QTest::newRow("German ignores the point") << "de_DE" << 1 << "12.3"
                                                  << "123" << 123.0;
        // The volume field takes 6 characters in litres (see limits), so the last two keys are
        // lost.
        QTest::newRow("at most 6 characters in litres") << "en_US" << 0 << "12345678"
                                                        << "123456" << 123456.0;
    }
    void typing() {
        QFETCH(QString, locale);
        QFETCH(int, unit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        // The locale is set before the dialog is built, and init restores en_US for the next row.
        QLocale::setDefault(QLocale(locale));
        // Firmware 4.26 with type 1 keeps the unit choice enabled, so the unit column decides the
        // decimals.
        TDialogFixture f({4.26, 1, unit});
        Type(f.Volume(0), typed);
        QCOMPARE(f.Volume(0)->text(), shown);
        QCOMPARE(f.Volume(0)->Value(), value);
    }

    // Values beyond a limit are cut when the limit arrives: a diameter of 12000 below 4.07, a volume
    // of 999999 litres when the unit becomes m³.
    void cutToLimits() {
        // This starts in litres at 4.26, where the diameter may reach 65535 and the volume 999999.
        TDialogFixture f({4.26, 1, 0});
        Type(f.Size(0), "12000");
        Type(f.Volume(0), "999999");
        // Return finishes the edit, which is when the volume is copied to page 1.
        QTest::keyClick(f.Volume(0), Qt::Key_Return);
        QCOMPARE(f.Volume(1)->text(), QString("999999"));
        f.Unit(0)->setFocus();
        // Down moves page 0's combo to index 1 (m³). Page 1 follows, and 999999 exceeds the m³
        // maximum of 99999.9, so both volumes are cut to it.
        QTest::keyClick(f.Unit(0), Qt::Key_Down);
        QCOMPARE(f.Unit(1)->currentIndex(), 1);
        QCOMPARE(f.Volume(0)->text(), QString("99999.9"));
        QCOMPARE(f.Volume(1)->text(), QString("99999.9"));
        // At 4.00 the diameter limit drops to 9999 (the 3.15 row shows the same), so 12000 becomes
        // 9999. The unit is forced back to litres and disabled.
        f.dialog.SetFirmwareVersion(4.00);
        QCOMPARE(f.Size(0)->text(), QString("9999"));
        QCOMPARE(f.Unit(0)->currentIndex(), 0);
        QVERIFY(!f.Unit(0)->isEnabled());
        QCOMPARE(f.dialog.VolumeUnit(), 0);
    }

    // Enter walks count → volume → size → "Calculate"; count and volume reach the other page.
    void enterWalksAndShares() {
        TDialogFixture f({4.26, 1, 0});
        Type(f.Count(0), "25");
        QTest::keyClick(f.Count(0), Qt::Key_Return);
        QCOMPARE(f.Focus(), QString("pbnedtZLTankvolumen"));
        QCOMPARE(f.Count(1)->text(), QString("25"));
        Type(f.Volume(0), "5000");
        QTest::keyClick(f.Volume(0), Qt::Key_Return);
        QCOMPARE(f.Focus(), QString("pbnedtZLTankdurchmesser"));
        QCOMPARE(f.Volume(1)->text(), QString("5000"));
        Type(f.Size(0), "2000");
        QTest::keyClick(f.Size(0), Qt::Key_Return);
        QCOMPARE(f.Focus(), QString("btnBerechnen"));
        // The size is not shared: the diameter and the height are different measures, so page 1's
        // height stays empty.
        QCOMPARE(f.Size(1)->text(), QString());
        // Return on the size only moves the focus to "Calculate"; it does not press it, so the
        // dialog is still open.
        QVERIFY(f.dialog.isVisible());
        f.Tabs()->setCurrentIndex(1);
        // Switching tabs places the focus on the new page's first field, here its count.
        QCOMPARE(f.Focus(), QString("pbnedtSTAnzahlWerte"));
        // A count beyond the table's rows is cut when the field is left.
        Type(f.Count(1), "500");
        QTest::keyClick(f.Count(1), Qt::Key_Return);
        // 500 exceeds the type-1 count maximum of 128, so the cut value 128 is what reaches page
        // 0.
        QCOMPARE(f.Count(1)->text(), QString("128"));
        QCOMPARE(f.Count(0)->text(), QString("128"));
        // Another unit sets both counts back to 10.
        f.Unit(1)->setFocus();
        QTest::keyClick(f.Unit(1), Qt::Key_Down);
        QCOMPARE(f.Unit(0)->currentIndex(), 1);
        QCOMPARE(f.Count(0)->text(), QString("10"));
        QCOMPARE(f.Count(1)->text(), QString("10"));
        QCOMPARE(f.dialog.VolumeUnit(), 1);
    }

    // The program may end with the dialog open and a field in focus: the field's last editingFinished,
    // sent while the dialog is being destroyed, must not reach the half-destroyed dialog.
    void destroyedWithAFieldInFocus() {
        // A unique_ptr lets the dialog be destroyed at a chosen moment while a field still holds
        // the focus.
        auto f = std::make_unique<TDialogFixture>(TCalcPeiltabSettings{4.26, 1, 0});
        // Focus is only given inside an active window, so the code waits for activation and then
        // polls until the size field has it.
        QVERIFY(QTest::qWaitForWindowActive(&f->dialog));
        f->Size(0)->setFocus();
        QTRY_VERIFY(f->Size(0)->hasFocus());
        Type(f->Size(0), "2000");
        // Typing into the count moves the focus there from the size, so the count is focused when
        // reset() destroys the dialog. Passing means no crash.
        Type(f->Count(0), "25");
        f.reset();
    }

    // A fixed-distance table counts one row every 10 mm of the size, per page.
    void fixedDistanceCountFollowsSize() {
        TDialogFixture f({4.26, 2, 0});
        // While typing, 1234 mm already gives 123 rows (1234 / 10, truncated). Page 1's count is
        // not touched and stays 10.
        Type(f.Size(0), "1234");
        QCOMPARE(f.Count(0)->text(), QString("123"));
        QCOMPARE(f.Count(1)->text(), QString("10"));
        Type(f.Size(0), "50");
        // 50 is below the type-2 minimum of 100, so Return raises it to 100 and the count follows
        // to 10.
        QTest::keyClick(f.Size(0), Qt::Key_Return);
        QCOMPARE(f.Size(0)->text(), QString("100"));
        QCOMPARE(f.Count(0)->text(), QString("10"));
        // The length limit lets 30000 in while typing; the maximum of 22000 is applied only on
        // Return, giving 2200 rows.
        Type(f.Size(0), "30000");  // five characters at most
        QCOMPARE(f.Size(0)->text(), QString("30000"));
        QTest::keyClick(f.Size(0), Qt::Key_Return);
        QCOMPARE(f.Size(0)->text(), QString("22000"));
        QCOMPARE(f.Count(0)->text(), QString("2200"));
        f.Tabs()->setCurrentIndex(1);
        // Page 1's count is read-only for type 2, so the focus lands on its volume instead.
        QCOMPARE(f.Focus(), QString("pbnedtSTTankvolumen"));
    }

    void calculate_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("lastLevel");
        QTest::addColumn<double>("lastVolume");
        // The 11 points run from 0 to the 2000 mm height; the last one carries the full 10000.
        QTest::newRow("vertical, 11 points") << 4.26 << 1 << 1 << "11"
                                             << "10000"
                                             << "2000" << 11 << 2000.0 << 10000.0;
        QTest::newRow("horizontal, 20 points") << 4.07 << 1 << 0 << "20"
                                               << "30000"
                                               << "2500" << 20 << 2500.0 << 30000.0;
        // The count comes from the height: 1234 / 10 = 123 points at 10, 20, …, 1230 mm. The last
        // volume is scaled by 1230 / 1234, which gives 5000 / 1234 × 10 × 123 ≈ 4983.79.
        QTest::newRow("vertical, type 2, H 1234") << 4.26 << 2 << 1 << ""
                                                  << "5000"
                                                  << "1234" << 123 << 1230.0 << 5000.0 / 1234 * 10 * 123;
        // A diameter of 2000 gives 200 points, ending exactly at 2000 mm with the full 30000.
        QTest::newRow("horizontal, type 2, D 2000") << 4.26 << 2 << 0 << ""
                                                    << "30000"
                                                    << "2000" << 200 << 2000.0 << 30000.0;
        QTest::newRow("empty count counts as 10") << 4.26 << 1 << 1 << ""
                                                  << "100"
                                                  << "90" << 10 << 90.0 << 100.0;
    }
    void calculate() {
        QFETCH(double, firmware);
        QFETCH(int, type);
        QFETCH(int, page);
        QFETCH(QString, count);
        QFETCH(QString, volume);
        QFETCH(QString, size);
        QFETCH(int, points);
        QFETCH(double, lastLevel);
        QFETCH(double, lastVolume);
        // Unit 0 (litres) is used for every row.
        TDialogFixture f({firmware, type, 0});
        f.Tabs()->setCurrentIndex(page);
        // The count is typed only where it is editable. clear() is needed because typing an empty
        // string sends no keys and would leave the "10" in place.
        if (!f.Count(page)->isReadOnly()) {
            f.Count(page)->clear();
            Type(f.Count(page), count);
        }
        Type(f.Volume(page), volume);
        Type(f.Size(page), size);
        f.Calculate();
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.dialog.PointCount(), points);
        QCOMPARE(double(f.dialog.Level(points - 1)), lastLevel);
        // The tolerance is relative because the type-2 volume is a computed fraction, not a typed
        // value.
        QVERIFY(qAbs(double(f.dialog.Volume(points - 1)) - lastVolume) < 1e-9 * lastVolume);
        if (type == 2) {
            // A type-2 table starts at 10 mm rather than 0, and its derived point count is written
            // back into both count fields.
            QVERIFY(f.dialog.Level(0) == 10);
            QCOMPARE(f.Count(0)->text(), QString::number(points));
            QCOMPARE(f.Count(1)->text(), QString::number(points));
        } else {
            QVERIFY(f.dialog.Level(0) == 0 && f.dialog.Volume(0) == 0);
        }
    }

    // A tank smaller than 10 mm is refused with a message; the dialog stays open on the size.
    void tooSmallTankRefused_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("message");
        // The messages use the TBoxRecorder format: icon, buttons, then the text.
        const QString diameter = "warning OK: The tank diameter has to be at least 10 mm.";
        const QString height = "warning OK: The tank height has to be at least 10 mm.";
        QTest::newRow("no diameter") << 1 << 0 << "" << diameter;
        QTest::newRow("diameter 0") << 1 << 0 << "0" << diameter;
        QTest::newRow("diameter 9") << 1 << 0 << "9" << diameter;
        QTest::newRow("height 5") << 1 << 1 << "5" << height;
        // An empty height on a type-2 table draws the same 10 mm message as on type 1.
        QTest::newRow("type 2 without height") << 2 << 1 << "" << height;
    }
    void tooSmallTankRefused() {
        QFETCH(int, type);
        QFETCH(int, page);
        QFETCH(QString, size);
        QFETCH(QString, message);
        // The recorder is declared before the fixture, so it is destroyed after the dialog and
        // covers every box the dialog shows.
        TBoxRecorder boxes;
        TDialogFixture f({4.26, type, 0});
        f.Tabs()->setCurrentIndex(page);
        Type(f.Volume(page), "1000");
        Type(f.Size(page), size);
        f.Calculate();
        QCOMPARE(boxes.boxes, QStringList{message});
        QVERIFY(f.dialog.isVisible());
        // The dialog was neither accepted nor closed, so the result stays Rejected and no points
        // exist.
        QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.dialog.PointCount(), 0);
        QCOMPARE(f.Focus(), f.Size(page)->objectName());
    }

    // The way the page opens it: a value struct in, a value struct out; Cancel gives nothing.
    void execFromThePage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("English, OK") << int(TamoLanguage::English) << true << "Calculate tank table"
                                     << QStringList{"Cylindrical horizontal tank", "Vertical tank"};
        QTest::newRow("German, OK") << int(TamoLanguage::German) << true << "Peiltabelle berechnen"
                                    << QStringList{"zylindrisch liegender Tank", "stehender Tank"};
        QTest::newRow("Chinese, Cancel") << int(TamoLanguage::Chinese) << false << "计算罐容表"
                                         << QStringList{"卧式圆柱形储罐", "立式储罐"};
    }
    void execFromThePage() {
        QFETCH(int, language);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QStringList, tabs);
        TLanguageDispatcher::Instance().SetActiveLanguage(language);
        QString seenTitle;
        QStringList seenTabs;
        // The callback is registered before ExecCalcPeiltab and drives the open dialog. It reads
        // the title and tab texts, fills page 0, then presses Calculate or Cancel.
        WhenOpen<TfrmCalcPeiltab>([&](TfrmCalcPeiltab* dialog) {
            seenTitle = dialog->windowTitle();
            auto* pages = Control<QTabWidget>(dialog, "pgctrlTankform");
            seenTabs = QStringList{pages->tabText(0), pages->tabText(1)};
            // "30.5" keeps its decimal because the settings ask for m³ (unit 1) at 4.26.
            Type(Edit(dialog, "pbnedtZLTankvolumen"), "30.5");
            Type(Edit(dialog, "pbnedtZLTankdurchmesser"), "2000");
            QTest::mouseClick(Control<QPushButton>(dialog, ok ? "btnBerechnen" : "btnAbbrechen"),
                              Qt::LeftButton);
        });
        TCalcPeiltabResult result;
        // -1 marks the result as untouched, so the Cancel row can show that nothing was written
        // into it.
        result.VolumeUnit = -1;
        QCOMPARE(ExecCalcPeiltab({4.26, 1, 1}, result), ok);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenTabs, tabs);
        if (ok) {
            QCOMPARE(result.VolumeUnit, 1);
            // No count is typed, so the default of 10 points applies.
            QCOMPARE(int(result.Points.size()), 10);
            QVERIFY(result.Points.back().level == 2000 && result.Points.back().volume == TChartNumber(30.5));
        } else {
            QCOMPARE(result.VolumeUnit, -1);
            QVERIFY(result.Points.empty());
        }
    }
};

QTEST_MAIN(TstFormCalcPeiltab)
#include "tst_FormCalcPeiltab.moc"
