// The probes page against the scripted unit: what it sends per terminal kind and firmware, what it
// keeps as read, what it refuses before sending, and what it lets the user do when.
#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "DataModLanguage.h"
#include "ProbeFixture.h"
#include "unitTranslationTable.h"

namespace {

using TStep = TfrmMesswertgeber::TStep;

// The writes of a Stick terminal at 4.26 without edits, the product quality left out.
Lines StickWritesWith(const Lines& product) {
    // The exact lines, in order, that a write of an unedited Stick terminal sends at 4.26. Data
    // source 1, serial 123456, float offset -25 and mounting offset 120 come first, then the
    // product lines the caller passes (the PT 1Q quality line, or PT 1X and PT 1Y for a free
    // product), then the name Diesel and product code 42.
    return Lines{"PT 1U=  1", "PT 1Fa=   123456", "PT 1N= -25", "PT 1O=120"} + product +
           Lines{"PT 1B=Diesel", "PT 1C= 42"};
}

}  // namespace

class TstFrameMesswertgeber : public QObject {
    Q_OBJECT
private slots:
    // The C locale makes number formatting the same on every machine. The language module is
    // parented to the test object, so it lives through all test functions.
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    // init runs before each test function and resets the language to English, because several
    // tests switch to German.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // ---------------------------------------------------------------------------------------------
    // Request lines

    void readSequence_data() {
        // One row for each terminal kind and firmware in ProbeSequences, each with the read lines
        // that are expected in order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<Lines>("expected");
        for (const TProbeSequence& row : ProbeSequences())
            QTest::newRow(row.Name) << row.Kind << row.Firmware << row.Read;
    }
    void readSequence() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(Lines, expected);
        // The fixture builds the page and a scripted unit for the given firmware and terminal
        // kind. f.Read() drives a read until it completes.
        TProbePageFixture f(firmware, kind);
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines, expected);
        // done counts completed operations: 1 after this read, and 2 after the read and write in
        // writeSequence. errors collects error codes reported by the unit, and local collects
        // messages the page raises before sending.
        QCOMPARE(f.done, 1);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(f.local.isEmpty());
        QVERIFY(f.page.Editable());
        // Where UsesSensorSerialNo is false, the serial shown is the five-digit 12345. Otherwise
        // it is 123456.
        QCOMPARE(f.TextOf("pbnedtSerienNr"), UsesSensorSerialNo(kind, firmware) ? "123456" : "12345");
    }

    // Without edits a write sends back what was read, each value read back.
    void writeSequence_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<Lines>("expected");
        for (const TProbeSequence& row : ProbeSequences())
            QTest::newRow(row.Name) << row.Kind << row.Firmware << row.Write;
    }
    void writeSequence() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(Lines, expected);
        TProbePageFixture f(firmware, kind);
        QVERIFY(f.Read());
        // from marks where the write's lines begin, so the lines of the read are left out of the
        // comparison.
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.LinesFrom(from), expected);
        QCOMPARE(f.done, 2);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(f.local.isEmpty());
        // changed counts edits reported by the page. A write without edits leaves it at 0.
        QCOMPARE(f.changed, 0);
    }

    // The terminal number goes into every request in two characters.
    void terminalNumberInRequests() {
        // The unit answers RT16U with data source 1, and its fallback answers every other RT16
        // request with "=ERR". The read therefore stops after the serial request with InvalidData,
        // as the two recorded lines show.
        TProbePageFixture f(4.26);
        f.unit.Set("RT16U", "  1");
        f.unit.Fallback = [](const QByteArray& line) {
            return line.startsWith("RT16") ? line + "=ERR" : QByteArray();
        };
        // Terminal 16 fills the two character positions, which gives RT16U. Terminal 1 gives "RT
        // 1U" with a leading space.
        f.page.SetTankNumber(16);
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines.value(0), "RT16U");
        QCOMPARE(f.unit.Lines.value(1), "RT16Fa");
        QCOMPARE(f.errors, QList<int>{ResultCode::InvalidData});
        // Terminal numbers outside 1 to 16 throw, and the number already set stays at 16.
        QVERIFY_THROWS_EXCEPTION(Exception, f.page.SetTankNumber(0));
        QVERIFY_THROWS_EXCEPTION(Exception, f.page.SetTankNumber(17));
        QCOMPARE(f.page.TankNumber(), 16);
    }

    // ---------------------------------------------------------------------------------------------
    // What a read shows

    void readValuesShown() {
        // With the fixture's default answers, the read fills each editor and the parsed settings
        // as shown. The quality code 3 is displayed as "Diesel fuel".
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        QCOMPARE(f.TextOf("pbedtStickType"), "TAMO-Stick Standard");
        QCOMPARE(f.TextOf("pbnedtEinbauOffset"), "120");
        QCOMPARE(f.TextOf("pbnedtProdSchwOffset"), "-25");
        QCOMPARE(f.Products()->currentText(), "Diesel fuel");
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "Diesel");
        QCOMPARE(f.TextOf("pbnedtProdCode"), "42");
        // A mud layer value of 0 leaves the suppression box unchecked.
        QCOMPARE(f.TextOf("pbnedtMudSuppress"), "0");
        QVERIFY(!f.Find<QCheckBox>("chkbxMudSuppress")->isChecked());
        QCOMPARE(f.Find<QComboBox>("cmbxDataSource")->currentText(), "TAMO-Stick");
        QCOMPARE(f.Find<QLabel>("lblMwGeberSn")->text(), "Serial-No. of the Probe :");
        // The free-product wizard button is enabled only when the quality is the free product
        // (99). Here the quality is 3.
        QVERIFY(!f.Enabled("spdbtnProduktKonfig"));
        const TProbeTerminalSettings& unit = f.page.Settings();
        QCOMPARE(unit.SerialNo, 123456);
        QCOMPARE(unit.FloatOffset, -25);
        QCOMPARE(unit.QualityCode, 3);
        QCOMPARE(unit.ProductCode, 42);
    }

    // A Stick (kind 0) reads its type with RT 1T, and a pressure probe (kind 7) reads it with RT
    // 1Tp. For a Stick, 0 shows nothing; for a pressure probe, 0 is an undefined type. Any number
    // without a name shows as "undef. Type n".
    void probeTypeShown_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stick 0: nothing") << 0 << QByteArray("RT 1T") << QByteArray("  0") << "";
        QTest::newRow("stick 1") << 0 << QByteArray("RT 1T") << QByteArray("  1") << "TAMO-Stick Basic";
        QTest::newRow("stick 3") << 0 << QByteArray("RT 1T") << QByteArray("  3") << "TAMO-Stick Advanced";
        QTest::newRow("stick 7") << 0 << QByteArray("RT 1T") << QByteArray("  7") << "undef. Type 7";
        QTest::newRow("pressure 1") << 7 << QByteArray("RT 1Tp") << QByteArray("  1") << "DRK-V";
        QTest::newRow("pressure 3") << 7 << QByteArray("RT 1Tp") << QByteArray("  3") << "DRK-T";
        QTest::newRow("pressure 0") << 7 << QByteArray("RT 1Tp") << QByteArray("  0") << "undef. Type 0";
        QTest::newRow("pressure 4") << 7 << QByteArray("RT 1Tp") << QByteArray("  4") << "undef. Type 4";
    }
    void probeTypeShown() {
        QFETCH(int, kind);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        TProbePageFixture f(4.26, kind);
        f.unit.Set(request, answer);
        QVERIFY(f.Read());
        QCOMPARE(f.TextOf("pbedtStickType"), shown);
        // The type label stays enabled for both kinds, even when the type field is empty.
        QVERIFY(f.Enabled("lblStickTyp"));
    }

    // ---------------------------------------------------------------------------------------------
    // Product quality

    // A code the list does not offer is shown as it is and written back unchanged, also when only the
    // name was edited; picking another entry writes that one.
    void unofferedQualityKept_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("listed");
        QTest::newRow("light fluid at 4.22") << 4.22 << QByteArray(" 98") << "Light fluid" << 17;
        QTest::newRow("LPG at 3.14") << 3.14 << QByteArray(" 14") << "LPG" << 16;
        QTest::newRow("unknown code at 4.26")
            << 4.26 << QByteArray(" 57") << "Unknown product quality 57" << 18;
    }
    void unofferedQualityKept() {
        QFETCH(double, firmware);
        QFETCH(QByteArray, code);
        QFETCH(QString, shown);
        QFETCH(int, listed);
        TProbePageFixture f(firmware);
        f.unit.Set("RT 1Q", code);
        QVERIFY(f.Read());
        QCOMPARE(f.Products()->currentText(), shown);
        QCOMPARE(f.Products()->count(), listed);
        // SelectedQualityCode returns the unit's code as a number; for example " 98" gives 98.
        QCOMPARE(f.page.SelectedQualityCode(), code.trimmed().toInt());

        // Only the name is edited. The write must still send the quality code exactly as it was
        // read, for example "PT 1Q= 98", and never fall back to 0.
        TypeInto(f.Find<QLineEdit>("edtProdBezeichnung"), "Heizoel");
        QVERIFY(f.changed > 0);
        qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.local.isEmpty());
        const Lines writes = f.WritesFrom(from);
        QVERIFY(writes.contains("PT 1Q=" + code));
        QVERIFY(!writes.contains("PT 1Q=  0"));
        QVERIFY(writes.contains("PT 1B=Heizoel"));
        QCOMPARE(f.Products()->currentText(), shown);

        const int changedBefore = f.changed;
        // Picking entry 1 counts as exactly one edit, and it is written padded to three characters
        // as "PT 1Q=  1".
        f.ChooseProduct(1);
        QCOMPARE(f.changed, changedBefore + 1);
        from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.WritesFrom(from).contains("PT 1Q=  1"));
        // The entry of the code the unit no longer holds is gone after the next read.
        QVERIFY(f.Read());
        QCOMPARE(f.Products()->count(), listed - 1);
    }

    // Offered products by firmware: from 1.0 only the first four.
    void productListByFirmware_data() {
        // The data column is the item data of each list entry in order. Codes 98 and 99 are
        // appended after the numbered products where the firmware offers them.
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("1.00") << 1.00 << QList<int>{0, 1, 2, 3};
        QTest::newRow("3.00") << 3.00 << QList<int>{0, 1, 2, 3, 4, 99};
        QTest::newRow("3.13") << 3.13 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 99};
        QTest::newRow("4.23") << 4.23 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 98, 99};
    }
    void productListByFirmware() {
        QFETCH(double, firmware);
        QFETCH(QList<int>, codes);
        TProbePageFixture f(firmware);
        QList<int> listed;
        for (int i = 0; i < f.Products()->count(); ++i) listed << f.Products()->itemData(i).toInt();
        QCOMPARE(listed, codes);
        auto* sources = f.Find<QComboBox>("cmbxDataSource");
        // The data source list has two entries from firmware 3.15 and one below it.
        QCOMPARE(sources->count(), firmware >= 3.15 ? 2 : 1);
    }

    // Reading a free product fills the wizard and never opens it; the write sends density and
    // coefficient and no quality code.
    void freeProductRead() {
        // Quality code 99 is the free product. The read adds RT 1X (density) and RT 1Y
        // (coefficient) straight after RT 1Q.
        TProbePageFixture f(4.26);
        f.unit.Set("RT 1Q", " 99");
        int opened = 0;
        // Every millisecond the timer checks whether the wizard is the active modal widget. If it
        // is, the timer counts it and rejects it, so an unwanted opening fails the test instead of
        // blocking it.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&opened] {
            if (auto* wizard = qobject_cast<TfrmFreieProdQualitaet*>(QApplication::activeModalWidget())) {
                ++opened;
                wizard->reject();
            }
        });
        watch.start(1);
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines, (Lines{"RT 1U", "RT 1Fa", "RT 1T", "RT 1O", "RT 1N", "RT 1Q", "RT 1X", "RT 1Y",
                                      "RT 1B", "RT 1C", "RT 1I"}));
        QCOMPARE(f.Products()->currentText(), "- freely configured -");
        QCOMPARE(f.Wizard()->GetDensity(), 0.825);
        QCOMPARE(f.Wizard()->GetExpansionCoefficient(), 1.25);
        QVERIFY(f.Enabled("spdbtnProduktKonfig"));
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        // For a free product the write sends density and coefficient with four decimals, and no
        // quality line.
        QCOMPARE(f.WritesFrom(from), StickWritesWith({"PT 1X=0.8250", "PT 1Y=1.2500"}));
        QCOMPARE(opened, 0);
        QCOMPARE(f.changed, 0);
    }

    // The wizard button edits the free product the unit holds; finishing unchanged is no edit.
    void wizardButton() {
        // FinishWizardWith prepares the next wizard to finish with a density in kg/m³ and a
        // coefficient. "825.0" equals the 0.825 that was read, so there is no edit. "801.0"
        // becomes 0.8010 on the wire, and "1" becomes 1.0000.
        TProbePageFixture f(4.26);
        f.unit.Set("RT 1Q", " 99");
        QVERIFY(f.Read());
        auto* button = f.Find<QToolButton>("spdbtnProduktKonfig");
        FinishWizardWith("825.0", "1.2500");
        button->click();
        QCOMPARE(f.changed, 0);
        FinishWizardWith("801.0", "1");
        button->click();
        QCOMPARE(f.changed, 1);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.WritesFrom(from), StickWritesWith({"PT 1X=0.8010", "PT 1Y=1.0000"}));
    }

    // Choosing the free product runs the wizard; what it finishes with goes onto the wire with four
    // decimals.
    void freeProductChosen() {
        // The wizard's "800.1" kg/m³ is sent as PT 1X=0.8001. The coefficient 0.0012 is sent
        // unchanged with four decimals.
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        FinishWizardWith("800.1", "0.0012");
        f.ChooseProduct(99);
        QCOMPARE(f.Products()->currentText(), "- freely configured -");
        QVERIFY(f.changed >= 1);
        QVERIFY(f.Enabled("spdbtnProduktKonfig"));
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.local.isEmpty());
        QCOMPARE(f.WritesFrom(from), StickWritesWith({"PT 1X=0.8001", "PT 1Y=0.0012"}));
        QCOMPARE(f.page.Settings().QualityCode, 99);
    }

    // Cancelling the wizard puts the product shown before back and reports nothing.
    void freeProductCancelled() {
        // The density is set to 0.75 and entry 5 is chosen, which is one edit. Then the wizard is
        // cancelled while choosing 99. Entry 5 comes back, no second edit is counted, the density
        // stays 0.75, and the write sends PT 1Q=  5.
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        f.Wizard()->SetDensity(0.75);
        f.ChooseProduct(5);
        QCOMPARE(f.changed, 1);
        CancelWizardAfterTyping("850.0");
        f.ChooseProduct(99);
        QCOMPARE(f.Products()->currentText(), "Jet A / Jet A-1");
        QCOMPARE(f.changed, 1);
        QCOMPARE(f.Wizard()->GetDensity(), 0.75);
        QVERIFY(!f.Enabled("spdbtnProduktKonfig"));
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.WritesFrom(from), StickWritesWith({"PT 1Q=  5"}));
    }

    // A density the unit would refuse is named at Accept and nothing is sent.
    void freeProductOutOfRange_data() {
        // The density limit depends on the firmware: 600.0 to 890.0 at 3.10, and 600.0 to 1200.0
        // at 4.26. So 0.9500 (950.0 kg/m³) is refused at 3.10, and 0.0000 (0.0) is refused at
        // 4.26.
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QByteArray>("density");
        QTest::addColumn<QByteArray>("coefficient");
        QTest::addColumn<QString>("message");
        QTest::newRow("0.9500 at 3.10")
            << 3.10 << QByteArray("0.9500") << QByteArray("0.0010")
            << "Product Density at 15 °C: the control unit takes only values from "
               "600.0 to 890.0. Nothing was written.";
        QTest::newRow("0.0000 at 4.26")
            << 4.26 << QByteArray("0.0000") << QByteArray("0.0010")
            << "Product Density at 15 °C: the control unit takes only values from "
               "600.0 to 1200.0. Nothing was written.";
        QTest::newRow("coefficient 2.5000")
            << 4.26 << QByteArray("0.8000") << QByteArray("2.5000")
            << "Thermal Expansion Coefficient: the control unit takes only values "
               "from 0.0000 to 1.9999. Nothing was written.";
    }
    void freeProductOutOfRange() {
        QFETCH(double, firmware);
        QFETCH(QByteArray, density);
        QFETCH(QByteArray, coefficient);
        QFETCH(QString, message);
        TProbePageFixture f(firmware);
        f.unit.Set("RT 1Q", " 99");
        f.unit.Set("RT 1X", density);
        f.unit.Set("RT 1Y", coefficient);
        QVERIFY(f.Read());
        // Editing the name makes the page attempt a write. The range check then fails before
        // anything goes on the wire, and its message appears in local.
        TypeInto(f.Find<QLineEdit>("edtProdBezeichnung"), "Heavy");
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.local, QStringList{message});
        QCOMPARE(f.LinesFrom(from), Lines{});
    }

    // ---------------------------------------------------------------------------------------------
    // Clamps of the editors

    // A typed product code of 256 or more becomes 254 and 255 becomes 0, on Enter, on leaving and
    // before writing; a code the unit reported is written back as it came.
    void productCodeClamps_data() {
        // unitCode is the unit's answer, typed is what goes into the field, how selects when the
        // clamp can act, shown is the field text expected afterwards, and written is the line that
        // must appear among the writes.
        QTest::addColumn<QByteArray>("unitCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("300 Enter") << QByteArray(" 42") << "300"
                                   << "enter"
                                   << "254" << QByteArray("PT 1C=254");
        QTest::newRow("300 leave") << QByteArray(" 42") << "300"
                                   << "leave"
                                   << "254" << QByteArray("PT 1C=254");
        QTest::newRow("300 accept") << QByteArray(" 42") << "300"
                                    << "accept"
                                    << "254" << QByteArray("PT 1C=254");
        QTest::newRow("256 Enter") << QByteArray(" 42") << "256"
                                   << "enter"
                                   << "254" << QByteArray("PT 1C=254");
        QTest::newRow("999 accept") << QByteArray(" 42") << "999"
                                    << "accept"
                                    << "254" << QByteArray("PT 1C=254");
        // 255 typed becomes 0, while 256 or more becomes 254. The "untouched" row shows that a 255
        // reported by the unit is still written as 255.
        QTest::newRow("255 Enter") << QByteArray(" 42") << "255"
                                   << "enter"
                                   << "0" << QByteArray("PT 1C=  0");
        QTest::newRow("255 accept") << QByteArray(" 42") << "255"
                                    << "accept"
                                    << "0" << QByteArray("PT 1C=  0");
        QTest::newRow("254 stays") << QByteArray(" 42") << "254"
                                   << "leave"
                                   << "254" << QByteArray("PT 1C=254");
        QTest::newRow("unit's 255 untouched") << QByteArray("255") << ""
                                              << "untouched"
                                              << "255" << QByteArray("PT 1C=255");
    }
    void productCodeClamps() {
        QFETCH(QByteArray, unitCode);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, shown);
        QFETCH(QByteArray, written);
        TProbePageFixture f(4.26);
        f.unit.Set("RT 1C", unitCode);
        QVERIFY(f.Read());
        auto* code = f.Find<TNumberEdit>("pbnedtProdCode");
        // "enter" presses Return in the field. "leave" types and moves the focus away. "accept"
        // only types, so the clamp happens at the write. "untouched" edits the name alone so that
        // the unit's code is written back.
        if (how == "enter") {
            TypeInto(code, typed);
            QTest::keyClick(code, Qt::Key_Return);
        } else if (how == "leave") {
            QVERIFY(f.TypeAndLeave("pbnedtProdCode", typed));
        } else if (how == "accept") {
            TypeInto(code, typed);
        } else {
            TypeInto(f.Find<QLineEdit>("edtProdBezeichnung"), "Other");
        }
        if (how != "accept")
            QCOMPARE(code->text(), shown);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.local.isEmpty());
        QVERIFY(f.WritesFrom(from).contains(written));
        QCOMPARE(code->text(), shown);
    }

    // The float offset is pulled into ±300 below 4.25 and ±999 from 4.25 when the field is left or
    // Accept comes; an offset the unit reported that it would refuse is named, not changed.
    void floatOffsetClamps_data() {
        // typed is entered in the float offset field, and leave decides whether focus leaves it or
        // the clamp waits for the write. written shows the sign or space padding: 300 is sent as
        // "PT 1N= 300".
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("-450 left at 4.24") << 4.24 << "-450" << true << "-300" << QByteArray("PT 1N=-300");
        QTest::newRow("350 left at 4.24") << 4.24 << "350" << true << "300" << QByteArray("PT 1N= 300");
        QTest::newRow("-450 accepted at 4.24")
            << 4.24 << "-450" << false << "-300" << QByteArray("PT 1N=-300");
        // At 4.25 the range widens to ±999, so -450 stays as typed and is written as -450.
        QTest::newRow("-450 left at 4.25") << 4.25 << "-450" << true << "-450" << QByteArray("PT 1N=-450");
        QTest::newRow("-9999 typed at 4.25")
            << 4.25 << "-9999" << false << "-999" << QByteArray("PT 1N=-999");
    }
    void floatOffsetClamps() {
        QFETCH(double, firmware);
        QFETCH(QString, typed);
        QFETCH(bool, leave);
        QFETCH(QString, shown);
        QFETCH(QByteArray, written);
        TProbePageFixture f(firmware);
        QVERIFY(f.Read());
        if (leave) {
            QVERIFY(f.TypeAndLeave("pbnedtProdSchwOffset", typed));
            QCOMPARE(f.TextOf("pbnedtProdSchwOffset"), shown);
        } else {
            // Without leaving the field the text is not clamped yet. The write clamps it, so -9999
            // at 4.25 goes out as -999.
            TypeInto(f.Find<QLineEdit>("pbnedtProdSchwOffset"), typed);
        }
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.local.isEmpty());
        QVERIFY(f.WritesFrom(from).contains(written));
    }

    // The unit reports a value that the matching write would refuse. The read accepts it, and the
    // write names it and sends nothing. The last row shows that a tab in the name read back is
    // refused in the same way.
    void unitValueOutsideRequestRange_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("float offset -450 at 4.24") << 4.24 << QByteArray("RT 1N") << QByteArray("-450")
                                                   << "Offset of the Product Float: the control unit takes "
                                                      "only values from -300 to 300. Nothing was "
                                                      "written.";
        QTest::newRow("serial number 2500000 at 4.07")
            << 4.07 << QByteArray("RT 1Fa") << QByteArray("  2500000")
            << "Serial-No. of the Probe: the control unit takes only values from 0 to 1999999. Nothing was "
               "written.";
        QTest::newRow("product code 300")
            << 4.26 << QByteArray("RT 1C") << QByteArray("300")
            << "Product Code: the control unit takes only values from 0 to 255. "
               "Nothing was written.";
        QTest::newRow("name with a tab")
            << 4.26 << QByteArray("RT 1B") << QByteArray("Die\tsel")
            << "Product Name: the text holds characters that cannot be sent to the "
               "control unit. Nothing was written.";
    }
    void unitValueOutsideRequestRange() {
        QFETCH(double, firmware);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        TProbePageFixture f(firmware);
        f.unit.Set(request, value);
        QVERIFY(f.Read());
        QVERIFY(f.errors.isEmpty());
        // The mounting offset is edited to 121 so that a write is attempted. The refused value
        // comes from the read, not from this edit.
        TypeInto(f.Find<QLineEdit>("pbnedtEinbauOffset"), "121");
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.local, QStringList{message});
        QCOMPARE(f.LinesFrom(from), Lines{});
    }

    // The serial number takes 5 digits below 4.01, 6 below 4.07 and 7 from 4.07, where leaving the
    // field pulls it down to 1999999.
    void serialNumberDigits_data() {
        // Below 4.01 the serial is sent as PT 1F with five digits. From 4.01 it is sent as PT 1Fa,
        // padded to nine characters. Excess typed digits are dropped: for example "123456" at 4.00
        // becomes 12345.
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("4.00") << 4.00 << "123456"
                              << "12345" << QByteArray("PT 1F=12345");
        QTest::newRow("4.01") << 4.01 << "1234567"
                              << "123456" << QByteArray("PT 1Fa=   123456");
        QTest::newRow("4.07") << 4.07 << "12345678"
                              << "1234567" << QByteArray("PT 1Fa=  1234567");
        QTest::newRow("4.07 above the limit") << 4.07 << "2500000"
                                              << "1999999" << QByteArray("PT 1Fa=  1999999");
    }
    void serialNumberDigits() {
        QFETCH(double, firmware);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, written);
        TProbePageFixture f(firmware);
        QVERIFY(f.Read());
        QVERIFY(f.TypeAndLeave("pbnedtSerienNr", typed));
        QCOMPARE(f.TextOf("pbnedtSerienNr"), shown);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.WritesFrom(from).contains(written));
    }

    // Control characters would end the request line early: they are refused as typed and as pasted,
    // like characters the line cannot carry; Latin-1 letters pass.
    void productNameCharacters() {
        // "Öl" is Latin-1, so it passes. The insert with CR and LF and the insert of "€" are
        // refused as a whole, and so is the pasted text with a tab.
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        auto* name = f.Find<QLineEdit>("edtProdBezeichnung");
        TypeInto(name, "Öl");
        QCOMPARE(name->text(), "Öl");
        name->insert(QStringLiteral("\r\nRT 2B"));
        QCOMPARE(name->text(), "Öl");
        name->insert(QStringLiteral("€"));
        QCOMPARE(name->text(), "Öl");
        QApplication::clipboard()->setText(QStringLiteral("Super\t95"));
        name->paste();
        QCOMPARE(name->text(), "Öl");
        // The field holds 16 characters. "Öl" plus the first 14 characters of the pasted text
        // gives "Öl Super 95 E10 ", and "xyz" is dropped.
        QApplication::clipboard()->setText(QStringLiteral(" Super 95 E10 xyz"));
        name->paste();
        QCOMPARE(name->text(), "Öl Super 95 E10 ");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(name->text(), "Öl Super 95 E10 ");
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        // The name goes on the wire as Latin-1 bytes, trailing space included.
        QVERIFY(f.WritesFrom(from).contains(QString("PT 1B=Öl Super 95 E10 ").toLatin1()));
        QVERIFY(f.errors.isEmpty());
    }

    // ---------------------------------------------------------------------------------------------
    // Failures

    // A read that fails halfway leaves nothing to edit and nothing to write; a read that succeeds
    // gives both back.
    void failedReadLeavesNothingToWrite() {
        TProbePageFixture f(4.26);
        // Refused as often as the engine asks.
        f.unit.ErrorFor("RT 1Q", 3, f.engine.Tries);
        // Read still completes. The single error 3 is recorded, and no request follows RT 1Q once
        // every try of it has been refused.
        QVERIFY(f.Read());
        QCOMPARE(f.errors, QList<int>{3});
        QCOMPARE(f.unit.Lines.last(), "RT 1Q");
        for (const char* editor : {"pbnedtSerienNr", "pbnedtEinbauOffset", "cmbxProdQualitaet",
                                   "edtProdBezeichnung", "pbnedtProdCode", "chkbxMudSuppress"})
            QVERIFY2(!f.Enabled(editor), editor);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.local,
                 QStringList{"Nothing was written: the values could not be read from the control unit."});
        QCOMPARE(f.LinesFrom(from), Lines{});
        // The refusals were limited to one read's worth of tries. The next read succeeds and makes
        // the editors editable again.
        QVERIFY(f.Read());
        QVERIFY(f.Enabled("edtProdBezeichnung"));
    }

    // A write refused halfway leaves the edits; the page can be accepted again.
    void failedWriteKeepsEdits() {
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        // PT 1B is refused with error 7 as often as the engine tries it, so this write fails and
        // the next one goes through.
        f.unit.ErrorFor("PT 1B", 7, f.engine.Tries);
        TypeInto(f.Find<QLineEdit>("edtProdBezeichnung"), "Benzin");
        QVERIFY(f.Write());
        QCOMPARE(f.errors, QList<int>{7});
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "Benzin");
        QVERIFY(f.page.Editable());
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QVERIFY(f.WritesFrom(from).contains("PT 1B=Benzin"));
    }

    // After the selector moved to another terminal, the values shown belong to the old one: nothing
    // can be edited or written until the new terminal is read.
    void otherTerminalNotYetRead() {
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        // After the terminal changes, the editors are disabled until a read, and a write yields
        // one local message and no lines.
        f.page.SetTankNumber(2);
        QVERIFY(!f.Enabled("edtProdBezeichnung"));
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.local.size(), 1);
        QCOMPARE(f.LinesFrom(from), Lines{});
    }

    // A change of language changes texts only: the sump ID shown in the product code field stays and
    // is written as read.
    void languageChangeKeepsValues() {
        // ProbeDispenserSump shows its sump ID (7) in the product code field, and the label
        // changes with the language. The write for this kind sends only PT 1Fd and PT 1Nd.
        TProbePageFixture f(4.26, ProbeDispenserSump);
        QVERIFY(f.Read());
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QCOMPARE(f.Find<QLabel>("lblMwGeberPc")->text(), "Zapfsäulensumpf-ID :");
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        QCOMPARE(f.TextOf("pbnedtProdCode"), "7");
        QCOMPARE(f.TextOf("pbnedtSerienNr"), "123456");
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.WritesFrom(from), (Lines{"PT 1Fd=   123456", "PT 1Nd= 7"}));
    }

    // The layout rule clears what another kind lacks: after a change of kind, even back again,
    // nothing is written until the terminal has been read; the same kind set again changes nothing.
    void kindChangeNeedsARead() {
        TProbePageFixture f(4.26);
        QVERIFY(f.Read());
        // Setting the kind the page already has keeps it editable, with the name still shown.
        f.page.SetTerminalKind(ProbeTamoStick);
        QVERIFY(f.page.Editable());
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "Diesel");
        // The dispenser sump kind has no product name, so the field is cleared. Returning to a
        // Stick leaves the page uneditable until it is read again.
        f.page.SetTerminalKind(ProbeDispenserSump);
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "");
        f.page.SetTerminalKind(ProbeTamoStick);
        QVERIFY(!f.page.Editable());
        QVERIFY(!f.Enabled("edtProdBezeichnung"));
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.local.size(), 1);
        QCOMPARE(f.LinesFrom(from), Lines{});
        QVERIFY(f.Read());
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "Diesel");
    }

    // A read asked for while one runs starts over for the terminal the page is set to then.
    void readStartsOverForTheNewTerminal() {
        TProbePageFixture f(4.26);
        // Answers for terminal 2. The fallback answers its remaining requests with "Two" for the
        // name (the request ending in B) and "  0" otherwise.
        f.unit.Set("RT 2U", "  2");
        f.unit.Set("RT 2Fa", "   222222");
        f.unit.Fallback = [](const QByteArray& line) {
            return line.startsWith("RT 2") ? line + '=' + (line.endsWith('B') ? "Two" : "  0") : QByteArray();
        };
        f.unit.Set("RT 2N", "   0");
        f.unit.Set("RT 2I", "   0");
        // A read of terminal 1 is started and the terminal is then changed to 2. The first line
        // sent is still RT 1U, but what ends up shown and editable comes from terminal 2.
        f.page.StartReading();
        f.page.SetTankNumber(2);
        QVERIFY(f.Read());
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(f.unit.Lines.first(), "RT 1U");
        QVERIFY(f.unit.Lines.contains("RT 2Fa"));
        QCOMPARE(f.TextOf("pbnedtSerienNr"), "222222");
        QCOMPARE(f.TextOf("edtProdBezeichnung"), "Two");
        QVERIFY(f.page.Editable());
    }

    // ---------------------------------------------------------------------------------------------
    // Layout by kind and firmware

    void layoutRule_data() {
        // The kind numbers follow the row names: 0 Stick, 1 interstitial, 3 dispenser sump, 5 LOMS
        // tank, 7 pressure, 8 stick temp. From 3.15 a Stick also gets the data source, the float
        // offset and the mud box.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("codeLabel");
        const QStringList stick310{"pbnedtSerienNr", "pbnedtEinbauOffset", "cmbxProdQualitaet",
                                   "edtProdBezeichnung", "pbnedtProdCode"};
        const QStringList stick315 = QStringList{"cmbxDataSource"} + stick310 +
                                     QStringList{"pbnedtProdSchwOffset", "chkbxMudSuppress"};
        QTest::newRow("stick 3.10") << 0 << 3.10 << stick310 << "Product Code :";
        QTest::newRow("stick 3.15") << 0 << 3.15 << stick315 << "Product Code :";
        QTest::newRow("interstitial") << 1 << 4.26 << QStringList{"pbnedtSerienNr"} << "Product Code :";
        QTest::newRow("dispenser sump")
            << 3 << 4.26 << QStringList{"pbnedtSerienNr", "pbnedtProdCode"} << "Dispenser Sump ID :";
        QTest::newRow("LOMS tank") << 5 << 4.26 << QStringList{"pbnedtSerienNr"} << "Product Code :";
        QTest::newRow("pressure") << 7 << 4.26 << QStringList{"pbnedtSerienNr"} << "Product Code :";
        QTest::newRow("stick temp") << 8 << 4.26 << QStringList{"pbnedtSerienNr", "pbnedtEinbauOffset"}
                                    << "Product Code :";
    }
    void layoutRule() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(QStringList, enabled);
        QFETCH(QString, codeLabel);
        TProbePageFixture f(firmware, kind);
        // The mud layer runner is replaced by a stub that reports no switch, so the real dialog
        // cannot open in this test.
        f.page.RunMudLayer = [](TTamoServiceProtokoll*, int, int&) { return false; };
        QVERIFY(f.Read());
        QStringList seen;
        for (const char* editor :
             {"cmbxDataSource", "pbnedtSerienNr", "pbnedtEinbauOffset", "pbnedtProdSchwOffset",
              "cmbxProdQualitaet", "edtProdBezeichnung", "pbnedtProdCode", "chkbxMudSuppress"}) {
            if (f.Enabled(editor))
                seen << editor;
        }
        // The enabled editors are compared as sets, so the order in which they are listed does not
        // matter.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()), QSet<QString>(enabled.begin(), enabled.end()));
        QCOMPARE(f.Find<QLabel>("lblMwGeberPc")->text(), codeLabel);
        // The product code field takes 2 digits for the dispenser sump ID (kind 3) and 3
        // otherwise. The mounting offset takes 4 digits from firmware 3.14 and 3 below.
        QCOMPARE(f.Find<TNumberEdit>("pbnedtProdCode")->Digits(), kind == 3 ? 2 : 3);
        QCOMPARE(f.Find<TNumberEdit>("pbnedtEinbauOffset")->Digits(), firmware >= 3.14 ? 4 : 3);
        // Kinds without a product show none.
        if (kind != 0) {
            QCOMPARE(f.page.SelectedQualityCode(), 0);
            QCOMPARE(f.TextOf("edtProdBezeichnung"), "");
        }
        // Kinds other than Stick and stick temp show a mounting offset of 0.
        if (kind != 0 && kind != 8)
            QCOMPARE(f.TextOf("pbnedtEinbauOffset"), "0");
    }

    // The alarm button by kind and firmware, with its caption; the density button for a Stick from
    // 4.07; unset openers keep both disabled.
    void dialogButtons_data() {
        // alarms and density say whether each button is enabled once openers are set. caption is
        // the alarm button's text with "&&" turned back into "&". Pressure probes use their own
        // caption.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("alarms");
        QTest::addColumn<bool>("density");
        QTest::addColumn<QString>("caption");
        const QString level = "Level- & Volume alarms ...";
        QTest::newRow("stick 1.00") << 0 << 1.00 << false << false << level;
        QTest::newRow("stick 2.02") << 0 << 2.02 << true << false << level;
        QTest::newRow("stick 4.07") << 0 << 4.07 << true << true << level;
        QTest::newRow("interstitial 4.26") << 1 << 4.26 << true << false << level;
        QTest::newRow("LOMS pipe 4.26") << 4 << 4.26 << false << false << level;
        QTest::newRow("sludge 4.26") << 6 << 4.26 << false << false << level;
        QTest::newRow("pressure 1.00") << 7 << 1.00 << true << false << "Alarm Configuration ...";
        QTest::newRow("stick temp 4.26") << 8 << 4.26 << false << false << level;
    }
    void dialogButtons() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(bool, alarms);
        QFETCH(bool, density);
        QFETCH(QString, caption);
        TProbePageFixture f(firmware, kind);
        // Every request gets "   0" as an answer, so a read completes for any kind.
        f.unit.Fallback = [](const QByteArray& line) { return line + "=   0"; };
        QVERIFY(f.Read());
        auto* alarmButton = f.Find<QPushButton>("btnAlarmKonfig");
        auto* densityButton = f.Find<QPushButton>("btnDensityAlarms");
        // No opener has been assigned yet, so both buttons stay disabled after the first read.
        QVERIFY(!alarmButton->isEnabled());
        QVERIFY(!densityButton->isEnabled());
        QCOMPARE(alarmButton->text().replace("&&", "&"), caption);
        QStringList opened;
        // record returns a callback that holds its name by value and opened and f by reference.
        // Each call logs the name, whether the page passed the fixture's engine (printed as 1),
        // the terminal, the kind and the firmware.
        const auto record = [&](const char* name) {
            return [&opened, &f, name](TTamoServiceProtokoll* protocol, int tank, int shownKind,
                                       double version) {
                opened << QString("%1 %2 %3 %4 %5")
                              .arg(name)
                              .arg(protocol == &f.engine)
                              .arg(tank)
                              .arg(shownKind)
                              .arg(version);
            };
        };
        f.page.OpenAlarmConfig = record("alarms");
        f.page.OpenDensityConfig = record("density");
        // The buttons' enabled state is decided at the read, so the openers are assigned first and
        // the page is read again.
        QVERIFY(f.Read());
        QCOMPARE(alarmButton->isEnabled(), alarms);
        QCOMPARE(densityButton->isEnabled(), density);
        alarmButton->click();
        densityButton->click();
        QStringList expected;
        if (alarms)
            expected << QString("alarms 1 1 %1 %2").arg(kind).arg(firmware);
        if (density)
            expected << QString("density 1 1 %1 %2").arg(kind).arg(firmware);
        // A disabled button's click records nothing, so expected holds only the enabled ones.
        QCOMPARE(opened, expected);
    }

    // Data source 2 names the serial-number field as the slave gauge's tank number.
    void slaveAtgLabel() {
        // Data source 2 relabels the serial field as the slave gauge's tank number. Choosing entry
        // 0 (data source 1) is one edit and restores the label, and the write starts with PT 1U=
        // 1.
        TProbePageFixture f(4.26);
        f.unit.Set("RT 1U", "  2");
        QVERIFY(f.Read());
        auto* label = f.Find<QLabel>("lblMwGeberSn");
        QCOMPARE(label->text(), "Tanknumber of Slave-ATG :");
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QCOMPARE(label->text(), "Tanknummer der Hilfs-Tankinhaltmessung :");
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        ChooseEntry(f.Find<QComboBox>("cmbxDataSource"), 0);
        QCOMPARE(label->text(), "Serial-No. of the Probe :");
        QCOMPARE(f.changed, 1);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.WritesFrom(from).value(0), "PT 1U=  1");
    }

    // A data source the list does not hold selects nothing and is not written.
    void unknownDataSourceNotWritten() {
        // Data source 5 is not in the list. SelectedDataSource gives 0, and the write skips PT 1U,
        // so it begins with the serial line.
        TProbePageFixture f(4.26);
        f.unit.Set("RT 1U", "  5");
        QVERIFY(f.Read());
        QCOMPARE(f.page.SelectedDataSource(), 0);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Write());
        QCOMPARE(f.LinesFrom(from).value(0), "PT 1Fa=   123456");
    }

    // ---------------------------------------------------------------------------------------------
    // Mud layer

    // The box runs the dialog only when it would change what the unit holds; the outcome decides what
    // the page shows, and the mud layer is never an edit of the page.
    void mudLayerBox_data() {
        // stored is the unit's RT 1I answer. switched and reported are what the stub dialog
        // returns and hands back. ran is the terminal and incoming value the stub received.
        // checked and shown are the box and field state afterwards.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("ran");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("on") << QByteArray("   0") << true << 35 << "1 0" << true << "35";
        // A refused switch on restores the unchecked box and 0. A cancelled switch off keeps the
        // box checked and 35.
        QTest::newRow("on refused") << QByteArray("   0") << false << 0 << "1 0" << false << "0";
        QTest::newRow("off") << QByteArray("  35") << true << 0 << "1 35" << false << "0";
        QTest::newRow("off cancelled") << QByteArray("  35") << false << 35 << "1 35" << true << "35";
    }
    void mudLayerBox() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, switched);
        QFETCH(int, reported);
        QFETCH(QString, ran);
        QFETCH(bool, checked);
        QFETCH(QString, shown);
        TProbePageFixture f(4.26);
        f.unit.Set("RT 1I", stored);
        QStringList runs;
        // The stub records each run, hands back reported through the reference, and returns
        // switched, which stands in for the dialog's outcome.
        f.page.RunMudLayer = [&](TTamoServiceProtokoll*, int tank, int& mudLayer) {
            runs << QString("%1 %2").arg(tank).arg(mudLayer);
            mudLayer = reported;
            return switched;
        };
        QVERIFY(f.Read());
        auto* box = f.Find<QCheckBox>("chkbxMudSuppress");
        box->click();
        QCOMPARE(runs, QStringList{ran});
        QCOMPARE(box->isChecked(), checked);
        QCOMPARE(f.TextOf("pbnedtMudSuppress"), shown);
        // A switch, whatever its outcome, never counts as an edit of the page.
        QCOMPARE(f.changed, 0);
        // Setting the box from code runs nothing.
        box->setChecked(!box->isChecked());
        QCOMPARE(runs.size(), 1);
    }

    // ---------------------------------------------------------------------------------------------
    // Languages

    // Every caption, button and list shows its whole text in every language, with the captions that
    // change with the kind and the data source.
    void textsFitInEveryLanguage_data() {
        // Data source 2 gives the Stick its slave gauge caption. The sump and pressure rows cover
        // the captions that change with the kind.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("dataSource");
        QTest::newRow("stick, slave ATG") << 0 << QByteArray("  2");
        QTest::newRow("dispenser sump") << 3 << QByteArray("  1");
        QTest::newRow("pressure") << 7 << QByteArray("  1");
    }
    void textsFitInEveryLanguage() {
        QFETCH(int, kind);
        QFETCH(QByteArray, dataSource);
        TProbePageFixture f(4.26, kind);
        f.unit.Set("RT 1U", dataSource);
        // Quality 99, type 3 and a name of 16 'W's fill the product, type and name fields with
        // long texts, the name being the widest the field can hold.
        f.unit.Set("RT 1Q", " 99");
        f.unit.Set("RT 1T", "  3");
        f.unit.Set("RT 1B", "WWWWWWWWWWWWWWWW");
        QVERIFY(f.Read());
        QStringList cut;
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            // As the main window gives it room: the size the page asks for once its layout has taken
            // the new texts, whatever the test screen.
            QCoreApplication::processEvents();
            f.page.resize(f.page.sizeHint());
            QCoreApplication::processEvents();
            cut << CutControls(&f.page, TamoLanguage::Name(language));
            // A text field shows its whole text.
            for (QLineEdit* field :
                 {f.Find<QLineEdit>("edtProdBezeichnung"), f.Find<QLineEdit>("pbedtStickType")}) {
                // A field counts as cutting its text when the text is wider than its contents
                // width less 8 pixels.
                if (field->fontMetrics().horizontalAdvance(field->text()) > field->contentsRect().width() - 8)
                    cut << QString("%1 %2 cuts \"%3\"")
                               .arg(TamoLanguage::Name(language), field->objectName(), field->text());
            }
        }
        // All cut controls from all languages are collected first, so a single failure lists every
        // one of them.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    // Owned by the test object through its parent, so it stays alive for all test functions.
    TdtmdlLanguage* m_language = nullptr;
};

// QTEST_MAIN creates the application object that the page's widgets and the clipboard need before
// any test runs.
QTEST_MAIN(TstFrameMesswertgeber)
#include "tst_FrameMesswertgeber.moc"
