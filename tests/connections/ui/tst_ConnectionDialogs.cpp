// The serial settings dialog and the autodetect dialog, run modally as the pages and the serial frame
// run them.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "FormAutodetect.h"
#include "FormEditComSettings.h"
#include "FrameFixture.h"
#include "ThreadAutodetect.h"
#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"

// Each test hands WhenOpen an interaction and TConnectController::kProceedDelayMs, then makes the
// blocking modal call. The interaction must close the dialog itself, or leave it to close on its
// own as a finished search does, or that call does not return.
class TstConnectionDialogs : public QObject {
    Q_OBJECT
private slots:
    // Putting the language back to English keeps a German or Chinese row from leaking into the
    // next test. Waiting for no live autodetect thread keeps a cancelled search from running into
    // the next test's ports.
    void cleanup() {
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
        QTRY_COMPARE(TThreadAutodetect::LiveCount(), 0);
    }

    void editComSettings_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("shown");  // baud, data bits, parity, stop bits as selected
        QTest::addColumn<int>("parity");         // the parity entry to choose, -1 for none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        const int en = TamoLanguage::English;
        // Trace: "9600,8,N,1" shows NONE. Choosing parity entry 2 and clicking OK rewrites the
        // text as "9600, 8, E, 1", with a blank after each comma.
        QTest::newRow("even parity chosen")
            << en << "9600,8,N,1" << QStringList{"9600", "8", "NONE", "1"} << 2 << true << "9600, 8, E, 1";
        QTest::newRow("cancel keeps the text")
            << en << "9600,8,N,1" << QStringList{"9600", "8", "NONE", "1"} << 2 << false << "9600,8,N,1";
        QTest::newRow("blanks around fields")
            << en << " 19200 , 7 , O , 2 " << QStringList{"19200", "7", "ODD", "2"} << -1 << true
            << "19200, 7, O, 2";
        // A baud field of 1 matches more than one entry; the list shows the last match, 19200.
        QTest::newRow("last of several matches")
            << en << "1,8,E,1" << QStringList{"19200", "8", "EVEN", "1"} << -1 << true << "19200, 8, E, 1";
        // In German, parity entry 0 still gives N, while the shown parity text carries the
        // translation in parentheses.
        QTest::newRow("German parity texts")
            << int(TamoLanguage::German) << "2400,8,O,1" << QStringList{"2400", "8", "ODD (ungerade)", "1"}
            << 0 << true << "2400, 8, N, 1";
        QTest::newRow("Chinese parity texts")
            << int(TamoLanguage::Chinese) << "9600,8,E,2" << QStringList{"9600", "8", "EVEN (偶校验)", "2"}
            << -1 << true << "9600, 8, E, 2";
    }
    void editComSettings() {
        QFETCH(int, language);
        QFETCH(QString, settings);
        QFETCH(QStringList, shown);
        QFETCH(int, parity);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        TLanguageDispatcher::Instance().SetActiveLanguage(language);
        QStringList seen;
        QString title;
        // The four lists are read before anything is changed, so seen records what the dialog made
        // of the given text.
        WhenOpen<TfrmEditComSettings>(
            [&](TfrmEditComSettings* dialog) {
                title = dialog->windowTitle();
                for (const char* name : {"cmbxBaudrate", "cmbxDatabits", "cmbxParity", "cmbxStopbits"})
                    seen.append(Control<QComboBox>(dialog, name)->currentText());
                if (parity >= 0)
                    Control<QComboBox>(dialog, "cmbxParity")->setCurrentIndex(parity);
                QTest::mouseClick(Control<QPushButton>(dialog, ok ? "btnOK" : "btnCancel"), Qt::LeftButton);
            },
            TConnectController::kProceedDelayMs);
        // settings is passed by reference and rewritten only on OK. The cancel row checks that the
        // original spacing survives.
        QCOMPARE(EditComSettings("Host port", settings), ok);
        QCOMPARE(title, "Host port");
        QCOMPARE(seen, shown);
        QCOMPARE(settings, result);
    }

    // A field that matches no entry leaves its list empty; OK stays off, so no half setting can be
    // taken.
    void editComSettingsIncomplete_data() {
        QTest::addColumn<QString>("settings");
        QTest::newRow("unknown parity") << "9600,8,X,1";
        QTest::newRow("field missing") << "9600,8,N";
        QTest::newRow("empty field") << "9600,,N,1";
    }
    // The dialog is built without being shown. When any field fits no list entry, Settings() gives
    // an empty string.
    void editComSettingsIncomplete() {
        QFETCH(QString, settings);
        TfrmEditComSettings dialog;
        dialog.SetSettings(settings);
        QCOMPARE(dialog.Settings(), QString());
        QVERIFY(!Control<QPushButton>(&dialog, "btnOK")->isEnabled());
    }

    // The search over pseudo-terminals: found, nothing found, cancelled while a silent port is being
    // checked, and a worker failure.
    void runAutodetect_data() {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("cancel");  // how: "", "button" or "escape"
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("failure");
        // Both result and lastChecked are 1-based. lastChecked is the port that the progress bar
        // and status label end on.
        QTest::addColumn<int>("lastChecked");
        // Trace: with "EA" the second port answers, so found is 2, both ports are checked and the
        // call returns 1. The cancel rows return 2 and stop at port 1.
        QTest::newRow("second port answers") << "EA"
                                             << "" << 1 << 2 << "" << 2;
        QTest::newRow("nobody answers") << "EE"
                                        << "" << 1 << 0 << "" << 2;
        QTest::newRow("cancel on a silent port") << "SA"
                                                 << "button" << 2 << 0 << "" << 1;
        QTest::newRow("escape on a silent port") << "SA"
                                                 << "escape" << 2 << 0 << "" << 1;
        QTest::newRow("answer too long") << "GA"
                                         << "" << 1 << 0 << "UComport: answer too long" << 1;
    }
    void runAutodetect() {
        QFETCH(QString, kinds);
        QFETCH(QString, cancel);
        QFETCH(int, result);
        QFETCH(int, found);
        QFETCH(QString, failure);
        QFETCH(int, lastChecked);
        TPortFarm farm(kinds);
        TfrmAutodetect dialog;
        constexpr int kLongWatchdogMs = 60000;
        // Cancel rows get a 60 s watchdog, so the silent port is still being checked when cancel
        // arrives instead of timing out.
        ShortenScan(dialog.Scan(), cancel.isEmpty() ? 600 : kLongWatchdogMs);
        QString title;
        WhenOpen<TfrmAutodetect>(
            [&](TfrmAutodetect* open) {
                title = open->windowTitle();
                if (cancel.isEmpty())
                    return;
                // One line at the first peer shows that its check is under way before cancelling.
                QTRY_COMPARE(farm.peers[0]->Lines.size(), 1);
                if (cancel == "button")
                    QTest::mouseClick(Control<QPushButton>(open, "ButtonAbbrechen"), Qt::LeftButton);
                else
                    QTest::keyClick(open, Qt::Key_Escape);
            },
            TConnectController::kProceedDelayMs);

        QString thrown;
        int returned = 0;
        try {
            // A worker failure comes out of this modal call as an Exception. In that case returned
            // stays 0 and is not compared.
            returned = dialog.RunAutodetect(farm.names, false);
        } catch (const Exception& e) {
            thrown = e.Message();
        }
        QCOMPARE(thrown, failure);
        if (failure.isEmpty())
            QCOMPARE(returned, result);
        QCOMPARE(dialog.FoundPort(), found);
        // FoundPort is 1-based with 0 for none, hence the index found - 1.
        QCOMPARE(dialog.FoundPortName(), found ? farm.names[found - 1] : QString());
        QCOMPARE(title, "Autodetect...");
        const auto* progress = Control<QProgressBar>(&dialog, "ProgressBarFortschritt");
        QCOMPARE(progress->maximum(), int(farm.names.size()));
        QCOMPARE(progress->value(), lastChecked);
        QCOMPARE(Control<QLabel>(&dialog, "LabelStatus")->text(),
                 "checking COM-Port " + farm.names[lastChecked - 1]);
        QVERIFY(!dialog.isVisible());
        // After a cancel, the second port has received nothing, so the search did not move on.
        if (!cancel.isEmpty())
            QVERIFY(farm.peers[1]->Lines.isEmpty());
    }

    // The dialog is reused: a second showing runs a search of its own.
    void dialogReused() {
        TPortFarm farm("A");
        TfrmAutodetect dialog;
        ShortenScan(dialog.Scan());
        // Each call runs its own search, so the single port receives two lines in all.
        QCOMPARE(dialog.RunAutodetect(farm.names, false), 1);
        QCOMPARE(dialog.RunAutodetect(farm.names, false), 1);
        QCOMPARE(dialog.FoundPort(), 1);
        QCOMPARE(farm.peers[0]->Lines.size(), 2);
    }
};

QTEST_MAIN(TstConnectionDialogs)
#include "tst_ConnectionDialogs.moc"
