/*
 * Provides the base of the link frames. Each TLinkFrame owns a TConnectController and routes its
 * callbacks for messages, connects, failures and idling to the frame. TPortComboBox calls
 * OnDropDown before its list opens, and the choice helpers refill port lists while keeping the
 * user's selection.
 */
#include "LinkFrame.h"

#include <QLoggingCategory>
#include <QTimer>

#include "ConnectionMessage.h"
#include "unitWindowTranslation.h"

Q_LOGGING_CATEGORY(lcLinkFrame, "tamo.connect.frame")

namespace {
constexpr int kPortNameRole = Qt::UserRole;
}

// OnDropDown runs first, so entries it puts in the box already appear in the list that opens.
void TPortComboBox::showPopup() {
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

TLinkFrame::TLinkFrame(QWidget* parent) : QWidget(parent), m_controller(new TConnectController(this)) {
    m_controller->ShowMessage = [this](const QString& text, TMessageIcon icon) {
        ConnectionMessage::Show(this, text, icon);
    };
    m_controller->OnConnected = [this](TTamoServiceProtokoll* protocol) {
        if (!OnConnected)
            return;
        // The connection runs inside the proceed timer: nothing may escape into the event loop, and
        // the link must still be torn down afterwards.
        try {
            OnConnected(this, protocol);
        } catch (const Exception& failure) {
            // A failure thrown by the handler is reported like a failed connect.
            ReportFailure(failure);
        } catch (const std::exception& failure) {
            qCCritical(lcLinkFrame) << "connection ended with" << failure.what();
        }
    };
    m_controller->OnConnectFailed = [this](const Exception& failure) { ReportFailure(failure); };
    m_controller->OnIdle = [this] { ConnectionIdle(); };
}

// An OnConnectFailed handler takes over the reporting. Without one, any message except
// kSilentCancelMessage is shown.
void TLinkFrame::ReportFailure(const Exception& failure) {
    if (OnConnectFailed)
        OnConnectFailed(failure);
    else if (failure.Message() != kSilentCancelMessage)
        ConnectionMessage::ShowPlain(this, failure.Message());
}

// The hooks are cleared before the controller is deleted, so its OnConnected callback returns
// early and OnIdle is not called while it is torn down.
TLinkFrame::~TLinkFrame() {
    OnConnected = nullptr;
    OnConnectFailed = nullptr;
    m_controller->OnIdle = nullptr;
    // While the frame is still whole: a link being torn down may still look up its texts here.
    delete m_controller;
}

bool TLinkFrame::IsIdle() const {
    return m_controller->IsIdle();
}

TConnectController::TState TLinkFrame::State() const {
    return m_controller->State();
}

QTimer* TLinkFrame::tmrProceed() const {
    return m_controller->ProceedTimer();
}

// m_translation exists only after InitTranslation, which each derived frame must call before any
// text is looked up.
QString TLinkFrame::Text(const QString& key) const {
    return m_translation->Text(key);
}

// The lookup captures this, so it is valid only while the frame lives.
TTextLookup TLinkFrame::Texts() const {
    return [this](const QString& key) { return Text(key); };
}

void TLinkFrame::InitTranslation(const QString& tableFileName) {
    m_translation = new TWindowTranslation(this, tableFileName, [this] { LanguageChanged(); });
    m_translation->Apply();
}

void TLinkFrame::FillChoices(QComboBox* list, const QList<TPortEntry>& entries, qsizetype selected) {
    const QSignalBlocker blocker(list);
    list->clear();
    for (const TPortEntry& entry : entries) list->addItem(entry.Text, entry.PortName);
    // A selected value of -1 leaves no entry chosen.
    list->setCurrentIndex(int(selected));
}

// Keeps the selection across a refill: the entry with the same text if present, else the same
// position clamped to the new list. With index 2 selected and a new list of two entries that lacks
// its text, entry 1 is chosen; with nothing selected, nothing is.
void TLinkFrame::RefillChoices(QComboBox* list, const QList<TPortEntry>& entries) {
    const QString selectedText = list->currentText();
    const int selectedIndex = list->currentIndex();
    qsizetype index = SerialPortList::IndexOfText(entries, selectedText);
    if (index < 0 && selectedIndex >= 0)
        index = qMin<qsizetype>(selectedIndex, entries.size() - 1);
    FillChoices(list, entries, index);
}

// Returns an empty entry when nothing is chosen.
TPortEntry TLinkFrame::CurrentEntry(const QComboBox* list) {
    if (list->currentIndex() < 0)
        return {};
    return {list->currentText(), list->currentData(kPortNameRole).toString()};
}

// Treats a first item whose text starts with '(' as the placeholder. Its translation must start
// with '(' too, or a later language change no longer finds it.
void TLinkFrame::RetranslatePleaseSelect(QComboBox* list) const {
    if (list->count() > 0 && list->itemText(0).startsWith(QLatin1Char('(')))
        list->setItemText(0, Text(QStringLiteral("IDS_0")));
}
