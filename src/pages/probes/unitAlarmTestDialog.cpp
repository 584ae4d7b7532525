/*
 * Runs a modal alarm test for one tank. Groups of exclusive tool buttons choose one code, and a
 * one-shot repeat timer sends that code through the protocol object again after each answer. Only
 * one request is out at a time, tracked by m_requestOutstanding. The protocol's done and failed
 * handlers are set before each send and cleared when the dialog lets go of the protocol or closes.
 * A close asked for while a request is on its way waits for its answer. Failures are shown only
 * after the protocol callback has returned, and a timeout may be retried.
 */
#include "unitAlarmTestDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "TamoServiceprotoDefinitions.h"
#include "unitFailureReport.h"
#include "unitMessageDialogs.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

TAlarmTestDialog::TAlarmTestDialog(QWidget* owner, const QString& objectName) : QDialog(owner) {
    setObjectName(objectName);
    // Keeps only the title bar, system menu and close button, so every way of closing goes through
    // closeEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    mHinweis = new QLabel(this);
    mHinweis->setObjectName(QStringLiteral("mHinweis"));
    mHinweis->setWordWrap(true);
    QFont bold = mHinweis->font();
    bold.setBold(true);
    mHinweis->setFont(bold);
    // About sixty average characters wide, so the wrapped hint keeps a readable line length.
    mHinweis->setMinimumWidth(mHinweis->fontMetrics().averageCharWidth() * 60);
    btnEnde = new QPushButton(this);
    btnEnde->setObjectName(QStringLiteral("btnEnde"));
    // Kept from becoming the default button, so Enter does not end the test.
    btnEnde->setAutoDefault(false);
    connect(btnEnde, &QPushButton::clicked, this, &TAlarmTestDialog::close);

    m_groups = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnEnde);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mHinweis);
    layout->addLayout(m_groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The timer must exist before the first show, because showEvent, closeEvent and the destructor
    // use it without a check.
    ReplaceRepeatTimerForTest(CreateOneShotTimer());
    m_shared = new TWindowTranslation(this, kSharedTableFileName);
}

TAlarmTestDialog::~TAlarmTestDialog() {
    // Stops the timer and drops its callback so no tick reaches the dialog while it is destroyed,
    // then clears the protocol handlers if a request is still out.
    tmrRepeatTimer->Stop();
    tmrRepeatTimer->OnTick = nullptr;
    DetachHandlers();
}

void TAlarmTestDialog::SetTranslation(TWindowTranslation* translation) {
    m_translation = translation;
    // The shared table is applied before the caller's.
    m_shared->Apply();
    m_translation->Apply();
}

QString TAlarmTestDialog::SharedText(const char* key) const {
    return m_shared->Text(QString::fromUtf8(key));
}

void TAlarmTestDialog::RetranslateComposedTexts() {
    mHinweis->setText(SharedText("TestAlarmHinweis"));
    setWindowTitle(SharedText("Alarm-Test Tank Nr.:") + QLatin1Char(' ') + QString::number(m_tank));
}

QGroupBox* TAlarmTestDialog::AddGroup(const char* groupName, const QList<const char*>& names,
                                      const QList<int>& codes) {
    auto* group = new QGroupBox(this);
    group->setObjectName(QLatin1String(groupName));
    auto* row = new QHBoxLayout(group);
    TGroup entry;
    entry.Buttons = new QButtonGroup(group);
    entry.Buttons->setExclusive(true);
    // The group's position in m_buttonGroups, captured so each click reports the group it came
    // from.
    const int index = int(m_buttonGroups.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* button = new QToolButton(group);
        button->setObjectName(QLatin1String(names.at(i)));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button);
        // A button's id is its code. Names and codes are read pairwise, so codes needs at least as
        // many entries as names.
        entry.Buttons->addButton(button, codes.at(i));
        entry.ButtonList << button;
    }
    connect(entry.Buttons, &QButtonGroup::idClicked, this,
            [this, index](int code) { ButtonPressed(index, code); });
    m_buttonGroups << entry;
    m_groups->addWidget(group);
    return group;
}

QToolButton* TAlarmTestDialog::Button(int code, int group) const {
    if (group < 0 || group >= m_buttonGroups.size())
        return nullptr;
    // Null for an unknown group, or for a code with no button in that group.
    return qobject_cast<QToolButton*>(m_buttonGroups.at(group).Buttons->button(code));
}

void TAlarmTestDialog::SetTankNum(int tank) {
    m_tank = tank;
    RetranslateComposedTexts();
}

void TAlarmTestDialog::SetProtocol(TTamoServiceProtokoll* protocol) {
    // The same protocol keeps its handlers and the outstanding flag.
    if (protocol == m_protocol)
        return;
    DetachHandlers();
    m_protocol = protocol;
    // Nothing of this dialog is on its way through a new protocol.
    m_requestOutstanding = false;
}

void TAlarmTestDialog::ReplaceRepeatTimerForTest(std::unique_ptr<TAnswerTimer> timer) {
    if (tmrRepeatTimer)
        tmrRepeatTimer->Stop();
    tmrRepeatTimer = std::move(timer);
    tmrRepeatTimer->OnTick = [this] { RepeatTimerFired(); };
}

bool TAlarmTestDialog::RepeatTimerActive() const {
    return tmrRepeatTimer->IsActive();
}

void TAlarmTestDialog::RunModal(TTamoServiceProtokoll* protocol, int tank) {
    SetTankNum(tank);
    SetProtocol(protocol);
    exec();
    SetProtocol(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TAlarmTestDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show by the program resets the test; a spontaneous show from the window system leaves
    // it running as it was.
    if (event->spontaneous())
        return;
    m_shared->PrepareTranslationEditing(nullptr);
    if (m_translation)
        m_translation->PrepareTranslationEditing(nullptr);
    PrepareShowing();
    RetranslateComposedTexts();
    // Every group goes back to no alarm, so the first request sends kNoAlarm. Each group must hold
    // a button with that id.
    for (TGroup& group : m_buttonGroups) group.Buttons->button(kNoAlarm)->setChecked(true);
    m_selectedCode = kNoAlarm;
    m_requestOutstanding = false;
    m_closeRequested = false;
    m_closing = false;
    tmrRepeatTimer->Start(kRepeatIntervalMs);
}

void TAlarmTestDialog::closeEvent(QCloseEvent* event) {
    tmrRepeatTimer->Stop();
    // m_closing lets a CloseNow through even with a request out; otherwise the close waits for the
    // answer.
    if (m_requestOutstanding && !m_closing) {
        // The answer to the request on its way closes the dialog.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    DetachHandlers();
    event->accept();
    // Ends exec in RunModal, which then releases the protocol.
    QDialog::done(QDialog::Rejected);
}

void TAlarmTestDialog::reject() {
    // Escape goes through close, so a request on its way can still defer it.
    close();
}

void TAlarmTestDialog::CloseNow() {
    m_closing = true;
    close();
}

// ---------------------------------------------------------------------------------------------
// The repeated test

void TAlarmTestDialog::ButtonPressed(int group, int code) {
    // Only one code is tested at a time across all groups: a choice in one group resets every
    // other group to no alarm.
    for (int other = 0; other < m_buttonGroups.size(); ++other) {
        if (other != group)
            m_buttonGroups[other].Buttons->button(kNoAlarm)->setChecked(true);
    }
    m_selectedCode = code;
}

void TAlarmTestDialog::DetachHandlers() {
    // Handlers are cleared only while a request of this dialog is out, so handlers set in between
    // by other users are left alone.
    if (m_protocol && m_requestOutstanding) {
        m_protocol->OnRequestDone = nullptr;
        m_protocol->OnRequestFailed = nullptr;
    }
}

void TAlarmTestDialog::RepeatTimerFired() {
    // Nothing is sent without a protocol, while hidden, or once a close waits for an answer; the
    // timer is then not restarted.
    if (!m_protocol || !isVisible() || m_closeRequested)
        return;
    // The engine keeps a copy of the handlers with each request, which may outlive the dialog.
    const QPointer<TAlarmTestDialog> dialog(this);
    m_protocol->OnRequestDone = [dialog](QObject*) {
        if (dialog)
            dialog->TestDone();
    };
    m_protocol->OnRequestFailed = [dialog](QObject*) {
        if (dialog)
            dialog->TestFailed();
    };
    // Set first: a simulated unit may answer before the request operation returns.
    m_requestOutstanding = true;
    try {
        SendTest(*m_protocol, m_tank, m_selectedCode);
    } catch (const EWriteBeforeAnswerException&) {
        // Something else is still on its way; the test follows later.
        m_requestOutstanding = false;
        tmrRepeatTimer->Start(kRepeatIntervalMs);
    } catch (const Exception& e) {
        m_requestOutstanding = false;
        ShowMessageDialog(e.Message(), QMessageBox::Warning, QMessageBox::Ok);
        CloseNow();
    }
}

void TAlarmTestDialog::TestDone() {
    // An answer that arrives after the flag was cleared, such as a late or duplicate one, is
    // ignored.
    if (!m_requestOutstanding)
        return;
    m_requestOutstanding = false;
    if (m_closeRequested) {
        // Not inside the protocol callback.
        QTimer::singleShot(0, this, [this] { CloseNow(); });
        return;
    }
    // One-shot: the next send is scheduled only after this answer, so requests never overlap.
    tmrRepeatTimer->Start(kRepeatIntervalMs);
}

void TAlarmTestDialog::TestFailed() {
    if (!m_requestOutstanding)
        return;
    m_requestOutstanding = false;
    // Error and command are read now, while the protocol still holds them for this request.
    const int code = m_protocol->LastError();
    const QString label = m_protocol->LastCommandName();
    // The message waits until the protocol callback has returned.
    QTimer::singleShot(0, this, [this, code, label] { ShowFailure(code, label); });
}

void TAlarmTestDialog::ShowFailure(int code, const QString& label) {
    // On a timeout, Retry restarts the repeats; Cancel, or a close already asked for, ends the
    // dialog. Any other code is shown with the failed command's name and also ends it.
    if (code == ResultCode::TimeOut) {
        if (!m_closeRequested &&
            ShowMessageDialog(SharedText("Error TimeOut"), QMessageBox::Warning,
                              QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry) {
            tmrRepeatTimer->Start(kRepeatIntervalMs);
            return;
        }
    } else {
        ShowPlainMessage(ProtocolFailureText(SharedText("Fehler Nr."), code,
                                             QStringLiteral(") ") + SharedText("beim Befehl"), label));
    }
    CloseNow();
}
