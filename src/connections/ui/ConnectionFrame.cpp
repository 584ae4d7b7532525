/*
 * Holds what the serial, network and modem frames share. The constructor wires the controller's
 * message, connected and failed callbacks to the frame's own hooks, and the static helpers fill,
 * refill and read the port choice lists, keeping each entry's port name as item data under
 * kPortNameRole beside its shown text. A text typed into an editable list survives refills and
 * retranslation because it is put back with setEditText after the list changes.
 */
#include "ConnectionFrame.h"

#include <QAbstractItemView>
#include <QLoggingCategory>
#include <QTimer>

#include "unitMessageDialogs.h"
#include "unitWindowTranslation.h"

Q_LOGGING_CATEGORY(lcLinkFrame, "tamo.connect.frame")

namespace {
constexpr int kPortNameRole = Qt::UserRole;

// None, and any value not listed, map to NoIcon.
QMessageBox::Icon BoxIcon(TMessageIcon icon) {
    switch (icon) {
        case TMessageIcon::Error:
            return QMessageBox::Critical;
        case TMessageIcon::Warning:
            return QMessageBox::Warning;
        case TMessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void ShowConnectionMessage(const QString& text, TMessageIcon icon) {
    ShowMessageDialog(text, BoxIcon(icon), QMessageBox::Ok);
}

TPortComboBox::TPortComboBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kShownCharacters);
}

void TPortComboBox::SetTypingAllowed(bool allowed) {
    setEditable(allowed);
    if (!allowed)
        return;
    // Typed text is never added to the list, and never completed to a listed name behind the user's
    // back (/dev/pts/1 must not become /dev/pts/12).
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void TPortComboBox::showPopup() {
    // Emitted first, so the width below is measured on the refilled entries.
    emit DropDown();
    // The popup is as wide as its widest entry plus both frame edges, while the closed list keeps
    // kShownCharacters.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->frameWidth() * 2);
    QComboBox::showPopup();
}

TConnectionFrame::TConnectionFrame(QWidget* parent)
    : QWidget(parent), m_controller(new TConnectController(this)) {
    m_controller->ShowMessage = [this](const QString& text, TMessageIcon icon) {
        ShowConnectionMessage(text, icon);
    };
    m_controller->OnConnected = [this](TTamoServiceProtokoll* protocol) {
        if (!OnConnected)
            return;
        // The connection runs inside the proceed timer: nothing may escape into the event loop, and
        // the link must still be torn down afterwards.
        try {
            OnConnected(this, protocol);
        } catch (const Exception& failure) {
            ReportFailure(failure);
        } catch (const std::exception& failure) {
            qCCritical(lcLinkFrame) << "connection ended with" << failure.what();
        }
    };
    // Failures take the same route as exceptions from OnConnected.
    m_controller->OnConnectFailed = [this](const Exception& failure) { ReportFailure(failure); };
    connect(m_controller, &TConnectController::Idle, this, &TConnectionFrame::ConnectionIdle);
}

void TConnectionFrame::ReportFailure(const Exception& failure) {
    // A set OnConnectFailed gets every failure, the silent cancel too; without it the silent
    // cancel is dropped and other failures are shown without an icon.
    if (OnConnectFailed)
        OnConnectFailed(failure);
    else if (failure.Message() != kSilentCancelMessage)
        ShowConnectionMessage(failure.Message(), TMessageIcon::None);
}

TConnectionFrame::~TConnectionFrame() {
    // Cleared before the controller goes, so a link torn down during its deletion no longer
    // reaches the start-up window's handlers.
    OnConnected = nullptr;
    OnConnectFailed = nullptr;
    // While the frame is still whole: a link being torn down may still look up its texts here.
    delete m_controller;
}

void TConnectionFrame::SetOnConnected(TConnectedHandler handler) {
    if (!handler) {
        OnConnected = nullptr;
        return;
    }
    // Adapts the one-argument handler to OnConnected's signature; the frame argument is dropped.
    OnConnected = [handler = std::move(handler)](TConnectionFrame*, TTamoServiceProtokoll* protocol) {
        handler(protocol);
    };
}

bool TConnectionFrame::IsIdle() const {
    return m_controller->IsIdle();
}

TConnectController::TState TConnectionFrame::State() const {
    return m_controller->State();
}

QTimer* TConnectionFrame::tmrProceed() const {
    return m_controller->ProceedTimer();
}

QString TConnectionFrame::Text(const QString& key) const {
    return m_translation->Text(key);
}

TTextLookup TConnectionFrame::Texts() const {
    // The lookup holds this frame and must not be used after the frame is gone.
    return [this](const QString& key) { return Text(key); };
}

void TConnectionFrame::InitTranslation(const QString& tableFileName) {
    m_translation = new TWindowTranslation(this, tableFileName, [this] { LanguageChanged(); });
    m_translation->Apply();
}

void TConnectionFrame::FillChoices(QComboBox* list, const QList<TPortEntry>& entries, qsizetype selected) {
    // Blocking signals keeps clear, addItem and setCurrentIndex from firing the list's change
    // handlers; a selected value of -1 leaves nothing selected.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const TPortEntry& entry : entries) list->addItem(entry.Text, entry.PortName);
    list->setCurrentIndex(int(selected));
}

void TConnectionFrame::RefillChoices(QComboBox* list, const QList<TPortEntry>& entries) {
    const QString selectedText = list->currentText();
    const int selectedIndex = list->currentIndex();
    // Taken before the refill, since filling replaces the shown text.
    const bool typed = ShowsTypedText(list);
    qsizetype index = SerialPortList::IndexOfText(entries, selectedText);
    if (index < 0 && selectedIndex >= 0)
        index = qMin<qsizetype>(selectedIndex, entries.size() - 1);
    FillChoices(list, entries, index);
    // A typed text that matches the newly selected entry needs no restoring.
    if (typed && (index < 0 || entries[index].Text != selectedText))
        list->setEditText(selectedText);
}

bool TConnectionFrame::ShowsTypedText(const QComboBox* list) {
    // Only an editable list can show a text that no item has.
    return list->isEditable() && list->findText(list->currentText(), Qt::MatchExactly) < 0;
}

TPortEntry TConnectionFrame::CurrentEntry(const QComboBox* list) {
    const QString text = list->currentText();
    const int current = list->currentIndex();
    // The usual case: the shown text is the selected item's own.
    if (current >= 0 && list->itemText(current) == text)
        return {text, list->currentData(kPortNameRole).toString()};
    // An editable list may show a listed text without having selected its entry.
    const int index = list->findText(text, Qt::MatchExactly);
    if (index < 0)
        return {};
    return {text, list->itemData(index, kPortNameRole).toString()};
}

void TConnectionFrame::RetranslatePleaseSelect(QComboBox* list) const {
    // Only a list led by the "(Please select)" entry is re-texted; an empty list is left alone.
    if (list->count() == 0 || !list->itemText(0).startsWith(QLatin1Char('(')))
        return;
    // Re-texting the selected entry would overwrite what the user typed.
    const bool typed = ShowsTypedText(list);
    // Saved because re-texting item 0 while it is current replaces the shown text.
    const QString text = list->currentText();
    list->setItemText(0, Text(QStringLiteral("IDS_0")));
    if (typed)
        list->setEditText(text);
}
