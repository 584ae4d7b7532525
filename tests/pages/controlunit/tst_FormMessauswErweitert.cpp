// The advanced control unit settings against the scripted unit, and the clamps of the control unit
// page and of this dialog.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "DataModLanguage.h"
#include "FormMessauswErweitert.h"
#include "FrameMessauswErweitert.h"
#include "FrameMessauswertung.h"
#include "WidgetTesting.h"
#include "unitTranslationTable.h"

namespace {

using TState = TfrmPageDialog::TState;
using Lines = QList<QByteArray>;

// The engine knows the unit's software version, as after every connect: it gates the address range.
bool ReadVersion(TUnitLink& link) {
    // Asks for the version, waits until the engine is idle, then clears the sent lines so that
    // each test sees only the traffic of the page or dialog. A version of 0 or below counts as not
    // read.
    link.engine.ReadVersionInfo();
    const bool read = QTest::qWaitFor([&link] { return link.engine.IsIdle(); });
    link.unit.Lines.clear();
    return read && link.engine.SoftwareVersion() > 0.0;
}

// The dialog on the scripted unit. It is built only after the version has been read, because the
// address range depends on that version.
struct TDialogFixture : TUnitLink {
    explicit TDialogFixture(double firmware) : TUnitLink(firmware) {
        versionRead = ReadVersion(*this);
        dialog.SetProtocol(&engine);
        dialog.SetFirmwareVersion(firmware);
        frame = dialog.AdvancedFrame();
        // Each close appends "closed" to log. closeWithEdits expects two entries, the box and
        // "closed", when the dialog closes, and only the box when it stays open.
        QObject::connect(&dialog, &QDialog::finished, [this] { log << "closed"; });
    }
    ~TDialogFixture() { dialog.SetProtocol(nullptr); }

    // Shows the dialog and waits until its first read has ended.
    bool Show() {
        // Without a known version the dialog is never shown, so every test using it fails at its
        // QVERIFY.
        if (!versionRead)
            return false;
        dialog.show();
        // Any state other than Reading ends the wait, so a failed read also counts as ended.
        return QTest::qWaitFor([this] { return dialog.State() != TState::Reading; });
    }
    // Accept, and wait until the write has ended.
    bool Accept() {
        Button("btnUebernehmen")->click();
        // Clicks the real button and waits until the state is no longer Writing. A write cut short
        // by a reset wait still ends here.
        return QTest::qWaitFor([this] { return dialog.State() != TState::Writing; });
    }
    QPushButton* Button(const char* name) const { return dialog.findChild<QPushButton*>(name); }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return frame->findChild<T*>(QLatin1String(name));
    }
    QString TextOf(const char* name) const { return Find<QLineEdit>(name)->text(); }
    QComboBox* List(const char* name) const { return Find<QComboBox>(name); }
    // Moves a list's selection to the entry carrying `value` with the arrow keys, as a user would.
    void Choose(const char* name, const QVariant& value) {
        QComboBox* list = List(name);
        // A string value is looked up by item text, anything else by item data. For example
        // "cmbxProbeProto=Multi Probe 4800 bps" finds a text, while "cmbxSlaveProto=4" finds the
        // entry carrying the data 4.
        const int target =
            value.typeId() == QMetaType::QString ? list->findText(value.toString()) : list->findData(value);
        QVERIFY(target >= 0);
        ChooseEntry(list, target);
    }
    // "pbnedtKomAdresse=5", "cmbxSlaveProto=4" (a value), "cmbxProbeProto=Multi Probe 4800 bps" (a text).
    void Edit(const QString& edit) {
        // Only parts[0] and parts[1] are used, so every edit needs exactly one '=' with the value
        // after it.
        const QStringList parts = edit.split('=');
        const QByteArray name = parts[0].toLatin1();
        // Field names starting with "pbnedt" are typed into as text. Every other name is taken to
        // be a list.
        if (name.startsWith("pbnedt")) {
            TypeInto(Find<QLineEdit>(name.constData()), parts[1]);
        } else {
            bool isNumber = false;
            // Whether the value parses as an integer decides whether it is chosen by data or by
            // text.
            const int value = parts[1].toInt(&isNumber);
            Choose(name.constData(), isNumber ? QVariant(value) : QVariant(parts[1]));
        }
    }

    TfrmMessauswErweitert dialog;
    TfrmMawErweitertFrame* frame = nullptr;
    bool versionRead = false;
};

// The expected text of an error box. For example, code 4 at RSP gives "Error no. 4 (<error text
// for 4>) at command RSP".
QString ProtocolError(int code, const QString& command) {
    return QString("Error no. %1 (%2) at command %3")
        .arg(code)
        .arg(TTamoServiceProtokoll::GetProtocolErrorText(code), command);
}

}  // namespace

class TstFormMessauswErweitert : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Each firmware version has its own expected set of reads. 3.14 reads only RA, 4.00 adds RSP
    // and RCS, and 4.01 and later add RPP.
    void readSequence_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<Lines>("expected");
        QTest::addColumn<QStringList>("slaveProtos");
        const QStringList deactivated{"deactivated"};
        const QStringList all{"deactivated",          "Protocol $Att[cr]", "Protocol Htt[cr][lf]",
                              "Protocol [soh]i201tt", "Protocol H0t[cr]",  "Protocol [soh]i201tt[etx]"};
        // At 3.14 the slave protocol list holds only "deactivated".
        QTest::newRow("3.14: only the address") << 3.14 << Lines{"RA"} << deactivated;
        QTest::newRow("4.00: special function") << 4.00 << Lines{"RA", "RSP", "RCS"} << all;
        QTest::newRow("4.01: probe protocol") << 4.01 << Lines{"RA", "RSP", "RCS", "RPP"} << all;
        QTest::newRow("4.20") << 4.20 << Lines{"RA", "RSP", "RCS", "RPP"} << all;
    }
    void readSequence() {
        QFETCH(double, firmware);
        QFETCH(Lines, expected);
        QFETCH(QStringList, slaveProtos);
        TDialogFixture f(firmware);
        QVERIFY(f.Show());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QCOMPARE(f.unit.Lines, expected);
        QCOMPARE(f.dialog.windowTitle(), "Control Unit - Advanced Settings");
        QCOMPARE(f.TextOf("pbnedtKomAdresse"), "12");
        QVERIFY(f.Find("pbnedtKomAdresse")->isEnabled());
        QStringList listed;
        for (int i = 0; i < f.List("cmbxSlaveProto")->count(); ++i)
            listed << f.List("cmbxSlaveProto")->itemText(i);
        QCOMPARE(listed, slaveProtos);
        // Every row at 3.15 or above also reads RSP and RCS. Here that applies to every row except
        // 3.14.
        const bool function = firmware >= 3.15;
        QCOMPARE(f.List("cmbxSlaveProto")->isEnabled(), function);
        // RSP "  2" from FillControlUnit selects the entry at index 2 of the list, "Protocol
        // Htt[cr][lf]". RCS "  4800:7E1" is shown as "4800, 7, E, 1".
        QCOMPARE(f.List("cmbxSlaveProto")->currentText(), function ? "Protocol Htt[cr][lf]" : "deactivated");
        QCOMPARE(f.TextOf("pbedtServicePortParam"), function ? "4800, 7, E, 1" : "");
        QCOMPARE(f.Find("spdbtnServicePortEdit")->isEnabled(), function);
        const bool probe = firmware >= 4.01;
        QCOMPARE(f.List("cmbxProbeProto")->isEnabled(), probe);
        // RPP "  1" is shown as "Standard TAMO TLG". Below 4.01 the list stays empty.
        QCOMPARE(f.List("cmbxProbeProto")->currentText(), probe ? "Standard TAMO TLG" : "");
        QVERIFY(f.log.isEmpty());
    }

    // The probe protocol, which may restart the unit, is written only when it changed.
    void writeSequence_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<Lines>("expected");
        // Each write is followed by a read of the same setting. Values the user left alone are
        // written back as they were read, such as "PSP=  2". The address is padded to two places,
        // so 5 becomes "PA= 5".
        const Lines function{"PA= 5", "RA", "PSP=  2", "RSP", "PCS=  4800:7E1", "RCS"};
        QTest::newRow("3.14: address only")
            << 3.14 << QStringList{"pbnedtKomAdresse=5"} << Lines{"PA= 5", "RA"};
        QTest::newRow("4.00") << 4.00 << QStringList{"pbnedtKomAdresse=5"} << function;
        QTest::newRow("4.01: probe protocol unchanged")
            << 4.01 << QStringList{"pbnedtKomAdresse=5"} << function;
        // Only a changed probe protocol adds "PPP=  2" and "RPP" to the sequence.
        QTest::newRow("4.01: probe protocol changed")
            << 4.01 << QStringList{"pbnedtKomAdresse=5", "cmbxProbeProto=Multi Probe 4800 bps"}
            << function + Lines{"PPP=  2", "RPP"};
        // Changing only the special function still writes the address as it was read, "PA=12".
        QTest::newRow("4.20: special function changed")
            << 4.20 << QStringList{"cmbxSlaveProto=4"}
            << Lines{"PA=12", "RA", "PSP=  4", "RSP", "PCS=  4800:7E1", "RCS"};
        // At 4.20 an address of 77 goes out unchanged as "PA=77". Compare the clamps rows, where
        // 4.19 pulls addresses back to 31.
        QTest::newRow("4.20: wide address")
            << 4.20 << QStringList{"pbnedtKomAdresse=77"}
            << Lines{"PA=77", "RA", "PSP=  2", "RSP", "PCS=  4800:7E1", "RCS"};
    }
    void writeSequence() {
        QFETCH(double, firmware);
        QFETCH(QStringList, edits);
        QFETCH(Lines, expected);
        TDialogFixture f(firmware);
        QVERIFY(f.Show());
        // Counting starts after the first read, so only the lines sent by Accept are compared.
        const qsizetype from = f.unit.Lines.size();
        for (const QString& edit : edits) f.Edit(edit);
        // The edits must have made the dialog Modified before Accept is clicked.
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QCOMPARE(f.LinesFrom(from), expected);
        QVERIFY(f.log.isEmpty());
    }

    // A special function the list does not know is shown as no selection and left as it is.
    void unknownSpecialFunction() {
        TDialogFixture f(4.24);
        // Setting "  9" before the dialog is shown makes the first read return a value the list
        // has no entry for.
        f.unit.Set("RSP", "  9");
        QVERIFY(f.Show());
        QCOMPARE(f.List("cmbxSlaveProto")->currentIndex(), -1);
        const qsizetype from = f.unit.Lines.size();
        f.Edit("pbnedtKomAdresse=5");
        QVERIFY(f.Accept());
        // With the special function left as it is, neither PSP nor RSP is sent, but the service
        // port parameters still are.
        QCOMPARE(f.LinesFrom(from), (Lines{"PA= 5", "RA", "PCS=  4800:7E1", "RCS"}));
        QCOMPARE(f.List("cmbxSlaveProto")->currentIndex(), -1);
    }

    // "RESET" to a new probe protocol: nothing is sent and nothing can be done until the wait is over.
    void probeProtocolReset() {
        TDialogFixture f(4.24);
        // After the PPP= write, the scripted unit answers as if it were restarting.
        f.unit.ResetAfterWrite("PPP=");
        QVERIFY(f.Show());
        // ReadPending is only a starting value. If the wait never comes, the check below finds
        // ReadPending instead of Writing.
        TState stateDuringWait = TState::ReadPending;
        f.duringWait = [&] { stateDuringWait = f.dialog.State(); };
        f.Edit("cmbxProbeProto=Multi Probe 1200 bps");
        QVERIFY(f.Accept());
        // The single wait lasts 15000 ms and begins after the RPP read-back. It has no ", sent
        // meanwhile", so nothing went to the unit while it lasted.
        QCOMPARE(f.log,
                 QStringList{"wait Please wait... 15000 The control unit is performing a reset. after RPP"});
        // The dialog stays in Writing for the whole wait, so nothing else can be started until it
        // is over.
        QCOMPARE(stateDuringWait, TState::Writing);
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QVERIFY(f.frame->ResetSeen());
        QCOMPARE(f.List("cmbxProbeProto")->currentText(), "Multi Probe 1200 bps");
    }

    // Closing with edits asks first: Yes writes and closes, No closes, Cancel keeps the edits.
    void closeWithEdits_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<Lines>("written");
        QTest::addColumn<bool>("open");
        // At 3.14 the dialog reads only the address, so Yes writes only "PA= 5" followed by "RA".
        QTest::newRow("Yes") << int(QMessageBox::Yes) << Lines{"PA= 5", "RA"} << false;
        QTest::newRow("No") << int(QMessageBox::No) << Lines{} << false;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << Lines{} << true;
    }
    void closeWithEdits() {
        QFETCH(int, answer);
        QFETCH(Lines, written);
        QFETCH(bool, open);
        TDialogFixture f(3.14);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        f.Edit("pbnedtKomAdresse=5");
        // The answer is queued before the close is clicked, so the box is answered as soon as it
        // appears.
        f.boxes.Push(QMessageBox::StandardButton(answer));
        f.Button("btnEnde")->click();
        // The click does not close the dialog at once. It stays visible until the box has been
        // answered.
        QVERIFY(f.dialog.isVisible());
        // The box appears after "RA", the last line of the first read, so nothing was sent before
        // the question.
        QTRY_COMPARE(f.log.value(0), "box Save Changes? after RA");
        QTRY_COMPARE(f.dialog.isVisible(), open);
        QCOMPARE(f.LinesFrom(from), written);
        QCOMPARE(f.log.size(), open ? 1 : 2);
        if (open) {
            QCOMPARE(f.dialog.State(), TState::Modified);
            QCOMPARE(f.TextOf("pbnedtKomAdresse"), "5");
            QVERIFY(f.Button("btnUebernehmen")->isEnabled());
        }
    }

    // A unit without an address of its own: nothing to show or write there, and no message.
    void addressRefused() {
        // Error 5 on RA stands for a unit without an address of its own.
        TDialogFixture f(4.24);
        f.unit.ErrorFor("RA", 5);
        QVERIFY(f.Show());
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QVERIFY(f.log.isEmpty());
        QVERIFY(!f.Find("pbnedtKomAdresse")->isEnabled());
        QVERIFY(!f.Find("lblKomAdresse")->isEnabled());
        // The disabled field shows "0", and neither PA nor RA is written. The write starts with
        // PSP.
        QCOMPARE(f.TextOf("pbnedtKomAdresse"), "0");
        const qsizetype from = f.unit.Lines.size();
        f.Edit("cmbxSlaveProto=0");
        QVERIFY(f.Accept());
        QCOMPARE(f.LinesFrom(from), (Lines{"PSP=  0", "RSP", "PCS=  4800:7E1", "RCS"}));
    }

    // After a failed read nothing is shown that Accept could write, and Accept stays disabled.
    void failedRead() {
        TDialogFixture f(4.24);
        // RSP fails with error 4 on each of TTermCharProtokoll::kDefaultTries tries, so the read
        // as a whole fails and ends in a box.
        f.unit.ErrorFor("RSP", 4, TTermCharProtokoll::kDefaultTries);
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Show());
        QTRY_COMPARE(f.log, QStringList{"box " + ProtocolError(4, "RSP") + " after RSP"});
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        // RA was answered, but the address is still not shown after the failed read, so there is
        // nothing Accept could write.
        QCOMPARE(f.TextOf("pbnedtKomAdresse"), "");
        QCOMPARE(f.List("cmbxSlaveProto")->currentIndex(), -1);
        QCOMPARE(f.TextOf("pbedtServicePortParam"), "");
        for (const char* editor :
             {"pbnedtKomAdresse", "cmbxSlaveProto", "spdbtnServicePortEdit", "cmbxProbeProto"})
            QVERIFY2(!f.Find(editor)->isEnabled(), editor);
        QVERIFY(!f.Button("btnUebernehmen")->isEnabled());
        QVERIFY(f.Button("btnEnde")->isEnabled());
    }

    // The service port parameters come from the serial settings dialog under the dialog's caption.
    void servicePortParameters() {
        TDialogFixture f(4.24);
        QString caption;
        f.frame->EditPortSettings = [&caption](const QString& title, QString& settings) {
            caption = title;
            settings = "19200, 8, N, 2";
            return true;
        };
        QVERIFY(f.Show());
        // A click on the parameter field opens the settings editor, which here is the function
        // above.
        QTest::mouseClick(f.Find<QLineEdit>("pbedtServicePortParam"), Qt::LeftButton);
        QCOMPARE(caption, "Service port");
        QCOMPARE(f.dialog.State(), TState::Modified);
        const qsizetype from = f.unit.Lines.size();
        QVERIFY(f.Accept());
        // mid(4) skips PA, RA, PSP and RSP. "19200, 8, N, 2" goes out as "PCS= 19200:8N2".
        QCOMPARE(f.LinesFrom(from).mid(4), (Lines{"PCS= 19200:8N2", "RCS"}));
        QCOMPARE(f.TextOf("pbedtServicePortParam"), "19200, 8, N, 2");
    }

    // The lists are built in the language active when the firmware version is set.
    void textsFollowTheLanguage() {
        // Switching the language before building the fixture matters, because init resets it to
        // English before every test.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        TDialogFixture f(4.24);
        QVERIFY(f.Show());
        QCOMPARE(f.dialog.windowTitle(), "Messauswertung - Erweiterte Einstellungen");
        QCOMPARE(f.List("cmbxSlaveProto")->itemText(0), "deaktiviert");
        QCOMPARE(f.List("cmbxSlaveProto")->currentText(), "Protokoll Htt[cr][lf]");
        QCOMPARE(f.Find<QLabel>("lblKomAdresse")->text(), "Kommunikationsadresse der Messauswertung :");
    }

    // Every caption, button and list shows its whole text in every language, on the page and in the
    // dialog, as laid out for a unit with every feature.
    void textsFitInEveryLanguage() {
        // The page is read once, with the highest feature set, before the dialog is shown in each
        // language.
        TUnitLink link(4.24);
        QVERIFY(ReadVersion(link));
        TfrmMessauswertung page;
        // OpenPassword is given a function that does nothing.
        page.OpenPassword = [](TTamoServiceProtokoll*, double) {};
        page.SetProtocol(&link.engine);
        page.SetFirmwareVersion(4.24);
        int done = 0;
        page.OnTransferDone = [&done] { ++done; };
        page.show();
        page.StartReading();
        QVERIFY(QTest::qWaitFor([&done] { return done > 0; }));
        TfrmMessauswErweitert dialog;
        dialog.SetProtocol(&link.engine);
        QStringList cut;
        // Languages are numbered from 1 to TamoLanguage::Count. For each one, the version is set
        // again so the lists are rebuilt in that language, and the dialog is shown so it reads
        // again.
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            dialog.SetFirmwareVersion(4.24);
            dialog.show();
            QVERIFY(QTest::qWaitFor([&dialog] { return dialog.State() == TState::Unchanged; }));
            // Lays out the page again for the new texts before anything is measured.
            page.adjustSize();
            for (QWidget* window : {static_cast<QWidget*>(&page), static_cast<QWidget*>(&dialog)})
                cut << CutTexts(window, TamoLanguage::Name(language));
            dialog.close();
        }
        // Every cut-off text from all languages is listed in the failure message.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        dialog.SetProtocol(nullptr);
    }

    // Numbers beyond what the control unit takes are pulled back when the field is left, and again at
    // Accept for a number typed without leaving the field.
    void clamps_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("sent");
        // Host codes are capped at 255, and "PH=" pads to three places. A typed "-5" keeps only
        // the 5, and "1e2" keeps only "12".
        QTest::newRow("host code 300") << "page"
                                       << "pbnedtHostcode" << 4.24 << "300"
                                       << "255" << QByteArray("PH=255");
        QTest::newRow("host code 256") << "page"
                                       << "pbnedtHostcode" << 4.24 << "256"
                                       << "255" << QByteArray("PH=255");
        QTest::newRow("host code 255") << "page"
                                       << "pbnedtHostcode" << 4.24 << "255"
                                       << "255" << QByteArray("PH=255");
        QTest::newRow("host code -5") << "page"
                                      << "pbnedtHostcode" << 4.24 << "-5"
                                      << "5" << QByteArray("PH=  5");
        QTest::newRow("host code 1e2") << "page"
                                       << "pbnedtHostcode" << 4.24 << "1e2"
                                       << "12" << QByteArray("PH= 12");
        // The time-out is at least 1, also when the field is left empty. "PRT=" pads to two
        // places.
        QTest::newRow("time-out 0") << "page"
                                    << "pbnedtRFTimeout" << 4.24 << "0"
                                    << "1" << QByteArray("PRT= 1");
        QTest::newRow("time-out empty") << "page"
                                        << "pbnedtRFTimeout" << 4.24 << ""
                                        << "1" << QByteArray("PRT= 1");
        QTest::newRow("time-out 120: the field takes two digits") << "page"
                                                                  << "pbnedtRFTimeout" << 4.24 << "120"
                                                                  << "12" << QByteArray("PRT=12");
        QTest::newRow("time-out 99") << "page"
                                     << "pbnedtRFTimeout" << 4.24 << "99"
                                     << "99" << QByteArray("PRT=99");
        // Below 4.20 the address is capped at 31. From 4.20 on, 45 is accepted.
        QTest::newRow("address 45 at 4.19") << "dialog"
                                            << "pbnedtKomAdresse" << 4.19 << "45"
                                            << "31" << QByteArray("PA=31");
        QTest::newRow("address 32 at 3.14") << "dialog"
                                            << "pbnedtKomAdresse" << 3.14 << "32"
                                            << "31" << QByteArray("PA=31");
        QTest::newRow("address 31 at 4.19") << "dialog"
                                            << "pbnedtKomAdresse" << 4.19 << "31"
                                            << "31" << QByteArray("PA=31");
        QTest::newRow("address 45 at 4.20") << "dialog"
                                            << "pbnedtKomAdresse" << 4.20 << "45"
                                            << "45" << QByteArray("PA=45");
        // The field takes only two digits, so "150" is already "15" before any clamp.
        QTest::newRow("address 150 at 4.20: the field takes two digits")
            << "dialog"
            << "pbnedtKomAdresse" << 4.20 << "150"
            << "15" << QByteArray("PA=15");
    }
    void clamps() {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(double, firmware);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, sent);
        // The command up to and including '=', for example "PH=" from "PH=255".
        const QByteArray prefix = sent.left(sent.indexOf('=') + 1);
        // Each row runs twice. The first pass leaves the field, so the clamp shows at once. The
        // second types without leaving, so the clamp must happen at Accept.
        for (const bool leave : {true, false}) {
            TUnitLink link(firmware);
            QVERIFY(ReadVersion(link));
            TfrmMessauswertung page;
            TfrmMessauswErweitert dialog;
            QWidget* host = window == "page" ? static_cast<QWidget*>(&page) : &dialog;
            // On the page, the window that takes focus and the frame holding the field are the
            // same object.
            TSetupPage* frame = window == "page" ? static_cast<TSetupPage*>(&page) : dialog.AdvancedFrame();
            int done = 0;
            if (window == "page") {
                page.SetProtocol(&link.engine);
                page.SetFirmwareVersion(firmware);
                page.OnTransferDone = [&done] { ++done; };
                page.show();
                page.StartReading();
            } else {
                dialog.SetProtocol(&link.engine);
                dialog.SetFirmwareVersion(firmware);
                dialog.show();
            }
            // The page is idle after its step is Idle and at least one transfer has ended. The
            // dialog is idle once it is Unchanged.
            const auto idle = [&] {
                return window == "page" ? page.Step() == TfrmMessauswertung::TStep::Idle && done > 0
                                        : dialog.State() == TState::Unchanged;
            };
            QVERIFY(QTest::qWaitFor(idle));
            auto* edit = frame->findChild<QLineEdit*>(field);
            QVERIFY(edit);
            if (leave) {
                // Focus only moves in an active window, so the window is activated before the
                // field is focused and left.
                host->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(host));
                edit->setFocus();
                TypeInto(edit, typed);
                edit->clearFocus();
                QCOMPARE(edit->text(), shown);
            } else {
                TypeInto(edit, typed);
            }
            const qsizetype from = link.unit.Lines.size();
            const int doneBefore = done;
            // Both writes are started in code rather than by a button. The dialog is accepted
            // through its state machine.
            if (window == "page")
                page.WriteChanges();
            else
                dialog.RunStateMachine(TfrmPageDialog::TEvent::Accept);
            QVERIFY(QTest::qWaitFor(
                [&] { return window == "page" ? done > doneBefore : dialog.State() == TState::Unchanged; }));
            Lines writes;
            // Only the line writing the field under test is kept. It must be sent exactly once,
            // with the clamped value.
            for (const QByteArray& line : link.LinesFrom(from)) {
                if (line.startsWith(prefix))
                    writes << line;
            }
            QCOMPARE(writes, Lines{sent});
            QVERIFY(link.log.isEmpty());
            dialog.SetProtocol(nullptr);
        }
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormMessauswErweitert)
#include "tst_FormMessauswErweitert.moc"
