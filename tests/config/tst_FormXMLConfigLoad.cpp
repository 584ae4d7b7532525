// The load dialog: a file refused before anything is written, a configuration file and a legacy
// file loaded into the simulated unit with the summary at the end.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ConfigFixture.h"
#include "FormXMLConfigLoad.h"
#include "MessageBoxAnswers.h"
#include "unitLanguageDispatcher.h"
#include "unitWindowTranslation.h"
#include "unitXMLTools.h"

namespace {

constexpr int kLoadLimitMs = 60000;

// QVERIFY inside this helper only returns from the helper. The failure is still recorded, but the
// calling test goes on and then finds no file or an empty one.
void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A minimal configuration with a program header and a control unit holding a host code and a
// communication address. The load tests expect the host code 21 to be written and the address to
// be skipped.
const QByteArray kSmallFile =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>\n"
    "<TAMO_CONFIGURATION><PROGRAM><NAME>TAMO-Setup</NAME><VERSION>4.9.5.1</VERSION></PROGRAM>"
    "<CONTROL_UNIT><HOSTCODE>21</HOSTCODE><COMM_ADRESS>3</COMM_ADRESS></CONTROL_UNIT></TAMO_CONFIGURATION>\n";

}  // namespace

class TstFormXMLConfigLoad : public QObject {
    Q_OBJECT

private slots:
    // Set once before any test, so the messages and captions compared below come out in their
    // English wording.
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    // Refused before the load: the dialog closes, the refusal is raised, nothing reaches the unit.
    void refusedFiles_data() {
        // Each row gives a file name, its bytes and the exact text of the refusal. Only the row
        // missing the host code gets its own message; the other three share one.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString notOurs = QStringLiteral("This is not a TAMO-Setup configuration file");
        QTest::newRow("wrong extension") << "unit.xml" << kSmallFile << notOurs;
        QTest::newRow("not well formed") << "unit.XTM" << QByteArray("<TAMO_CONFIGURATION>") << notOurs;
        QTest::newRow("no host code")
            << "unit.xtm" << QByteArray(kSmallFile).replace("<HOSTCODE>21</HOSTCODE>", "")
            << "Too few tags found: HOSTCODE";
        QTest::newRow("legacy file without point counts") << "old.tmc" << QByteArray("RH=5\n") << notOurs;
    }
    void refusedFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // QTemporaryDir deletes its directory when it goes out of scope, so every row starts
        // without files left over from the previous row.
        QTemporaryDir dir;
        WriteFile(dir.filePath(name), bytes);
        TConfigSim sim;
        sim.SetSoftwareVersion(4.26);
        QString raised;
        // If nothing is thrown, raised stays empty and the QCOMPARE below fails, so a file that is
        // loaded instead of refused shows up as a failure.
        try {
            RunLoadDialog(dir.filePath(name), &sim, 4.26);
        } catch (const Exception& e) {
            raised = e.Message();
        }
        QCOMPARE(raised, message);
        // Host code 0 and a null OnRequestDone show that nothing was written and that the dialog
        // left no handler on the simulated unit.
        QCOMPARE(sim.HostCode(), 0);
        QVERIFY(!sim.OnRequestDone);
    }

    void loadsWithSummary() {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("unit.xtm"));
        WriteFile(fileName, kSmallFile);
        TConfigSim sim;
        sim.SetSoftwareVersion(4.26);
        // An interval of 0 makes the simulated unit answer on the next pass of the event loop, so
        // the load does not wait for real delays.
        sim.AnswerTimer().setInterval(0);
        QStringList log;
        // The lambda decides what is logged for each message box (here its text), and Push queues
        // the button that answers the one summary box.
        TMessageBoxAnswers boxes(log, [](const QMessageBox& box) { return box.text(); });
        boxes.Push(QMessageBox::Ok);
        QVERIFY(RunLoadDialog(fileName, &sim, 4.26));
        // The host code comes from the file, so this is the one value counted as written in the
        // summary below.
        QCOMPARE(sim.HostCode(), 21);
        // The simulated unit has no communication address: it is skipped.
        QCOMPARE(log,
                 QStringList{"Loading finished. Values written: 1; skipped (not supported by this control "
                             "unit): 1; refused: 0."});
        QVERIFY(!sim.OnRequestDone);
    }

    // A document handed over is loaded as it is: the file it came from is only named, not opened.
    void loadsAGivenDocument() {
        QTemporaryDir dir;
        pugi::xml_document doc;
        // The bytes are parsed up front, and the parse must report no refusal before the document
        // is handed to the dialog by move.
        QCOMPARE(XmlTools::ParseBytes(kSmallFile, doc), XmlTools::TRefusal::None);
        TConfigSim sim;
        sim.SetSoftwareVersion(4.26);
        sim.AnswerTimer().setInterval(0);
        QStringList log;
        // Each log entry is prefixed with the title of the active modal widget, or "no dialog" if
        // there is none. This proves the summary box is raised while the load dialog is up and
        // that its caption names the file.
        TMessageBoxAnswers boxes(log, [](const QMessageBox& box) {
            const QWidget* dialog = QApplication::activeModalWidget();
            return (dialog ? dialog->windowTitle() : QStringLiteral("no dialog")) + ": " + box.text();
        });
        boxes.Push(QMessageBox::Ok);
        QVERIFY(RunLoadDialog(std::move(doc), dir.filePath(QStringLiteral("not there.xtm")), &sim, 4.26));
        QCOMPARE(sim.HostCode(), 21);
        QCOMPARE(log, QStringList{"Load Configuration - not there.xtm: Loading finished. Values written: 1; "
                                  "skipped (not supported by this control unit): 1; refused: 0."});
        QVERIFY(!sim.OnRequestDone);
    }

    void caption() {
        // The caption is checked on a dialog that is never run, so it is set at construction.
        TfrmXMLConfigLoad dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Load Configuration"));
    }
};

QTEST_MAIN(TstFormXMLConfigLoad)
#include "tst_FormXMLConfigLoad.moc"
