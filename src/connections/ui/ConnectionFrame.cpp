#include "ConnectionFrame.h"

#include <QLoggingCategory>
#include <QTimer>

#include "unitMessageDialogs.h"
#include "unitWindowTranslation.h"

Q_LOGGING_CATEGORY(lcLinkFrame, "tamo.connect.frame")

namespace {
constexpr int kPortNameRole = Qt::UserRole;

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

void TPortComboBox::showPopup() {
    emit DropDown();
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
    m_controller->OnConnectFailed = [this](const Exception& failure) { ReportFailure(failure); };
    connect(m_controller, &TConnectController::Idle, this, &TConnectionFrame::ConnectionIdle);
}

void TConnectionFrame::ReportFailure(const Exception& failure) {
    if (OnConnectFailed)
        OnConnectFailed(failure);
    else if (failure.Message() != kSilentCancelMessage)
        ShowConnectionMessage(failure.Message(), TMessageIcon::None);
}

TConnectionFrame::~TConnectionFrame() {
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
    return [this](const QString& key) { return Text(key); };
}

void TConnectionFrame::InitTranslation(const QString& tableFileName) {
    m_translation = new TWindowTranslation(this, tableFileName, [this] { LanguageChanged(); });
    m_translation->Apply();
}

void TConnectionFrame::FillChoices(QComboBox* list, const QList<TPortEntry>& entries, qsizetype selected) {
    const QSignalBlocker blocker(list);
    list->clear();
    for (const TPortEntry& entry : entries) list->addItem(entry.Text, entry.PortName);
    list->setCurrentIndex(int(selected));
}

void TConnectionFrame::RefillChoices(QComboBox* list, const QList<TPortEntry>& entries) {
    const QString selectedText = list->currentText();
    const int selectedIndex = list->currentIndex();
    qsizetype index = SerialPortList::IndexOfText(entries, selectedText);
    if (index < 0 && selectedIndex >= 0)
        index = qMin<qsizetype>(selectedIndex, entries.size() - 1);
    FillChoices(list, entries, index);
}

TPortEntry TConnectionFrame::CurrentEntry(const QComboBox* list) {
    if (list->currentIndex() < 0)
        return {};
    return {list->currentText(), list->currentData(kPortNameRole).toString()};
}

void TConnectionFrame::RetranslatePleaseSelect(QComboBox* list) const {
    if (list->count() > 0 && list->itemText(0).startsWith(QLatin1Char('(')))
        list->setItemText(0, Text(QStringLiteral("IDS_0")));
}
