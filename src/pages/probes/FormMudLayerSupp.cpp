/*
 * Runs a confirm dialog that switches mud layer suppression for one terminal, moving through the
 * phases Asking, Switching, Refused and Switched. OK installs the protocol's done and failed
 * callbacks and sends the write. The done callback shows Switched and closes the dialog on a later
 * event loop turn; the failed callback or an exception shows Refused. SwitchDone, SwitchFailed and
 * the destructor clear both callbacks, and the callbacks hold only a QPointer to the dialog.
 * RunMudLayerDialog runs the dialog modally and then reads the suppression back if the protocol
 * still exists.
 */
#include "FormMudLayerSupp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "TamoException.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

constexpr int kHeadlinePointSizeStep = 2;
constexpr int kSwitchOn = 1;
constexpr int kSwitchOff = 0;

}  // namespace

TfrmSetMudLayerSupp::TfrmSetMudLayerSupp(TTamoServiceProtokoll* protocol, int terminal, int mudLayer,
                                         QWidget* parent)
    : QDialog(parent), m_protocol(protocol), m_terminal(terminal), m_mudLayer(mudLayer) {
    setObjectName(QStringLiteral("frmSetMudLayerSupp"));
    CreateControls();
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
}

TfrmSetMudLayerSupp::~TfrmSetMudLayerSupp() {
    // Clears the protocol's callbacks in case the dialog is destroyed while a switch is still on
    // its way.
    DetachHandlers();
}

void TfrmSetMudLayerSupp::CreateControls() {
    lblHeadline = new QLabel(this);
    lblHeadline->setObjectName(QStringLiteral("lblHeadline"));
    QFont font = lblHeadline->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + kHeadlinePointSizeStep);
    lblHeadline->setFont(font);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    btnAbbrechen->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeadline);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(lblMessage);
    layout->addStretch();
    layout->addSpacing(fontMetrics().height());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(btnOK, &QPushButton::clicked, this, &TfrmSetMudLayerSupp::SendSwitch);
    connect(btnAbbrechen, &QPushButton::clicked, this, &TfrmSetMudLayerSupp::reject);
}

QString TfrmSetMudLayerSupp::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmSetMudLayerSupp::RetranslateComposedTexts() {
    setWindowTitle(Text("Schlammausblendung"));
    // Redraws the phase texts in the new language without changing the phase.
    ShowPhase(m_phase);
}

void TfrmSetMudLayerSupp::ShowPhase(TPhase phase) {
    m_phase = phase;
    if (phase == TPhase::Refused) {
        lblHeadline->setText(Text("FEHLER"));
        lblMessage->setText(Text("Errortext"));
    } else if (SwitchesOn()) {
        lblHeadline->setText(Text("Schlammausblendung aktivieren"));
        lblMessage->setText(Text("Text akt."));
    } else {
        lblHeadline->setText(Text("Schlammausblendung deaktivieren"));
        lblMessage->setText(Text("Text deakt."));
    }
    // OK works only while asking, and Cancel only while asking or after a refusal. During
    // Switching and Switched neither button works.
    btnOK->setEnabled(phase == TPhase::Asking);
    btnAbbrechen->setEnabled(phase == TPhase::Asking || phase == TPhase::Refused);
    if (phase == TPhase::Refused)
        btnAbbrechen->setFocus();
}

void TfrmSetMudLayerSupp::reject() {
    // Escape and closing the window also go through reject, so they are ignored while the answer
    // is pending or the dialog is closing.
    if (m_phase == TPhase::Switching || m_phase == TPhase::Switched)
        return;
    QDialog::reject();
}

void TfrmSetMudLayerSupp::SendSwitch() {
    // A second click after the first does nothing.
    if (m_phase != TPhase::Asking)
        return;
    // m_protocol is a QPointer, so a protocol destroyed since construction also ends up here.
    if (!m_protocol) {
        ShowPhase(TPhase::Refused);
        return;
    }
    // Set first: a simulated unit may answer before the request operation returns.
    ShowPhase(TPhase::Switching);
    // The callbacks capture a guarded pointer instead of this, so an answer that arrives after the
    // dialog is gone is dropped.
    const QPointer<TfrmSetMudLayerSupp> dialog(this);
    m_protocol->OnRequestDone = [dialog](QObject*) {
        if (dialog)
            dialog->SwitchDone();
    };
    m_protocol->OnRequestFailed = [dialog](QObject*) {
        if (dialog)
            dialog->SwitchFailed();
    };
    try {
        // Writes 1 to switch on and 0 to switch off.
        m_protocol->WriteMudSuppression(m_terminal, SwitchesOn() ? kSwitchOn : kSwitchOff);
    } catch (const Exception&) {
        // Another request is outstanding or the terminal is refused: nothing was sent.
        SwitchFailed();
    }
}

void TfrmSetMudLayerSupp::SwitchDone() {
    // Answers outside Switching are ignored, such as a repeated done callback or one that follows
    // a failure.
    if (m_phase != TPhase::Switching)
        return;
    ShowPhase(TPhase::Switched);
    // The callbacks are cleared before closing so that later answers no longer reach this dialog.
    DetachHandlers();
    // Closed after the protocol callback has returned.
    QTimer::singleShot(0, this, [this] { done(Accepted); });
}

void TfrmSetMudLayerSupp::SwitchFailed() {
    if (m_phase != TPhase::Switching)
        return;
    // After a refusal OK stays disabled, so Cancel is the only way out and no retry is possible.
    DetachHandlers();
    ShowPhase(TPhase::Refused);
}

void TfrmSetMudLayerSupp::DetachHandlers() {
    if (!m_protocol)
        return;
    m_protocol->OnRequestDone = nullptr;
    m_protocol->OnRequestFailed = nullptr;
}

bool RunMudLayerDialog(QWidget* owner, TTamoServiceProtokoll* protocol, int terminal, int& mudLayer) {
    // Without a protocol the dialog is not shown and mudLayer is left unchanged.
    if (!protocol)
        return false;
    // Guarded because the protocol may be destroyed while the modal dialog runs.
    const QPointer<TTamoServiceProtokoll> unit(protocol);
    bool switched = false;
    {
        // The inner scope destroys the dialog, which clears its callbacks, before the value is
        // read back.
        TfrmSetMudLayerSupp dialog(protocol, terminal, mudLayer, owner);
        switched = dialog.exec() == QDialog::Accepted;
    }
    // The value is read back whether or not the switch went through, so Cancel also refreshes
    // mudLayer from the data image.
    if (unit)
        mudLayer = unit->MudSuppression(terminal);
    return switched;
}
