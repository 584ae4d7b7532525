// The save dialog around the save: it shows the save, asks its questions through the program's message
// boxes, can be cancelled but not simply closed while a request is under way, and hands the protocol
// object back free of its handlers however it ends.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "ConfigFixture.h"
#include "FormXMLConfigSave.h"
#include "MessageBoxAnswers.h"
#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"
#include "unitXMLTools.h"

namespace {

const QByteArray kOldContent = "an older file of that name\n";

struct TDialogRun {
    explicit TDialogRun(double firmware) {
        SetUpScenario(sim, firmware);
        fileName = dir.filePath("unit.xtm");
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly))
            file.write(kOldContent);
    }
    QByteArray FileBytes() const {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs `action` on the dialog once it shows `status`.
    void WhenShowing(const QString& status, std::function<void(TfrmXMLConfigSave&)> action) {
        auto* poll = new QTimer(&sim);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, status, action] {
            auto* dialog = qobject_cast<TfrmXMLConfigSave*>(QApplication::activeModalWidget());
            auto* label = dialog ? dialog->findChild<QLabel*>("lblStatus") : nullptr;
            if (!label || label->text() != status)
                return;
            poll->stop();
            action(*dialog);
            poll->deleteLater();
        });
        poll->start();
    }

    QTemporaryDir dir;
    QString fileName;
    TConfigSim sim;
    QStringList log;
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return box.text(); }};
};

}  // namespace

class TstFormXMLConfigSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    void savesTheUnit() {
        TDialogRun run(3.10);
        QString caption;
        run.WhenShowing("Tank 2", [&](TfrmXMLConfigSave& dialog) { caption = dialog.windowTitle(); });
        QVERIFY(RunSaveDialog(run.fileName, &run.sim, 3.10));
        QCOMPARE(caption, "Save Configuration");
        QCOMPARE(run.FileBytes(), GoldenFile("config-3.10.xtm"));
        QVERIFY(run.log.isEmpty());
        QVERIFY(!run.sim.OnRequestDone);
        QVERIFY(!run.sim.OnRequestFailed);
    }

    // Cancel, and closing the window, only ask the save to end: the dialog stays until the request under
    // way has been answered, then closes without touching the file.
    void endedByTheUser_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("Cancel") << false;
        QTest::newRow("closing the window") << true;
    }
    void endedByTheUser() {
        QFETCH(bool, closeWindow);
        TDialogRun run(4.26);
        run.sim.AnswerTimer().setInterval(TTamoServiceSimDevice::kAnswerDelayMs);
        bool stayedOpen = false;
        bool requestUnderWay = false;
        run.WhenShowing("Tank 1", [&](TfrmXMLConfigSave& dialog) {
            requestUnderWay = run.sim.AnswerTimer().isActive();
            if (closeWindow)
                dialog.close();
            else
                dialog.findChild<QPushButton*>("btnCancel")->click();
            stayedOpen = dialog.isVisible() &&
                         dialog.Machine().State() == TXMLConfigSaveMachine::TTransferState::CancelRequested;
        });
        QVERIFY(!RunSaveDialog(run.fileName, &run.sim, 4.26));
        QVERIFY(requestUnderWay);
        QVERIFY(stayedOpen);
        QCOMPARE(run.FileBytes(), kOldContent);
        QVERIFY(run.log.isEmpty());
        QVERIFY(!run.sim.OnRequestDone);
        QVERIFY(!run.sim.OnRequestFailed);
    }

    // The questions and failures of the save reach the user through the program's message boxes.
    void messages_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QStringList>("shown");
        const QString lost = "The connection to the TAMO-Command unit was interrupted.";
        QTest::newRow("time-out, Retry")
            << "RT_D" << 101 << QList<int>{QMessageBox::Retry} << true << QStringList{lost};
        QTest::newRow("time-out, Cancel")
            << "RT_D" << 101 << QList<int>{QMessageBox::Cancel} << false << QStringList{lost};
        QTest::newRow("refused") << "RH" << 5 << QList<int>{QMessageBox::Ok} << false
                                 << QStringList{"Error 5 at tag CONTROL_UNIT/HOSTCODE"};
    }
    void messages() {
        QFETCH(QString, label);
        QFETCH(int, code);
        QFETCH(QList<int>, answers);
        QFETCH(bool, written);
        QFETCH(QStringList, shown);
        TDialogRun run(3.10);
        run.sim.FailRequest(label, code, 0, 1);
        for (int answer : answers) run.boxes.Push(QMessageBox::StandardButton(answer));
        QCOMPARE(RunSaveDialog(run.fileName, &run.sim, 3.10), written);
        QCOMPARE(run.log, shown);
        QCOMPARE(run.FileBytes(), written ? GoldenFile("config-3.10.xtm") : kOldContent);
        QVERIFY(!run.sim.OnRequestDone);
    }

    // Without a file the dialog reads into memory: the document is the one a save would have written,
    // and no file is touched. A read that does not end whole leaves the caller's document alone.
    void readsIntoMemory_data() {
        QTest::addColumn<int>("timeOutAnswer");
        QTest::addColumn<bool>("read");
        QTest::newRow("whole") << int(QMessageBox::NoButton) << true;
        QTest::newRow("time-out, Cancel") << int(QMessageBox::Cancel) << false;
    }
    void readsIntoMemory() {
        QFETCH(int, timeOutAnswer);
        QFETCH(bool, read);
        TDialogRun run(3.10);
        if (timeOutAnswer != QMessageBox::NoButton) {
            // The second terminal's request, once the dialog has shown what it reads.
            run.sim.FailRequest("RT_D", 101, 1, 1);
            run.boxes.Push(QMessageBox::StandardButton(timeOutAnswer));
        }
        QString caption;
        run.WhenShowing("Tank 2", [&](TfrmXMLConfigSave& dialog) { caption = dialog.windowTitle(); });
        pugi::xml_document doc;
        doc.load_string("<EARLIER/>");
        QCOMPARE(RunReadDialog(&run.sim, 3.10, doc), read);
        QCOMPARE(caption, "Read Configuration");
        if (read)
            QCOMPARE(XmlTools::SaveToBytes(doc), GoldenFile("config-3.10.xtm"));
        else
            QCOMPARE(doc.document_element().name(), "EARLIER");
        QCOMPARE(run.FileBytes(), kOldContent);
        QCOMPARE(QDir(run.dir.path()).entryList(QDir::Files), QStringList{"unit.xtm"});
        QVERIFY(!run.sim.OnRequestDone);
        QVERIFY(!run.sim.OnRequestFailed);
    }
};

QTEST_MAIN(TstFormXMLConfigSave)
#include "tst_FormXMLConfigSave.moc"
