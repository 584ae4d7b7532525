/*
 * Drives the load/save page: the save, load and compare buttons, and a padlock that shows the
 * unit's password protection and access status when the firmware supports it. Each refresh round
 * is a two-step chain. RunRefresh takes the protocol's answer handlers and asks for protection.
 * RequestDone or RequestFailed then asks for access, shows the padlock and arms the single-shot
 * timer for the next round. m_generation tags each round so that answers queued from a stopped
 * round are dropped. A button, once past the load refusal, stops the timer, marks a file dialog
 * open, waits for any read under way before its dialog sends anything, and re-arms the refresh in
 * AfterDialog.
 */
#include "FrameLoadSave.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "FileVersion.h"
#include "FormXMLConfigCompare.h"
#include "FormXMLConfigLoad.h"
#include "FormXMLConfigSave.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitFileDialogs.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"
#include "unitXMLConfigLoad.h"

namespace {

// The pixmap size; the layout keeps the padlock row at least this high.
constexpr int kPadlockWidth = 28;
constexpr int kPadlockHeight = 36;
// Passed to every file dialog as its default suffix.
const QString kDefaultSuffix = QStringLiteral("xtm");

// A padlock drawn at run time: a body and a shackle, the shackle lifted and turned aside when open.
QPixmap Padlock(const QColor& body, bool open) {
    QPixmap pixmap(kPadlockWidth, kPadlockHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bodyRect(2, 16, kPadlockWidth - 4, kPadlockHeight - 18);
    QPen shackle(body.darker(140), 4);
    painter.setPen(shackle);
    painter.setBrush(Qt::NoBrush);
    // Closed, the legs at x 7 and 21 reach down to y 17, one pixel into the body, whose top is at
    // 16. Open, the shackle moves 5 px right and 6 px up, and the right leg ends where the arc
    // ends, so only the left leg comes down (to y 11, above the body).
    const qreal lift = open ? 6 : 0;
    const qreal left = open ? 12 : 7;
    QPainterPath path;
    path.moveTo(left, 17 - lift);
    path.lineTo(left, 10 - lift);
    path.arcTo(QRectF(left, 3 - lift, 14, 14), 180, -180);
    path.lineTo(left + 14, open ? 10 - lift : 17);
    painter.drawPath(path);
    painter.setPen(QPen(body.darker(160), 1));
    painter.setBrush(body);
    painter.drawRoundedRect(bodyRect, 3, 3);
    painter.setBrush(body.darker(200));
    painter.drawEllipse(QPointF(kPadlockWidth / 2.0, 25), 2.5, 2.5);
    return pixmap;
}

// Created hidden; ShowPadlocks alone decides which one becomes visible.
QLabel* PadlockLabel(QWidget* parent, const char* name, const QColor& colour, bool open) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(Padlock(colour, open));
    label->setAlignment(Qt::AlignCenter);
    label->setVisible(false);
    return label;
}

// Ends a wait for the refresh's answer once the answer has been taken.
struct TQuitWaitOnReturn {
    // Null when no button is waiting. Because the quit runs in the destructor, it comes at the end
    // of RequestDone or RequestFailed, after the state has moved on, so WaitForRefreshAnswer sees
    // the new state.
    QEventLoop* Loop;
    ~TQuitWaitOnReturn() {
        if (Loop)
            Loop->quit();
    }
};

// These codes mean the firmware lacks the read; RequestFailed then goes on with defaults instead
// of reporting a failure.
bool IsUnknownCommand(int code) {
    return code == ResultCode::InvalidCommand || code == ResultCode::NotSupported;
}

}  // namespace

TfrmLoadSave::TfrmLoadSave(QWidget* parent) : TSetupPage(parent) {
    setObjectName(QStringLiteral("frmLoadSave"));
    OpenSaveDialog = [](const QString& file, TTamoServiceProtokoll* protocol, double firmware,
                        QWidget* owner) { return RunSaveDialog(file, protocol, firmware, owner); };
    OpenLoadDialog = [](const QString& file, TTamoServiceProtokoll* protocol, double firmware,
                        QWidget* owner) { return RunLoadDialog(file, protocol, firmware, owner); };
    OpenReadDialog = [](TTamoServiceProtokoll* protocol, double firmware, pugi::xml_document& out,
                        QWidget* owner) { return RunReadDialog(protocol, firmware, out, owner); };
    OpenCompareWindow = [](const TCompareRequest& request, QWidget* owner) {
        return RunCompareWindow(request, owner);
    };
    ProgramVersion = [] { return OwnProgramVersion(); };
    CreateControls();
    // Created after CreateControls because translation editing is prepared on btnI18N, which must
    // already exist.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(btnI18N);
}

TfrmLoadSave::~TfrmLoadSave() {
    // Keeps the protocol from calling into a destroyed page; a protocol already gone reads as null
    // through the QPointer, and Detach then does nothing.
    Detach();
}

void TfrmLoadSave::CreateControls() {
    btbtnSave = new QPushButton(this);
    btbtnSave->setObjectName(QStringLiteral("btbtnSave"));
    btbtnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btbtnLoad = new QPushButton(this);
    btbtnLoad->setObjectName(QStringLiteral("btbtnLoad"));
    btbtnLoad->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btbtnCompare = new QPushButton(this);
    btbtnCompare->setObjectName(QStringLiteral("btbtnCompare"));
    btbtnCompare->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (QPushButton* button : {btbtnSave, btbtnLoad, btbtnCompare}) {
        button->setAutoDefault(false);
        // Buttons twice their natural height.
        button->setMinimumHeight(button->sizeHint().height() * 2);
    }
    img_Padlock_GreyOpen = PadlockLabel(this, "img_Padlock_GreyOpen", QColor(0x9e, 0x9e, 0x9e), true);
    img_Padlock_GoldOpen = PadlockLabel(this, "img_Padlock_GoldOpen", QColor(0xd4, 0xa0, 0x17), true);
    img_Padlock_GoldClosed = PadlockLabel(this, "img_Padlock_GoldClosed", QColor(0xd4, 0xa0, 0x17), false);
    btnI18N = new QPushButton(QStringLiteral("I18N"), this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));
    btnI18N->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->setRowStretch(0, 1);
    // The three pictures share one place above the load button; one at most is visible.
    for (QLabel* padlock : {img_Padlock_GreyOpen, img_Padlock_GoldOpen, img_Padlock_GoldClosed})
        layout->addWidget(padlock, 1, 1, Qt::AlignHCenter | Qt::AlignBottom);
    // The row keeps its height while every padlock is hidden, so the buttons do not move when one
    // appears.
    layout->setRowMinimumHeight(1, kPadlockHeight);
    layout->addWidget(btbtnSave, 2, 0);
    layout->addWidget(btbtnLoad, 2, 1);
    layout->addWidget(btbtnCompare, 2, 2);
    layout->setRowStretch(3, 1);
    layout->addWidget(btnI18N, 4, 0, Qt::AlignLeft);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);

    tmrVIRefresh = new QTimer(this);
    tmrVIRefresh->setObjectName(QStringLiteral("tmrVIRefresh"));
    // Single-shot: each round arms the next only after its answer, so rounds never overlap.
    tmrVIRefresh->setSingleShot(true);
    connect(tmrVIRefresh, &QTimer::timeout, this, [this] {
        // A timeout that fires while a dialog is open or after the page was left sends nothing.
        if (m_protocol && !m_leaving && !m_fileDialogOpen)
            RunRefresh();
    });
    connect(btbtnSave, &QPushButton::clicked, this, &TfrmLoadSave::SaveClicked);
    connect(btbtnLoad, &QPushButton::clicked, this, &TfrmLoadSave::LoadClicked);
    connect(btbtnCompare, &QPushButton::clicked, this, &TfrmLoadSave::CompareClicked);
}

QString TfrmLoadSave::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmLoadSave::RetranslateComposedTexts() {
    // The filters are built when a dialog opens, in the language active then.
}

QString TfrmLoadSave::OpenFilter() const {
    const QString files = Text("Konfigurationsdateien");
    // Three entries: V.3 files (*.xtm), V.2 files (*.tmc) and all files; the save filter offers
    // only the V.3 entry.
    return QStringLiteral("TAMO-Setup V.3 ") + files + QStringLiteral(" (*.xtm *.XTM);;TAMO-Setup V.2 ") +
           files + QStringLiteral(" (*.tmc *.TMC);;") + Text("alle Dateien") + QStringLiteral(" (*)");
}

QString TfrmLoadSave::SaveFilter() const {
    return QStringLiteral("TAMO-Setup V.3 ") + Text("Konfigurationsdateien") +
           QStringLiteral(" (*.xtm *.XTM);;") + Text("alle Dateien") + QStringLiteral(" (*)");
}

double TfrmLoadSave::OwnProgramVersion() {
    const QStringList parts = GetFileVersionText(QString(), false).split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    // Missing or non-numeric parts count as 0, so "5" gives 5.00. A minor of 100 or more carries
    // into the whole part: 4.123 gives 5.23.
    return major + minor / 100.0;
}

bool TfrmLoadSave::WithPadlocks() const {
    // Below this gate no protection is read and no padlock is shown.
    return FirmwareAtLeast(m_firmware, FirmwareGate::AccessStatus);
}

void TfrmLoadSave::SetProtocol(TTamoServiceProtokoll* protocol) {
    // The same protocol again changes nothing, and a round under way keeps running.
    if (protocol == m_protocol)
        return;
    tmrVIRefresh->stop();
    // The old protocol loses the page's handlers before the pointer moves on, and the generation
    // step drops answers already queued from it.
    Detach();
    ++m_generation;
    m_state = TRefreshState::Idle;
    m_protocol = protocol;
    // The new unit's padlock is hidden until it has been read.
    m_padlockKnown = false;
    ShowPadlocks();
}

void TfrmLoadSave::SetFirmwareVersion(double version) {
    m_firmware = version;
    if (!WithPadlocks())
        m_padlockKnown = false;
    ShowPadlocks();
}

void TfrmLoadSave::StartReading() {
    m_leaving = false;
    tmrVIRefresh->stop();
    if (!WithPadlocks() || !m_protocol) {
        // Nothing to read: the page is ready at once, on the next turn of the loop.
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_generation] {
                // A LeavePage or SetProtocol before this turn of the loop changes the generation
                // or sets m_leaving and suppresses the report.
                if (generation == m_generation && !m_leaving)
                    ReportTransferDone();
            },
            Qt::QueuedConnection);
        return;
    }
    RunRefresh();
}

void TfrmLoadSave::LeavePage() {
    // From here RequestDone and RequestFailed ignore every answer, and the generation step drops
    // the queued ones.
    m_leaving = true;
    tmrVIRefresh->stop();
    Detach();
    ++m_generation;
    m_state = TRefreshState::Idle;
}

void TfrmLoadSave::Attach() {
    if (!m_protocol)
        return;
    const auto later = [this](void (TfrmLoadSave::*handler)()) {
        // The generation is taken when the protocol calls back; a SetProtocol, LeavePage or new
        // round before the next loop turn makes the queued call do nothing.
        return [this, handler](QObject*) {
            // Nothing happens inside the protocol's callback.
            QMetaObject::invokeMethod(
                this,
                [this, handler, generation = m_generation] {
                    if (generation == m_generation)
                        (this->*handler)();
                },
                Qt::QueuedConnection);
        };
    };
    // Overwrites whatever handlers a save or load dialog left on the protocol.
    m_protocol->OnRequestDone = later(&TfrmLoadSave::RequestDone);
    m_protocol->OnRequestFailed = later(&TfrmLoadSave::RequestFailed);
}

void TfrmLoadSave::Detach() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}

void TfrmLoadSave::RunRefresh() {
    if (!m_protocol || m_leaving)
        return;
    // Answers still queued from an earlier round no longer match and are dropped.
    ++m_generation;
    // The save and load dialogs took the handlers; they are the page's again.
    Attach();
    m_state = TRefreshState::Starting;
    SendRead(TRefreshState::ReadingProtection);
}

void TfrmLoadSave::SendRead(TRefreshState state) {
    // Set before the request goes out so the answer finds the step it belongs to.
    m_state = state;
    try {
        if (state == TRefreshState::ReadingProtection)
            m_protocol->ReadPasswordActive();
        else
            m_protocol->ReadAccessStatus();
    } catch (const EWriteBeforeAnswerException&) {
        // Another request is outstanding: the refresh runs again when the page is next started.
        m_state = TRefreshState::Starting;
    } catch (const Exception& e) {
        // No timer is armed here; the failure is shown and the refresh stays stopped.
        m_state = TRefreshState::Idle;
        ReportLocalFailure(e.Message());
    }
}

void TfrmLoadSave::RequestDone() {
    if (m_leaving || !m_protocol)
        return;
    TQuitWaitOnReturn quit(m_waitLoop);
    if (m_state == TRefreshState::ReadingProtection) {
        // The padlock is not shown yet; it appears only after the access step.
        m_protected = m_protocol->PasswordActive() > 0;
        m_state = TRefreshState::ProtectionUnknown;
        // A file dialog opened while this read ran: stop before the second request so that
        // WaitForRefreshAnswer can return and the dialog can send.
        if (m_fileDialogOpen) {
            m_state = TRefreshState::Idle;
            return;
        }
        SendRead(TRefreshState::ReadingAccess);
        return;
    }
    if (m_state == TRefreshState::ReadingAccess) {
        m_access = m_protocol->AccessStatus() > 0;
        // Done is passed through at once; the state rests at Idle between rounds.
        m_state = TRefreshState::Done;
        m_padlockKnown = true;
        ShowPadlocks();
        // A success re-enables the message for the next failure.
        m_failureReported = false;
        m_state = TRefreshState::Idle;
        ReportTransferDone();
        if (!m_fileDialogOpen)
            ArmRefresh(kRefreshIntervalMs);
    }
}

void TfrmLoadSave::RequestFailed() {
    if (m_leaving || !m_protocol)
        return;
    TQuitWaitOnReturn quit(m_waitLoop);
    const int code = m_protocol->LastError();
    // Firmware without the protection read counts as unprotected, and the access step still
    // follows.
    if (m_state == TRefreshState::ReadingProtection && IsUnknownCommand(code)) {
        m_protected = false;
        m_state = TRefreshState::ProtectionUnknown;
        if (m_fileDialogOpen) {
            m_state = TRefreshState::Idle;
            return;
        }
        SendRead(TRefreshState::ReadingAccess);
        return;
    }
    if (m_state == TRefreshState::ReadingAccess && IsUnknownCommand(code)) {
        m_state = TRefreshState::AccessUnknown;
        // Without the access read, access counts as granted, so a protected unit shows the gold
        // open padlock and loading is not refused.
        m_access = true;
        m_padlockKnown = true;
        ShowPadlocks();
        m_failureReported = false;
        m_state = TRefreshState::Idle;
        ReportTransferDone();
        if (!m_fileDialogOpen)
            ArmRefresh(kRefreshIntervalMs);
        return;
    }
    // Answers in any other state (Idle, Starting) are not the page's and are ignored.
    if (m_state != TRefreshState::ReadingProtection && m_state != TRefreshState::ReadingAccess)
        return;
    Failed(code);
}

void TfrmLoadSave::Failed(int code) {
    m_state = TRefreshState::Idle;
    // One failure, one message: a link that keeps failing is retried quietly.
    if (!m_failureReported) {
        m_failureReported = true;
        ReportProtocolError(code);
    }
    if (!m_fileDialogOpen && !m_leaving)
        ArmRefresh(kRetryIntervalMs);
}

void TfrmLoadSave::ArmRefresh(int ms) {
    tmrVIRefresh->start(ms);
}

bool TfrmLoadSave::RefreshPending() const {
    return tmrVIRefresh->isActive();
}

TfrmLoadSave::TPadlock TfrmLoadSave::ShownPadlock() const {
    // isVisibleTo tells the label's own setting even while the page itself is hidden; at most one
    // is set.
    if (img_Padlock_GreyOpen->isVisibleTo(this))
        return TPadlock::GreyOpen;
    if (img_Padlock_GoldOpen->isVisibleTo(this))
        return TPadlock::GoldOpen;
    if (img_Padlock_GoldClosed->isVisibleTo(this))
        return TPadlock::GoldClosed;
    return TPadlock::None;
}

void TfrmLoadSave::ShowPadlocks() {
    // Not protected: grey open. Protected with access: gold open. Protected without access: gold
    // closed. Unknown, or firmware below the gate: none.
    const bool show = WithPadlocks() && m_padlockKnown;
    img_Padlock_GreyOpen->setVisible(show && !m_protected);
    img_Padlock_GoldOpen->setVisible(show && m_protected && m_access);
    img_Padlock_GoldClosed->setVisible(show && m_protected && !m_access);
}

void TfrmLoadSave::WaitForRefreshAnswer() {
    // A refresh read still under way would collide with the dialog's first request; with a file
    // dialog open the refresh sends nothing after it.
    while (m_protocol && !m_leaving &&
           (m_state == TRefreshState::ReadingProtection || m_state == TRefreshState::ReadingAccess)) {
        QEventLoop loop;
        m_waitLoop = &loop;
        // The nested loop ends on the answer, through TQuitWaitOnReturn, or after 10 s.
        QTimer::singleShot(kAnswerWaitLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
        m_waitLoop = nullptr;
        // Still reading means the wait ran out; the dialog then opens anyway, at most 10 s late.
        if (m_state == TRefreshState::ReadingProtection || m_state == TRefreshState::ReadingAccess)
            break;
    }
}

void TfrmLoadSave::AfterDialog() {
    m_fileDialogOpen = false;
    // The next round calls Attach again and so takes the handlers back from the dialog.
    if (WithPadlocks() && !m_leaving && m_protocol)
        ArmRefresh(kRefreshIntervalMs);
}

void TfrmLoadSave::SaveClicked() {
    tmrVIRefresh->stop();
    m_fileDialogOpen = true;
    if (m_protocol) {
        const TFirmwareVersion own = TFirmwareVersion::FromNumber(ProgramVersion());
        // Only a warning: the save goes on after it.
        if (own < TFirmwareVersion::FromNumber(m_protocol->RequiredVersion()))
            ShowMessageDialog(TTamoServiceProtokoll::GetVersionNoticeText(), QMessageBox::Warning,
                              QMessageBox::Ok);
    }
    const QString file =
        GetFileName(window(), {TFileDialogRequest::TKind::Save, Text("Konfiguration speichern"), QString(),
                               SaveFilter(), kDefaultSuffix});
    if (!file.isEmpty() && m_protocol) {
        WaitForRefreshAnswer();
        try {
            OpenSaveDialog(file, m_protocol, m_firmware, window());
        } catch (const std::exception& e) {
            // A failing dialog is reported, and AfterDialog still restarts the refresh.
            HandleApplicationException(e);
        }
    }
    AfterDialog();
}

bool TfrmLoadSave::RefuseProtectedLoad() {
    // Refuses only a configuration known to be protected without access; before the first read, or
    // below the gate, loading goes on.
    if (!WithPadlocks() || !m_padlockKnown || !m_protected || m_access)
        return false;
    ShowRawMessage(Text("Config_Parms_are_protected") + QStringLiteral("\r\n") +
                       Text("Use_Password_Functions") + QStringLiteral("\r\n"),
                   TRawMessageFlag::SystemModal);
    return true;
}

void TfrmLoadSave::LoadClicked() {
    // Checked before the timer is stopped, so a refusal leaves the refresh running.
    if (RefuseProtectedLoad())
        return;
    tmrVIRefresh->stop();
    m_fileDialogOpen = true;
    const QString file = GetFileName(window(), {TFileDialogRequest::TKind::Open, Text("Konfiguration laden"),
                                                QString(), OpenFilter(), kDefaultSuffix});
    if (!file.isEmpty()) {
        if (!QFileInfo::exists(file)) {
            ShowPlainMessage(Text("Datei nicht gefunden"));
        } else if (m_protocol) {
            WaitForRefreshAnswer();
            try {
                OpenLoadDialog(file, m_protocol, m_firmware, window());
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
        }
    }
    AfterDialog();
}

void TfrmLoadSave::CompareClicked() {
    // Comparing only reads the unit; the protection is asked when ticked sections are to be loaded.
    tmrVIRefresh->stop();
    m_fileDialogOpen = true;
    const QString file =
        GetFileName(window(), {TFileDialogRequest::TKind::Open, Text("Konfiguration vergleichen"), QString(),
                               OpenFilter(), kDefaultSuffix});
    if (!file.isEmpty()) {
        if (!QFileInfo::exists(file))
            ShowPlainMessage(Text("Datei nicht gefunden"));
        else if (m_protocol)
            Compare(file);
    }
    AfterDialog();
}

void TfrmLoadSave::Compare(const QString& file) {
    pugi::xml_document fileDoc;
    try {
        // The file is opened first, so a refused file is reported as the load reports it, before
        // anything is read from the unit.
        TXMLConfigLoadMachine::OpenDocument(file, m_firmware, fileDoc);
    } catch (const std::exception& e) {
        // As the load reports a refused file, and before anything is read from the unit.
        HandleApplicationException(Exception(QString::fromUtf8(e.what())));
        return;
    }
    pugi::xml_document unitDoc;
    try {
        WaitForRefreshAnswer();
        // A read cut short returns without a comparison.
        if (!m_protocol || !OpenReadDialog(m_protocol, m_firmware, unitDoc, window()))
            return;
        TCompareRequest request;
        request.FileName = file;
        // Both documents live in this frame; the compare window must be done with them before
        // Compare returns.
        request.FileDoc = &fileDoc;
        request.UnitDoc = &unitDoc;
        request.Protocol = m_protocol;
        request.Firmware = m_firmware;
        // Asked at load time against the padlock last read; no refresh runs while the window is
        // open, since m_fileDialogOpen stays set until AfterDialog.
        request.MayLoad = [this] { return !RefuseProtectedLoad(); };
        OpenCompareWindow(request, window());
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}
