// The password dialog against a scripted unit that checks passwords as a control unit does
// (challenge, response, change text), and against the simulated unit.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include "ControlUnitFixture.h"
#include "DataModLanguage.h"
#include "FormPassword.h"
#include "FramePasswdChange.h"
#include "FramePasswdCheck.h"
#include "FramePasswdOveride.h"
#include "WidgetTesting.h"
#include "unitPasswdFrame.h"
#include "unitPasswordTools.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"

namespace {

using TState = TfrmPageDialog::TState;
using Lines = QList<QByteArray>;
using Buttons = QList<int>;

// The challenge every check and change is tied to: published as the answer to "Z2", level-0
// responses are computed from it, and a change text naming any other challenge gets "ERROR 7".
constexpr int kChallenge = 12345;
// The only response accepted at any level other than 0, whatever password is stored; the "right"
// super password row types exactly this number.
constexpr int kSuperPassword = 777;

// The password side of a control unit behind the scripted unit: it refuses wrong responses with
// "ERROR 7", takes a change only as a change text answering its challenge, and reports its state in
// "Z0" and "Z1".
struct TPasswordUnit {
    // Bound to the fixture's scripted unit, which is declared before this member so it is built
    // first and destroyed last.
    TScriptedControlUnit& Unit;
    // 0 stands for no protection: Z0 then reads "0", and a check of any response grants
    // read/write.
    int Password = 0;
    bool ReadWrite = true;
    // "ERROR 7" for every change, whatever the text.
    bool RefuseChanges = false;

    // The fallback captures `this`, so a copy of this object would still answer through the
    // original; it is only ever held as a fixture member.
    explicit TPasswordUnit(TScriptedControlUnit& unit) : Unit(unit) {
        // The date here is the one the configuration key test expects, 5 June 2024.
        Unit.Set("RDT", "3 05.06.2024 07:08:09");
        Unit.Set("Z2", QByteArray::number(kChallenge));
        // "00000" means no lock, so no wait time shows; tests that need a lock overwrite it, e.g.
        // "00090" shows as 1min 30sec.
        Unit.Set("Z6", "00000");
        // Requests carrying a value ("Z3=…", "Z4=…", "Z5=0") cannot be answered from fixed
        // entries, so they fall through to Answer.
        Unit.Fallback = [this](const QByteArray& line) { return Answer(line); };
        Publish();
    }
    // Must follow every change to Password or ReadWrite, or Z0 and Z1 go on reporting the old
    // state.
    void Publish() {
        Unit.Set("Z0", Password != 0 ? "1" : "0");
        Unit.Set("Z1", ReadWrite ? "1" : "0");
    }
    // An empty result leaves the line unanswered by this object; only the three request kinds
    // below are handled.
    QByteArray Answer(const QByteArray& line) {
        if (line.startsWith("Z3=")) {
            // "Z3=1=  777" splits into "Z3", "1" and "  777", giving level 1 and, after trimming
            // the padding, response 777.
            const QList<QByteArray> parts = line.split('=');
            const int level = parts.value(1).toInt();
            const int response = parts.value(2).trimmed().toInt();
            const bool accepted =
                level == 0 ? response == TTamoServiceProtokoll::PasswordResponse(kChallenge, Password)
                           : response == kSuperPassword;
            // A refused check under a password drops access to read-only even if it was
            // read/write; with no password any check leaves read/write.
            if (accepted || Password == 0)
                ReadWrite = true;
            else
                ReadWrite = false;
            Publish();
            return accepted ? "OK" : "ERROR 7";
        }
        if (line.startsWith("Z4=")) {
            // Drops the "Z4=" head and hands the rest to the same reader the test uses to decode
            // sent change texts.
            const auto change = PasswordTools::ReadChangeText(QString::fromLatin1(line.mid(3)));
            // A change needs read/write access, so from read-only a change must be preceded by an
            // accepted check, as the "current password right" row expects.
            if (RefuseChanges || !change || change->Challenge != kChallenge || !ReadWrite)
                return "ERROR 7";
            // Any number the change text carries is stored, 0 included, which switches the
            // protection off through Z0.
            Password = change->NewPassword;
            Publish();
            return "OK";
        }
        // Setting read-only is echoed back unchanged; only the exact line "Z5=0" is handled.
        if (line == "Z5=0") {
            ReadWrite = false;
            Publish();
            return "Z5=0";
        }
        return {};
    }
};

// Collapses each run of CR, LF and tab into one space and trims, so a box text like
// "Attention:\n\tUsing" logs as "Attention: Using".
QString OneLine(QString text) {
    return text.replace(QRegularExpression("[\r\n\t]+"), " ").trimmed();
}

// The dialog on the request engine in front of the scripted unit; message boxes are answered from a
// queue and logged on one line each.
struct TDialogFixture {
    // Members are built in declaration order, so `passwords` can bind `unit` here, and the dialog,
    // declared last, sees a port, engine and unit already set up.
    explicit TDialogFixture(int password = 0, bool readWrite = true) : passwords(unit) {
        FillControlUnit(unit, 4.26);
        // The TPasswordUnit constructor has already published the defaults, so the requested state
        // is set and published again.
        passwords.Password = password;
        passwords.ReadWrite = readWrite;
        passwords.Publish();
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        InstallManualTimer(engine);
        dialog.SetProtocol(&engine);
        dialog.SetFirmwareVersion(4.26);
    }
    // Runs before any member is destroyed, so the dialog lets go of the engine while both still
    // exist.
    ~TDialogFixture() { dialog.SetProtocol(nullptr); }

    // True only when the dialog is idle: no failure waiting, no request in flight and no read or
    // write cycle on the active frame, which is assumed to be a TPasswdFrame.
    bool Settled() const {
        return (dialog.State() == TState::Unchanged || dialog.State() == TState::Modified) &&
               !dialog.FailurePending() && engine.IsIdle() &&
               static_cast<TPasswdFrame*>(dialog.ActiveFrame())->Cycle() == TCycleKind::None;
    }
    // Every frame is reached from the check frame, which opens first; a switch must settle again
    // before the caller may type. Returns false if either wait times out.
    bool Show(int frame = TfrmPassword::FrameCheck) {
        dialog.show();
        if (!QTest::qWaitFor([this] { return Settled(); }))
            return false;
        if (frame != TfrmPassword::FrameCheck) {
            Bar(frame)->click();
            if (!QTest::qWaitFor([this, frame] { return dialog.ActiveFrameIndex() == frame && Settled(); }))
                return false;
        }
        return true;
    }
    // Returns false if the dialog does not settle within the wait, e.g. when a message box is left
    // unanswered.
    bool Accept() {
        Button("btnUebernehmen")->click();
        return QTest::qWaitFor([this] { return Settled(); });
    }
    QToolButton* Bar(int frame) const {
        // Indexed by frame number in the order check, change, override, so `frame` must be 0, 1 or
        // 2.
        static const char* const names[] = {"lmdshpbtnPasswd", "lmdshpbtnPasswdChg", "lmdshpbtnPasswdOvr"};
        return dialog.findChild<QToolButton*>(names[frame]);
    }
    QPushButton* Button(const char* name) const { return dialog.findChild<QPushButton*>(name); }
    template <typename T = QWidget>
    T* Find(const char* name) const {
        // Searches only the active frame, so a name used on several frames, such as "pbedtPasswd"
        // or "lbl_PwVeriResult", finds the one on show.
        return dialog.ActiveFrame()->findChild<T*>(QLatin1String(name));
    }
    void Type(const char* field, const QString& text) { TypeInto(Find<QLineEdit>(field), text); }
    // Status labels are searched in the whole dialog, so they read the same whichever frame is
    // active.
    QString Status(const char* name) const { return dialog.findChild<QLabel*>(name)->text(); }
    // Returns the first padlock label not hidden, or an empty string when none shows; all three
    // labels must exist.
    QString Lock() const {
        for (const char* name : {"imgLockGreyOpen", "imgLockGoldOpen", "imgLockGoldClosed"}) {
            if (!dialog.findChild<QLabel*>(name)->isHidden())
                return name;
        }
        return {};
    }
    // The password requests sent from `from` on, by their head ("Z2", "Z3=0", "Z4", "Z5=0").
    Lines PasswordRequests(qsizetype from) const {
        Lines requests;
        for (const QByteArray& line : unit.Lines.mid(from)) {
            if (line.startsWith("Z3=") || line.startsWith("Z5="))
                requests << line.left(4);
            else if (line == "Z2" || line.startsWith("Z4="))
                requests << line.left(2);
        }
        return requests;
    }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    TPasswordUnit passwords;
    // Filled by `boxes` with one entry per message box shown, so an empty log means no box
    // appeared.
    QStringList log;
    // Boxes are answered in the order answers were pushed, so answers must be queued before the
    // click that raises them.
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + OneLine(box.text()); }};
    TfrmPassword dialog;
};

// A simulated unit that reports a refused check as a failure with error 7 instead of an answer.
class TRefusingSim : public TTamoServiceSimDevice {
public:
    // Ignores both arguments: every check, right or wrong, ends as a failure with the
    // write-protected code.
    void CheckPassword(int, int) override { Complete(QStringLiteral("Z3"), ResultCode::WriteProtected); }
};

// Head and unit suffixes for PasswdWaitTimeText; the head matches the English text the dialog
// shows.
const TWaitTimeTexts kEnglishWait{"Wait time until next valid Password check", "h", "min", "sec"};

}  // namespace

class TstFormPassword : public QObject {
    Q_OBJECT
private slots:
    // The language object is parented to the test, so it lives through every test function.
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        m_language = new TdtmdlLanguage(this);
    }
    // Reset before each test because textsFitInEveryLanguage switches languages and every expected
    // text here is English.
    void init() { TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English); }

    // Each frame reads the status of the unit; the dialog shows it with its padlock, and the frames
    // offer what the status allows.
    void readStatus_data() {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("password");
        QTest::addColumn<bool>("readWrite");
        QTest::addColumn<QString>("protection");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("lock");
        // Each of the three unit states is checked on each of the three frames.
        for (int frame : {0, 1, 2}) {
            QTest::addRow("frame %d, no password", frame) << frame << 0 << true << "Not Activated"
                                                          << "Read/Write"
                                                          << "imgLockGreyOpen";
            QTest::addRow("frame %d, password, read/write", frame) << frame << 4711 << true << "Activated"
                                                                   << "Read/Write"
                                                                   << "imgLockGoldOpen";
            QTest::addRow("frame %d, password, read-only", frame) << frame << 4711 << false << "Activated"
                                                                  << "Read-only"
                                                                  << "imgLockGoldClosed";
        }
    }
    void readStatus() {
        QFETCH(int, frame);
        QFETCH(int, password);
        QFETCH(bool, readWrite);
        QFETCH(QString, protection);
        QFETCH(QString, access);
        QFETCH(QString, lock);
        TDialogFixture f(password, readWrite);
        QVERIFY(f.Show(frame));
        QCOMPARE(f.dialog.windowTitle(), "Password Functions");
        // Each frame reads the date, serial number, Z0, Z1 and Z6 in this order; the override
        // frame also reads "RVI".
        Lines expected{"RDT", "RSN", "Z0", "Z1", "Z6"};
        if (frame == TfrmPassword::FrameOveride)
            expected << "RVI";
        // Only the lines from the last "RDT" on are compared, i.e. the read of the frame finally
        // shown.
        QCOMPARE(f.unit.Lines.mid(f.unit.Lines.lastIndexOf("RDT")), expected);
        QCOMPARE(f.Status("lblProtectionStatusValue"), protection);
        QCOMPARE(f.Status("lblAccessStatusValue"), access);
        QCOMPARE(f.Lock(), lock);
        const bool active = password != 0;
        switch (frame) {
            case TfrmPassword::FrameCheck:
                // The password can only be typed while access is read-only; with read/write there
                // is nothing to check.
                QCOMPARE(f.Find("pbedtPasswd")->isEnabled(), !readWrite);
                QCOMPARE(f.Find("cbx_ShowPasswd")->isEnabled(), !readWrite);
                // Setting read-only is offered only when a password exists and access is
                // read/write.
                QCOMPARE(f.Find("cbx_Set_ReadOnly")->isVisibleTo(&f.dialog), active && readWrite);
                QCOMPARE(f.Find("cbx_Set_ReadOnly")->isEnabled(), active && readWrite);
                break;
            case TfrmPassword::FrameChange:
                QCOMPARE(f.Find("pbedtPasswd")->isEnabled(), !readWrite);
                QVERIFY(f.Find("pbedtNewPasswd")->isEnabled());
                QCOMPARE(f.Find<QLabel>("lbl_NewPwVeriResult")->text(), "Range: 0000..9999");
                break;
            default:
                // The super password is only needed when a password is set.
                QCOMPARE(f.Find("pbedtSuperPw")->isEnabled(), active);
                QCOMPARE(f.Find("cbx_ShowSuperPw")->isEnabled(), active);
                // A unit on a real link is no simulation.
                QVERIFY(f.Find("lblSimulation")->isHidden());
                break;
        }
        // Reading the status must never raise a message box.
        QVERIFY(f.log.isEmpty());
    }

    // The check sends the response to the unit's challenge; the answer shows at once, and the frame
    // is read again so the status shows what the unit now grants.
    void checkPassword_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("access");
        QTest::newRow("right password") << "4711" << true << "Read/Write";
        QTest::newRow("wrong password, refused with ERROR 7") << "4712" << false << "Read-only";
    }
    void checkPassword() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, access);
        // Protected with 4711 and read-only, so the check frame accepts a password.
        TDialogFixture f(4711, false);
        QVERIFY(f.Show());
        // Lines sent while showing the dialog are skipped; only those caused by the check are
        // compared.
        const qsizetype from = f.unit.Lines.size();
        QString resultWhenAnswered;
        // Runs as the re-read's "RDT" reaches the unit, so it records what the result label showed
        // before the frame was read again.
        f.unit.BeforeAnswer = [&](const QByteArray& line) {
            if (line == "RDT" && resultWhenAnswered.isEmpty())
                resultWhenAnswered = f.Find<QLabel>("lbl_PwVeriResult")->text();
        };
        f.Type("pbedtPasswd", typed);
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        // The response goes out right-justified to five characters, the way 777 goes out as "
        // 777" in the super password rows.
        const QByteArray response =
            QByteArray::number(TTamoServiceProtokoll::PasswordResponse(kChallenge, typed.toInt()))
                .rightJustified(5, ' ');
        // The challenge is read first, then the response is sent at level 0.
        QCOMPARE(f.unit.Lines.mid(from, 2), (Lines{"Z2", "Z3=0=" + response}));
        QCOMPARE(resultWhenAnswered, accepted ? "accepted" : "not accepted");
        QCOMPARE(f.Status("lblAccessStatusValue"), access);
        QCOMPARE(f.dialog.State(), TState::Unchanged);
        QVERIFY(f.Button("btnEnde")->isEnabled());
        // Read-only: the field waits for the next try, the refusal still on show.
        QCOMPARE(f.Find<QLabel>("lbl_PwVeriResult")->text(), accepted ? "" : "not accepted");
        QVERIFY(f.log.isEmpty());
    }

    // An empty password sends nothing: a check of nothing would count as a refusal towards the lock.
    void emptyCheckPasswordSendsNothing() {
        TDialogFixture f(4711, false);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        // Typing and erasing leaves the field empty but the dialog Modified, so Accept really
        // tries to send.
        f.Type("pbedtPasswd", "1");
        f.Type("pbedtPasswd", "");
        f.boxes.Push(QMessageBox::Ok);
        QVERIFY(f.Accept());
        // Not even the challenge is read for an empty password.
        QCOMPARE(f.unit.Lines.size(), from);
        QCOMPARE(f.log, QStringList{"box Nothing was sent: please enter the password first."});
        // The dialog stays Modified so the user can type the password and try again.
        QCOMPARE(f.dialog.State(), TState::Modified);
    }

    // With read/write access under a password, the access can be set back to read-only.
    void setReadOnly() {
        TDialogFixture f(4711, true);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        // Ticking the box is an edit, so the dialog turns Modified and Accept sends it.
        f.Find<QCheckBox>("cbx_Set_ReadOnly")->click();
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        // Only "Z5=0" goes out: no challenge or response is needed to give up access.
        QCOMPARE(f.PasswordRequests(from), (Lines{"Z5=0"}));
        QCOMPARE(f.Status("lblAccessStatusValue"), "Read-only");
        QCOMPARE(f.Lock(), "imgLockGoldClosed");
    }

    // What a change sends, by access, by what was typed and by the answers; nothing goes out for
    // a change that is refused before it starts.
    void changePassword_data() {
        QTest::addColumn<int>("password");
        QTest::addColumn<bool>("readWrite");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<Buttons>("answers");
        QTest::addColumn<Lines>("requests");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("stored");
        // The same box answers a mismatch, a missing new password and a missing copy.
        const QString differ =
            "box Error in new Password: range: 0000..9999 and new and re-typed password have to be equal.";
        // Shown only when 0 is typed while a password is set; the last three rows cover both
        // sides.
        const QString warning =
            "box Attention: Using password \"0\" will disable the security function! Subsequently the "
            "configuration can be modified without password query. Is the password protection really to be "
            "switched off?";
        QTest::newRow("copies differ in one digit")
            << 0 << true << ""
            << "1234"
            << "1235" << Buttons{QMessageBox::Ok} << Lines{} << QStringList{differ} << 0;
        QTest::newRow("new password missing")
            << 0 << true << ""
            << ""
            << "" << Buttons{QMessageBox::Ok} << Lines{} << QStringList{differ} << 0;
        QTest::newRow("copy missing")
            << 0 << true << ""
            << "12"
            << "" << Buttons{QMessageBox::Ok} << Lines{} << QStringList{differ} << 0;
        // With read/write access the challenge is read and the change text sent, with no check
        // first.
        QTest::newRow("read/write: changed at once")
            << 0 << true << ""
            << "4321"
            << "4321" << Buttons{} << Lines{"Z2", "Z4"} << QStringList{} << 4321;
        // "0815" is stored as the number 815; leading zeros are not kept.
        QTest::newRow("read-only: current password right")
            << 4711 << false << "4711"
            << "0815"
            << "0815" << Buttons{} << Lines{"Z2", "Z3=0", "Z2", "Z4"} << QStringList{} << 815;
        // The refused check stops the change: no change text is sent and 4711 stays.
        QTest::newRow("read-only: current password wrong")
            << 4711 << false << "4712"
            << "0815"
            << "0815" << Buttons{QMessageBox::Ok} << Lines{"Z2", "Z3=0"}
            << QStringList{"box Password not accepted: enter the correct Password and try again."} << 4711;
        // A read-only change needs the current password, so nothing is sent at all.
        QTest::newRow("read-only: current password missing")
            << 4711 << false << ""
            << "0815"
            << "0815" << Buttons{QMessageBox::Ok} << Lines{}
            << QStringList{"box Nothing was sent: please enter the password first."} << 4711;
        // No and Cancel both keep the protection: nothing is sent and 4711 stays.
        QTest::newRow("password 0 under protection: No")
            << 4711 << true << ""
            << "0"
            << "0" << Buttons{QMessageBox::No} << Lines{} << QStringList{warning} << 4711;
        QTest::newRow("password 0 under protection: Cancel")
            << 4711 << true << ""
            << "0"
            << "0" << Buttons{QMessageBox::Cancel} << Lines{} << QStringList{warning} << 4711;
        // "0000" and "0" differ as text but give the same number, so they count as equal copies
        // and 0 is stored.
        QTest::newRow("password 0 under protection: Yes")
            << 4711 << true << ""
            << "0000"
            << "0" << Buttons{QMessageBox::Yes} << Lines{"Z2", "Z4"} << QStringList{warning} << 0;
        // Storing 0 when no password is set changes nothing, so no warning is raised.
        QTest::newRow("password 0 without protection: no warning")
            << 0 << true << ""
            << "0"
            << "0" << Buttons{} << Lines{"Z2", "Z4"} << QStringList{} << 0;
    }
    void changePassword() {
        QFETCH(int, password);
        QFETCH(bool, readWrite);
        QFETCH(QString, current);
        QFETCH(QString, typedNew);
        QFETCH(QString, retyped);
        QFETCH(Buttons, answers);
        QFETCH(Lines, requests);
        QFETCH(QStringList, boxes);
        QFETCH(int, stored);
        TDialogFixture f(password, readWrite);
        QVERIFY(f.Show(TfrmPassword::FrameChange));
        const qsizetype from = f.unit.Lines.size();
        // Queued before typing because a box can appear at any click that follows.
        for (int answer : answers) f.boxes.Push(QMessageBox::StandardButton(answer));
        // Only the read-only rows give a current password.
        if (!current.isEmpty())
            f.Type("pbedtPasswd", current);
        // Something typed and taken back still counts as an edit.
        f.Type("pbedtNewPasswd", typedNew.isEmpty() ? "9" : typedNew);
        if (typedNew.isEmpty())
            f.Type("pbedtNewPasswd", "");
        f.Type("pbedtNewPasswdRetyped", retyped);
        QCOMPARE(f.dialog.State(), TState::Modified);
        QVERIFY(f.Accept());
        QCOMPARE(f.PasswordRequests(from), requests);
        QCOMPARE(f.log, boxes);
        QCOMPARE(f.passwords.Password, stored);
        // Every change text sent must decode, name the unit's challenge and carry exactly the
        // password the unit ended up with.
        for (const QByteArray& line : f.unit.Lines.mid(from)) {
            if (line.startsWith("Z4=")) {
                const auto change = PasswordTools::ReadChangeText(QString::fromLatin1(line.mid(3)));
                QVERIFY(change);
                QCOMPARE(change->Challenge, kChallenge);
                QCOMPARE(change->NewPassword, stored);
            }
        }
        // When a change went out, the frame reports the unit's answer.
        if (requests.contains("Z4"))
            QCOMPARE(f.Find<QLabel>("lbl_NewPwVeriResult")->text(), "accepted");
    }

    void changeRefusedByTheUnit() {
        TDialogFixture f(0, true);
        // The unit answers every change text with "ERROR 7", even a well-formed one from
        // read/write access.
        f.passwords.RefuseChanges = true;
        QVERIFY(f.Show(TfrmPassword::FrameChange));
        f.boxes.Push(QMessageBox::Ok);
        f.Type("pbedtNewPasswd", "1234");
        f.Type("pbedtNewPasswdRetyped", "1234");
        QVERIFY(f.Accept());
        QCOMPARE(f.log, QStringList{"box New Password not accepted: try again."});
        QCOMPARE(f.Find<QLabel>("lbl_NewPwVeriResult")->text(), "not accepted");
        // The refused change leaves the unit without a password, and the status shows it.
        QCOMPARE(f.Status("lblProtectionStatusValue"), "Not Activated");
    }

    // The super password goes out as the number typed, and only a number the five digits of the
    // request carry unchanged as a 16-bit value.
    void superPassword_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Lines>("requests");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("boxes");
        const QStringList refused{"box Nothing was sent: the super password is a number from 0 to 65535."};
        // The response goes out right-justified to five characters at level 1.
        QTest::newRow("right") << "777" << Lines{"Z3=1=  777"} << "accepted" << QStringList{};
        QTest::newRow("wrong") << "778" << Lines{"Z3=1=  778"} << "not accepted" << QStringList{};
        // 65535 is the largest number sent; it is refused only because the unit accepts 777 alone.
        QTest::newRow("highest") << "65535" << Lines{"Z3=1=65535"} << "not accepted" << QStringList{};
        // 65536 and 99999 fit in five digits but not in 16 bits, so nothing is sent and the result
        // label stays empty.
        QTest::newRow("above 16 bits") << "65536" << Lines{} << "" << refused;
        QTest::newRow("five nines") << "99999" << Lines{} << "" << refused;
        QTest::newRow("nothing typed") << "" << Lines{} << "" << refused;
    }
    void superPassword() {
        QFETCH(QString, typed);
        QFETCH(Lines, requests);
        QFETCH(QString, result);
        QFETCH(QStringList, boxes);
        // With a password set the super password field is enabled, as readStatus shows.
        TDialogFixture f(4711, false);
        QVERIFY(f.Show(TfrmPassword::FrameOveride));
        const qsizetype from = f.unit.Lines.size();
        // Only the refused rows raise a box, and one Ok answers it.
        if (!boxes.isEmpty())
            f.boxes.Push(QMessageBox::Ok);
        // An empty entry is typed and erased, so Accept sees an edit rather than an untouched
        // dialog.
        f.Type("pbedtSuperPw", typed.isEmpty() ? "1" : typed);
        if (typed.isEmpty())
            f.Type("pbedtSuperPw", "");
        QVERIFY(f.Accept());
        Lines sent;
        // Only level lines are kept, so reads and challenges around them do not matter.
        for (const QByteArray& line : f.unit.Lines.mid(from)) {
            if (line.startsWith("Z3="))
                sent << line;
        }
        QCOMPARE(sent, requests);
        QCOMPARE(f.Find<QLabel>("lbl_PwVeriResult")->text(), result);
        QCOMPARE(f.log, boxes);
    }

    // The configuration key names the unit's serial number, firmware and date as read.
    void configurationKey() {
        TDialogFixture f(4711, false);
        QVERIFY(f.Show(TfrmPassword::FrameOveride));
        f.Find<QPushButton>("btnGetConfigKey")->click();
        // The date passed is the one in the unit's "RDT" answer, 5 June 2024.
        QCOMPARE(f.Find<QLineEdit>("pbedtConfigKey")->text(),
                 PasswordTools::ConfigurationKey("123", 4.26, QDate(2024, 6, 5)));
        // Getting the key is not an edit, so there is nothing to accept afterwards.
        QCOMPARE(f.dialog.State(), TState::Unchanged);
    }

    // A unit that reports a refused check as a failure with error 7: "not accepted", and the dialog
    // goes on (Close enabled, the frame read again) instead of staying in its write.
    void checkRefusedAsFailure() {
        TRefusingSim sim;
        sim.SetSoftwareVersion(4.26);
        // A stored password makes the protection active while access starts read/write, so setting
        // read-only is offered.
        sim.SetStoredPassword(4711);
        TfrmPassword dialog;
        QStringList log;
        TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + OneLine(box.text()); }};
        dialog.SetProtocol(&sim);
        dialog.SetFirmwareVersion(4.26);
        dialog.show();
        QTRY_COMPARE(dialog.State(), TState::Unchanged);
        // Read/write under a password: set read-only first, so the check matters.
        dialog.CheckFrame()->findChild<QCheckBox*>("cbx_Set_ReadOnly")->click();
        dialog.findChild<QPushButton*>("btnUebernehmen")->click();
        QTRY_COMPARE(dialog.findChild<QLabel*>("lblAccessStatusValue")->text(), "Read-only");
        QTRY_COMPARE(dialog.State(), TState::Unchanged);
        // The right password, yet this simulated unit refuses every check.
        TypeInto(dialog.CheckFrame()->findChild<QLineEdit*>("pbedtPasswd"), "4711");
        dialog.findChild<QPushButton*>("btnUebernehmen")->click();
        QTRY_COMPARE(dialog.CheckFrame()->findChild<QLabel*>("lbl_PwVeriResult")->text(), "not accepted");
        QTRY_COMPARE(dialog.State(), TState::Unchanged);
        // Close must stay usable after the failure; the dialog must not wait on the failed write.
        QVERIFY(dialog.findChild<QPushButton*>("btnEnde")->isEnabled());
        QVERIFY(log.isEmpty());
        dialog.close();
        QVERIFY(!dialog.isVisible());
        dialog.SetProtocol(nullptr);
    }

    // Closing with a password typed asks first: Yes checks it and closes, No closes, Cancel stays.
    void closeWithPasswordTyped_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<Lines>("requests");
        QTest::addColumn<bool>("open");
        // Yes sends the check for the typed password before closing; No and Cancel send nothing.
        QTest::newRow("Yes") << int(QMessageBox::Yes) << Lines{"Z2", "Z3=0"} << false;
        QTest::newRow("No") << int(QMessageBox::No) << Lines{} << false;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << Lines{} << true;
    }
    void closeWithPasswordTyped() {
        QFETCH(int, answer);
        QFETCH(Lines, requests);
        QFETCH(bool, open);
        TDialogFixture f(4711, false);
        QVERIFY(f.Show());
        const qsizetype from = f.unit.Lines.size();
        f.Type("pbedtPasswd", "4711");
        // Queued before the click because the question comes while Close is handled.
        f.boxes.Push(QMessageBox::StandardButton(answer));
        f.Button("btnEnde")->click();
        // The first box raised must be the save question.
        QTRY_COMPARE(f.log.value(0), "box Save Changes?");
        QTRY_COMPARE(f.dialog.isVisible(), open);
        QCOMPARE(f.PasswordRequests(from), requests);
        if (!open)
            QCOMPARE(f.passwords.ReadWrite, answer == QMessageBox::Yes);
    }

    // The time left until the next check, and the moment it may come (now + lock + 10 s).
    void waitTimeText_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("wideGap");
        QTest::addColumn<QString>("expected");
        // Each text is the head, the time left and, in brackets, now plus lock plus 10 s.
        const QString head = "Wait time until next valid Password check:\n";
        // No lock gives an empty text, so the label shows nothing.
        QTest::newRow("no lock") << 0 << false << QString();
        // 07:08:09 + 59 s + 10 s = 07:09:18.
        QTest::newRow("59 s") << 59 << false << head + "59sec  (05.06.2024 07:09:18).";
        QTest::newRow("90 s") << 90 << false << head + "1min 30sec  (05.06.2024 07:09:49).";
        // 3700 s is 1h 1min 40sec; 07:08:09 + 3710 s = 08:09:59.
        QTest::newRow("3700 s") << 3700 << false << head + "1h 1min 40sec  (05.06.2024 08:09:59).";
        // Zero minutes and seconds are written out, not dropped.
        QTest::newRow("one hour exactly") << 3600 << false << head + "1h 0min 0sec  (05.06.2024 08:08:19).";
        // The override frame puts three spaces before the bracket instead of two.
        QTest::newRow("override frame") << 90 << true << head + "1min 30sec   (05.06.2024 07:09:49).";
        // 17 h + 10 s after 07:08:09 passes midnight to 00:08:19 on the next day.
        QTest::newRow("past midnight")
            << 17 * 3600 << false << head + "17h 0min 0sec  (06.06.2024 00:08:19).";
    }
    void waitTimeText() {
        QFETCH(int, seconds);
        QFETCH(bool, wideGap);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2024, 6, 5), QTime(7, 8, 9));
        QCOMPARE(PasswdWaitTimeText(seconds, now, kEnglishWait, wideGap), expected);
    }

    void waitTimeShown() {
        TDialogFixture f(4711, false);
        // 90 s of lock, published before the dialog reads Z6.
        f.unit.Set("Z6", "00090");
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(f.Show());
        const QString shown = f.Find<QLabel>("lbl_WaitTime")->text();
        QVERIFY2(shown.startsWith("Wait time until next valid Password check:\n1min 30sec  ("),
                 qPrintable(shown));
        const QDateTime next =
            QDateTime::fromString(shown.section('(', 1).section(')', 0, 0), "dd.MM.yyyy hh:mm:ss");
        // The shown moment is now + 90 s + 10 s in whole seconds; the lower bound is 99 s because
        // dropping the fraction of a second can take up to one second off.
        QVERIFY(next >= before.addSecs(99) && next <= QDateTime::currentDateTime().addSecs(100));
    }

    // Against the simulated unit: a password set switches the protection on; read-only; five wrong
    // passwords lock the checks for 300 s, during which even the right one is refused; once the lock
    // has run out (here on a shortened clock) the right password gives read/write access again.
    void simulatedUnit() {
        TTamoServiceSimDevice sim;
        sim.SetSoftwareVersion(4.26);
        TfrmPassword dialog;
        QStringList log;
        TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + OneLine(box.text()); }};
        dialog.SetProtocol(&sim);
        dialog.SetFirmwareVersion(4.26);
        // Every step here ends with nothing left to accept, so only Unchanged counts as settled.
        const auto settled = [&] {
            return QTest::qWaitFor([&] {
                return dialog.State() == TState::Unchanged &&
                       static_cast<TPasswdFrame*>(dialog.ActiveFrame())->Cycle() == TCycleKind::None;
            });
        };
        const auto status = [&] {
            return dialog.findChild<QLabel*>("lblProtectionStatusValue")->text() + ", " +
                   dialog.findChild<QLabel*>("lblAccessStatusValue")->text();
        };
        const auto accept = [&] {
            dialog.findChild<QPushButton*>("btnUebernehmen")->click();
            return settled();
        };
        const auto field = [&](const char* name) {
            return dialog.ActiveFrame()->findChild<QLineEdit*>(name);
        };
        const auto result = [&] {
            return dialog.ActiveFrame()->findChild<QLabel*>("lbl_PwVeriResult")->text();
        };

        dialog.show();
        QVERIFY(settled());
        QCOMPARE(status(), "Not Activated, Read/Write");
        QVERIFY(!dialog.findChild<QLabel*>("imgLockGreyOpen")->isHidden());

        dialog.findChild<QToolButton*>("lmdshpbtnPasswdOvr")->click();
        QVERIFY(settled());
        // Against the simulated unit the override frame says so, unlike on the scripted link in
        // readStatus.
        QVERIFY(!dialog.OverideFrame()->findChild<QLabel*>("lblSimulation")->isHidden());
        // No password is set yet, so there is nothing to override.
        QVERIFY(!field("pbedtSuperPw")->isEnabled());

        dialog.findChild<QToolButton*>("lmdshpbtnPasswdChg")->click();
        QVERIFY(settled());
        TypeInto(field("pbedtNewPasswd"), "1234");
        TypeInto(field("pbedtNewPasswdRetyped"), "1234");
        QVERIFY(accept());
        // The password reached the simulated unit as the number typed.
        QCOMPARE(sim.StoredPassword, 1234);
        QCOMPARE(status(), "Activated, Read/Write");
        QVERIFY(!dialog.findChild<QLabel*>("imgLockGoldOpen")->isHidden());

        dialog.findChild<QToolButton*>("lmdshpbtnPasswd")->click();
        QVERIFY(settled());
        // A check only matters from read-only, so access is given up first.
        dialog.CheckFrame()->findChild<QCheckBox*>("cbx_Set_ReadOnly")->click();
        QVERIFY(accept());
        QCOMPARE(status(), "Activated, Read-only");
        QVERIFY(!dialog.findChild<QLabel*>("imgLockGoldClosed")->isHidden());

        // Each wrong try is refused; the last one starts the lock.
        for (int i = 1; i <= TTamoServiceSimDevice::kRefusalsBeforeLock; ++i) {
            TypeInto(field("pbedtPasswd"), "1111");
            QVERIFY(accept());
            QCOMPARE(result(), "not accepted");
        }
        QCOMPARE(sim.PasswordLockTime(), TTamoServiceSimDevice::kLockTimeS);
        // The 300 s lock shows as 5min 0sec.
        QVERIFY(dialog.CheckFrame()->findChild<QLabel*>("lbl_WaitTime")->text().contains("\n5min 0sec  ("));

        // Locked: even the right password is refused.
        TypeInto(field("pbedtPasswd"), "1234");
        QVERIFY(accept());
        QCOMPARE(result(), "not accepted");
        QCOMPARE(status(), "Activated, Read-only");

        // Shortens the lock clock so the 300 s run out within the wait below.
        sim.LockTimer().setInterval(1);
        QTRY_COMPARE_WITH_TIMEOUT(sim.PasswordLockTime(), 0, 10000);
        TypeInto(field("pbedtPasswd"), "1234");
        QVERIFY(accept());
        QCOMPARE(status(), "Activated, Read/Write");
        // With the lock run out, the wait time label is cleared.
        QVERIFY(dialog.CheckFrame()->findChild<QLabel*>("lbl_WaitTime")->text().isEmpty());
        QVERIFY(log.isEmpty());
        dialog.close();
        dialog.SetProtocol(nullptr);
    }

    // Every caption, button and status text of the three frames shows whole in every language, with
    // everything a frame can show on display (read-only offered, results, a long lock).
    void textsFitInEveryLanguage() {
        TDialogFixture f(4711, true);
        // 3700 s of lock, so the longest wait time text, with hours, is on show.
        f.unit.Set("Z6", "03700");
        QVERIFY(f.Show());
        QStringList cut;
        // Languages are numbered from 1 to Count.
        for (int language = 1; language <= TamoLanguage::Count; ++language) {
            TdtmdlLanguage::SetActiveLanguage(language);
            for (int frame :
                 {TfrmPassword::FrameCheck, TfrmPassword::FrameChange, TfrmPassword::FrameOveride}) {
                f.Bar(frame)->click();
                QVERIFY(QTest::qWaitFor(
                    [&f, frame] { return f.dialog.ActiveFrameIndex() == frame && f.Settled(); }));
                if (frame == TfrmPassword::FrameOveride)
                    f.Find<QPushButton>("btnGetConfigKey")->click();
                // Each entry names the language and frame, so a failure says where a text was cut.
                cut << CutTexts(&f.dialog, TamoLanguage::Name(language) + QString(" frame %1").arg(frame));
            }
            // Back to the check frame so the next language starts as the first one did.
            f.Bar(TfrmPassword::FrameCheck)->click();
            QVERIFY(QTest::qWaitFor([&f] { return f.Settled(); }));
        }
        // All cut texts are collected first and listed together, one per line.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

private:
    TdtmdlLanguage* m_language = nullptr;
};

QTEST_MAIN(TstFormPassword)
#include "tst_FormPassword.moc"
