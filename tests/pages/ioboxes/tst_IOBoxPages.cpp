// The input box, output box and output events pages in front of the scripted unit: what they send per
// firmware, what they show of the records read, and the records and values they refuse to send.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

#include "FormEditInputBoxConfig.h"
#include "FormEditOutputEventConfig.h"
#include "IOBoxFixture.h"
#include "unitNumberEdit.h"

Q_DECLARE_METATYPE(TInputConfig)
Q_DECLARE_METATYPE(TEventConfig)

namespace {

using TInputPage = TIOPageFixture<TfrmInputBox>;
using TOutputPage = TIOPageFixture<TfrmOutputBox>;
using TEventsPage = TIOPageFixture<TfrmOutputEvents>;

// The lines a write of box 1's inputs sends for `records` (1..8), each with its read-back.
Lines InputWrites(const QList<TInputConfig>& records) {
    Lines lines{"PT 1FI=   123456", "RT 1FI"};
    for (int input = 1; input <= records.size(); ++input) {
        const TInputConfig& r = records.at(input - 1);
        lines << "P" + InputLine(1, input).mid(1) + "=" +
                     InputAnswer(r.SourceType, r.SourceDevices, r.Triggers, r.ActiveCondition)
              << InputLine(1, input);
    }
    return lines;
}

// Types into a field and leaves it, as the user does.
void TypeAndLeave(QWidget* page, QLineEdit* field, const QString& text) {
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    field->setFocus();
    TypeInto(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

}  // namespace

class TstIOBoxPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Below 4.01 a page reports done at once and sends nothing, reading or writing.
    void firmwareWithoutBoxes_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("firmware");
        for (const double firmware : {3.15, 4.00}) {
            QTest::addRow("input box %.2f", firmware) << 0 << firmware;
            QTest::addRow("output box %.2f", firmware) << 1 << firmware;
            QTest::addRow("output events %.2f", firmware) << 2 << firmware;
        }
    }
    void firmwareWithoutBoxes() {
        QFETCH(int, page);
        QFETCH(double, firmware);
        const auto check = [](auto& f) {
            QVERIFY(f.versionRead);
            f.page.StartReading();
            QCOMPARE(f.done, 1);
            f.page.WriteChanges();
            QCOMPARE(f.done, 2);
            QCoreApplication::processEvents();
            QCOMPARE(f.unit.Lines, Lines{});
            QVERIFY(f.errors.isEmpty() && f.local.isEmpty());
        };
        if (page == 0) {
            TInputPage f(firmware);
            check(f);
            QVERIFY(!f.Find("pbspnedtInputBoxNr")->isEnabled());
            QVERIFY(!f.Find("pbnedtSerienNr")->isEnabled());
        } else if (page == 1) {
            TOutputPage f(firmware);
            check(f);
            QVERIFY(!f.Find("pbnedtTimeOut")->isEnabled());
        } else {
            TEventsPage f(firmware);
            check(f);
        }
    }

    // A read asks for the serial number and the eight inputs of the box; Accept writes them all, each
    // record cleaned of the triggers the firmware does not offer.
    void inputBoxReadAndWrite() {
        TInputPage f(4.03);
        f.unit.Set(InputLine(1, 1), InputAnswer(5, 0b101, 15, 1));
        f.unit.Set(InputLine(1, 2), InputAnswer(9, 2, 15, 0));
        f.unit.Set(InputLine(1, 3), InputAnswer(10, 4, 1, 1));
        QVERIFY(f.Read());
        QCOMPARE(f.done, 1);
        Lines read{"RT 1FI"};
        for (int input = 1; input <= 8; ++input) read << InputLine(1, input);
        QCOMPARE(f.unit.Lines, read);
        QCOMPARE(f.Find<QLineEdit>("pbnedtSerienNr")->text(), "123456");
        QCOMPARE(f.page.Reference(1).Triggers, 7);
        QCOMPARE(f.page.Current(2).Triggers, 7);
        QCOMPARE(f.Cell("advstrgrdInputConfig", 2, 2).section("; ", 0, 1),
                 "TAMO-Output device; TAMO-Output device no. 3");
        QCOMPARE(f.Find<QTableWidget>("advstrgrdInputConfig")->item(3, 1)->checkState(), Qt::Unchecked);
        QCOMPARE(f.Find<QTableWidget>("advstrgrdInputConfig")->item(0, 1)->checkState(), Qt::Checked);
        QCOMPARE(f.changed, 0);

        f.unit.Lines.clear();
        QVERIFY(f.Write());
        QCOMPARE(f.done, 2);
        QList<TInputConfig> written(8, TInputConfig{});
        written[0] = {5, 0b101, 7, 1};
        written[1] = {9, 2, 7, 0};
        written[2] = {10, 4, 1, 1};
        QCOMPARE(f.unit.Lines, InputWrites(written));
    }

    // Editing an input marks its row once and tells the host; OK without a change does neither, and
    // a write clears the mark.
    void inputEditMarksRow() {
        TInputPage f(4.26);
        QVERIFY(f.ReadFresh());
        TInputConfig edited{6, 1, 2, 0};
        f.page.EditInputConfig = [&edited](int box, int input, TInputConfig& record, double firmware) {
            return box == 1 && input == 4 && firmware == 4.26 ? (record = edited, true) : false;
        };
        edited = f.page.Current(4);
        f.page.EditInput(4);
        QCOMPARE(f.changed, 0);
        QCOMPARE(f.Cell("advstrgrdInputConfig", 3, 0), "4");

        edited = {6, 1, 2, 0};
        f.Find<QTableWidget>("advstrgrdInputConfig")->cellClicked(3, 2);
        QCOMPARE(f.changed, 1);
        QCOMPARE(f.Cell("advstrgrdInputConfig", 3, 0), "4 *");
        f.page.EditInput(4);
        QCOMPARE(f.Cell("advstrgrdInputConfig", 3, 0), "4 *");
        QVERIFY(f.Write());
        QVERIFY(f.unit.Lines.contains("PT 1IN 4=  6=    1=    2=0"));
        QCOMPARE(f.Cell("advstrgrdInputConfig", 3, 0), "4");
        QCOMPARE(f.page.Reference(4), edited);
    }

    // Records the write would refuse, and the values read that must not be written elsewhere.
    void inputWriteRefusals_data() {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Lines>("notSent");
        QTest::newRow("condition out of range: left out, named")
            << QByteArray("condition") << "Inputs 4 were not written" << Lines{"PT 1IN 4"};
        QTest::newRow("source type out of range: left out, named")
            << QByteArray("type") << "Inputs 4, 7 were not written" << Lines{"PT 1IN 4", "PT 1IN 7"};
        QTest::newRow("failed read: nothing written")
            << QByteArray("read fails") << "Nothing was written" << Lines{"PT"};
        QTest::newRow("another box shown: nothing written")
            << QByteArray("box changed") << "Nothing was written" << Lines{"PT"};
    }
    void inputWriteRefusals() {
        QFETCH(QByteArray, fault);
        QFETCH(QString, message);
        QFETCH(Lines, notSent);
        TInputPage f(4.26);
        if (fault == "condition")
            f.unit.Set(InputLine(1, 4), InputAnswer(5, 1, 1, 3));
        if (fault == "type") {
            f.unit.Set(InputLine(1, 4), InputAnswer(42, 1, 1, 0));
            f.unit.Set(InputLine(1, 7), InputAnswer(5, 99999, 1, 0));
        }
        QVERIFY(f.ReadFresh());
        if (fault == "read fails") {
            f.unit.ErrorFor(InputLine(2, 5), 1);
            f.page.SetBoxNumber(2);
            QVERIFY(f.Read());
            QCOMPARE(f.errors.size(), 1);
        }
        if (fault == "box changed") {
            f.page.SetBoxNumber(2);
            QVERIFY(f.Cell("advstrgrdInputConfig", 0, 2).isEmpty());
            QVERIFY(f.Find<QLineEdit>("pbnedtSerienNr")->text().isEmpty());
        }
        f.unit.Lines.clear();
        QVERIFY(f.Write());
        QCOMPARE(f.local.size(), 1);
        QVERIFY2(f.local.first().startsWith(message), qPrintable(f.local.first()));
        for (const QByteArray& line : f.unit.Lines) {
            for (const QByteArray& refused : notSent) QVERIFY2(!line.startsWith(refused), line.constData());
        }
        if (fault == "condition" || fault == "type") {
            // The others are written, and the refused ones still show what the unit holds.
            QVERIFY(f.unit.Lines.contains("PT 1IN 8=  0=    0=    0=0"));
            QCOMPARE(f.Cell("advstrgrdInputConfig", 3, 2).section("; ", 0, 0) == "ERROR", fault == "type");
            // The host may try again: the page is not stuck in its write.
            QCOMPARE(f.page.Cycle(), TCycleKind::None);
        }
    }

    // The dialog of one input: a new source type clears the rest, and an output box input shows no
    // source type until one is chosen.
    void inputDialog() {
        TfrmEditInputBoxConfig dialog(1, 2, TInputConfig{5, 0b11, 0b101, 1}, 4.26);
        auto* types = Control<QComboBox>(&dialog, "cmbxSourceType");
        auto* triggers = Control<QListWidget>(&dialog, "tntCListBoxSigTriggers");
        QCOMPARE(types->count(), 6);
        QCOMPARE(types->currentIndex(), 1);
        QCOMPARE(triggers->count(), 4);
        QCOMPARE(dialog.windowTitle(), "Configuration TAMO Input Device No. 1 - Input No. 2");
        dialog.show();
        ChooseEntry(types, 2);
        QCOMPARE(dialog.Record(), (TInputConfig{6, 0, 0, 0}));
        ChooseEntry(types, 1);
        QCOMPARE(dialog.Record(), (TInputConfig{5, 0, 0, 0}));
        ChooseEntry(types, 5);
        QCOMPARE(triggers->count(), 3);
        // Terminal 10 and the third trigger, checked as the user does.
        auto* terminals = Control<QListWidget>(&dialog, "clstbxDevices2");
        terminals->item(1)->setCheckState(Qt::Checked);
        triggers->item(2)->setCheckState(Qt::Checked);
        Control<QRadioButton>(&dialog, "rdbtnOpen")->click();
        QCOMPARE(dialog.Record(), (TInputConfig{9, 1 << 9, 4, 1}));

        TfrmEditInputBoxConfig output(1, 3, TInputConfig{10, 4, 1, 1}, 4.26);
        QCOMPARE(Control<QComboBox>(&output, "cmbxSourceType")->currentIndex(), -1);
        QCOMPARE(output.Record(), (TInputConfig{10, 4, 1, 1}));
        // Liquid detected is offered from 4.04 only.
        TfrmEditInputBoxConfig early(1, 1, TInputConfig{5, 0, 0, 0}, 4.03);
        QCOMPARE(Control<QListWidget>(&early, "tntCListBoxSigTriggers")->count(), 3);
    }

    void outputBoxReadAndWrite_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("workMode");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("3 read, Failsafe chosen")
            << QByteArray("  3") << QStringList{"1", "0", "0"} << 1 << QByteArray("PT 1OO=  7");
        QTest::newRow("unknown bits kept, Failsafe chosen")
            << QByteArray("137") << QStringList{"0", "0", "1"} << 1 << QByteArray("PT 1OO=141");
    }
    void outputBoxReadAndWrite() {
        QFETCH(QByteArray, options);
        QFETCH(QStringList, shown);
        QFETCH(int, workMode);
        QFETCH(QByteArray, written);
        TOutputPage f(4.26);
        f.unit.Set("RT 1OO", options);
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines, (Lines{"RT 1FO", "RT 1TO", "RT 1OO"}));
        const QStringList lists{"cmbxReactionOnTimeOut", "cmbxWorkMode", "cmbxRelayDelay"};
        for (int i = 0; i < lists.size(); ++i)
            QCOMPARE(QString::number(f.Find<QComboBox>(qPrintable(lists[i]))->currentIndex()), shown[i]);
        ChooseEntry(f.Find<QComboBox>("cmbxWorkMode"), workMode);
        f.unit.Lines.clear();
        QVERIFY(f.Write());
        QCOMPARE(f.unit.Lines,
                 (Lines{"PT 1FO=   654321", "RT 1FO", "PT 1TO= 30", "RT 1TO", written, "RT 1OO"}));
    }

    // Hold time: cut into 0..240 when the field is left; at 0 the action list is disabled and goes
    // back to what was read, which is what bit 2 then gets.
    void outputBoxHoldTime() {
        TOutputPage f(4.26);
        QVERIFY(f.ReadFresh());
        auto* holdTime = f.Find<TNumberEdit>("pbnedtTimeOut");
        auto* action = f.Find<QComboBox>("cmbxReactionOnTimeOut");
        TypeAndLeave(&f.page, holdTime, "300");
        QCOMPARE(holdTime->text(), "240");
        QVERIFY(f.changed > 0);
        ChooseEntry(action, 0);
        TypeAndLeave(&f.page, holdTime, "0");
        QVERIFY(!action->isEnabled());
        QCOMPARE(action->currentIndex(), 1);
        QVERIFY(f.Write());
        QVERIFY(f.unit.Lines.contains("PT 1TO=  0"));
        QVERIFY(f.unit.Lines.contains("PT 1OO=  3"));
    }

    // A hold time read beyond 240 is cut at Accept; an options word beyond what the write takes is
    // refused before anything is sent.
    void outputBoxValuesReadOutOfRange() {
        TOutputPage f(4.26);
        f.unit.Set("RT 1TO", "999");
        QVERIFY(f.ReadFresh());
        QVERIFY(f.Write());
        QVERIFY(f.unit.Lines.contains("PT 1TO=240"));

        TOutputPage g(4.26);
        g.unit.Set("RT 1OO", "300");
        QVERIFY(g.ReadFresh());
        QVERIFY(g.Write());
        QCOMPARE(g.local.size(), 1);
        QVERIFY2(g.local.first().contains("(300)"), qPrintable(g.local.first()));
        QCOMPARE(g.unit.Lines, Lines{});
    }

    // The values of box 1 do not stand under box 2, and are not written to it.
    void outputBoxAnotherBoxShown() {
        TOutputPage f(4.26);
        QVERIFY(f.ReadFresh());
        f.page.SetBoxNumber(2);
        QVERIFY(f.Find<QLineEdit>("pbnedtTimeOut")->text().isEmpty());
        QCOMPARE(f.Find<QComboBox>("cmbxWorkMode")->currentIndex(), -1);
        QVERIFY(!f.Find("pbnedtSerienNr")->isEnabled());
        QVERIFY(f.Write());
        QCOMPARE(f.local.size(), 1);
        QCOMPARE(f.unit.Lines, Lines{});
        QVERIFY(f.Read());
        QCOMPARE(f.unit.Lines, (Lines{"RT 2FO", "RT 2TO", "RT 2OO"}));
        QCOMPARE(f.Find<QLineEdit>("pbnedtTimeOut")->text(), "30");
        QVERIFY(f.Find("pbnedtSerienNr")->isEnabled());
    }

    // 64 events are read, each once; the status line counts them and is cleared at the end.
    void eventsRead() {
        TEventsPage f(4.05);
        f.unit.Set(EventLine(1), EventAnswer(1, 1, 1 | 64 | 1024 | 8192, 2, 3));
        f.unit.Set(EventLine(64), EventAnswer(9, 0x8000, 15, 8, 128));
        QStringList status;
        f.unit.BeforeAnswer = [&](const QByteArray&) {
            status << f.Find<QLabel>("stctxtTableStatus")->text();
        };
        QVERIFY(f.Read());
        QCOMPARE(f.done, 1);
        QCOMPARE(f.unit.Lines.size(), 64);
        QCOMPARE(f.unit.Lines.last(), "REV 64");
        QCOMPARE(status.first(), "Reading Event no. 1/64");
        QCOMPARE(status.last(), "Reading Event no. 64/64");
        QVERIFY(f.Find<QLabel>("stctxtTableStatus")->text().isEmpty());
        QCOMPARE(f.page.Reference(1).Triggers, 1 | 64);
        QCOMPARE(f.page.Current(64).Triggers, 7);
        QVERIFY(f.Cell("advstrgrdEventConfig", 63, 2)
                    .endsWith("TAMO-Output device no.: 8;\nRelay terminal(s): 8"));

        // The cleaned masks are what a write sends.
        f.unit.Lines.clear();
        f.unit.BeforeAnswer = nullptr;
        QVERIFY(f.Write());
        QCOMPARE(f.done, 2);
        QCOMPARE(f.unit.Lines.size(), 128);
        QCOMPARE(f.unit.Lines.first(), "PEV  1=  1=    1=   65=  2=  3");
        QCOMPARE(f.unit.Lines.at(126), "PEV 64=  9=32768=    7=  8=128");
        QCOMPARE(f.unit.Lines.last(), "REV 64");
    }

    void eventEditAndRefusals() {
        TEventsPage f(4.26);
        f.unit.Set(EventLine(5), EventAnswer(2, 1, 1, 9, 1));
        f.unit.Set(EventLine(6), EventAnswer(2, 1, 1, 1, 999));
        QVERIFY(f.ReadFresh());
        QVERIFY(f.Cell("advstrgrdEventConfig", 4, 2).contains("TAMO-Output device no.: ERROR"));
        f.page.EditOutputEvent = [](int event, TEventConfig& record, double) {
            record.TargetOutput = event;
            return true;
        };
        f.page.EditEvent(2);
        QCOMPARE(f.changed, 1);
        QCOMPARE(f.Cell("advstrgrdEventConfig", 1, 0), "2 *");
        QCOMPARE(f.Find<QLabel>("stctxtTableStatus")->text(), "* = unsaved changes");
        QVERIFY(f.Write());
        QCOMPARE(f.local,
                 QStringList{"Events 5, 6 were not written: the control unit does not take their settings "
                             "as read. Please configure these events again."});
        QVERIFY(f.unit.Lines.contains("PEV  2=  0=    0=    0=  0=  2"));
        QCOMPARE(f.unit.Lines.count(), 2 * 62);
        QCOMPARE(f.Cell("advstrgrdEventConfig", 1, 0), "2");

        // A read that fails leaves no count in the status line, and nothing to write.
        f.unit.ErrorFor(EventLine(17), 1);
        f.errors.clear();
        f.local.clear();
        QVERIFY(f.Read());
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.Find<QLabel>("stctxtTableStatus")->text().isEmpty());
        f.unit.Lines.clear();
        QVERIFY(f.Write());
        QCOMPARE(f.local.size(), 1);
        QCOMPARE(f.unit.Lines, Lines{});
    }

    // The dialog of one event: a new source type clears terminals, triggers, box and outputs.
    void eventDialog() {
        TfrmEditOutputEventConfig dialog(7, TEventConfig{1, 1, 0b11, 1 | 16, 3, 0b101}, 4.26);
        auto* types = Control<QComboBox>(&dialog, "cmbxSourceType");
        QCOMPARE(types->count(), 10);
        QCOMPARE(Control<QLineEdit>(&dialog, "edtEventId")->text(), "7");
        QCOMPARE(Control<QListWidget>(&dialog, "tntCListBoxSigTriggers")->count(), 11);
        QVERIFY(Control<QRadioButton>(&dialog, "rdbtnBox3")->isChecked());
        dialog.show();
        ChooseEntry(types, 9);
        QCOMPARE(dialog.Record(), (TEventConfig{1, 9, 0, 0, 0, 0}));
        for (int box = 1; box <= 8; ++box)
            QVERIFY(!Control<QRadioButton>(&dialog, qPrintable(QString("rdbtnBox%1").arg(box)))->isChecked());
        QCOMPARE(Control<QListWidget>(&dialog, "tntCListBoxSigTriggers")->count(), 3);
        Control<QRadioButton>(&dialog, "rdbtnBox8")->click();
        Control<QListWidget>(&dialog, "tntCListBoxRelayTerminal")->item(7)->setCheckState(Qt::Checked);
        QCOMPARE(dialog.Record(), (TEventConfig{1, 9, 0, 0, 8, 128}));

        TfrmEditOutputEventConfig early(1, TEventConfig{0, 1, 0, 0, 0, 0}, 4.06);
        QCOMPARE(Control<QListWidget>(&early, "tntCListBoxSigTriggers")->count(), 7);
    }
};

QTEST_MAIN(TstIOBoxPages)
#include "tst_IOBoxPages.moc"
