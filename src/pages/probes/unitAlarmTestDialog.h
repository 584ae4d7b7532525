#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TAnswerTimer;
class TTamoServiceProtokoll;
class TWindowTranslation;

// The design the three alarm test dialogs share. While the dialog is open it makes the control unit
// behave as if the selected threshold were crossed, by repeating the test request every 300 ms, so the
// simulated alarm lasts exactly as long as the dialog shows it. The buttons of a group act as radio
// buttons; pressing one selects "no alarm" in the other groups, so at most one alarm is simulated.
// A close while a request is on its way waits for the answer.
class TAlarmTestDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kSharedTableFileName = QStringLiteral("unitAlarmTestDialog.sil");
    static constexpr int kRepeatIntervalMs = 300;
    static constexpr int kNoAlarm = 0;

    ~TAlarmTestDialog() override;

    void SetTankNum(int tank);
    // Borrowed while the dialog is shown.
    void SetProtocol(TTamoServiceProtokoll* protocol);

    int TankNum() const { return m_tank; }
    int SelectedCode() const { return m_selectedCode; }
    bool RequestOutstanding() const { return m_requestOutstanding; }
    bool CloseRequested() const { return m_closeRequested; }
    // The repeat timer "tmrRepeatTimer"; a test puts a TManualTimer in its place.
    void ReplaceRepeatTimerForTest(std::unique_ptr<TAnswerTimer> timer);
    bool RepeatTimerActive() const;

protected:
    TAlarmTestDialog(QWidget* owner, const QString& objectName);

    // A group of buttons with its "no alarm" button first; `codes` in the order of `names`.
    QGroupBox* AddGroup(const char* groupName, const QList<const char*>& names, const QList<int>& codes);
    // Sends the test request for the selected code; may raise the request operation's exceptions.
    virtual void SendTest(TTamoServiceProtokoll& protocol, int tank, int code) = 0;
    // The caption and the texts the dialog composes, after each language change and each showing.
    virtual void RetranslateComposedTexts();
    // Before each showing: the dialog's own set-up (enabled buttons).
    virtual void PrepareShowing() {}
    // Shows the dialog modally with a borrowed protocol object.
    void RunModal(TTamoServiceProtokoll* protocol, int tank);
    QString SharedText(const char* key) const;
    // The table of the dialog itself; set by the derived dialog after its controls exist.
    void SetTranslation(TWindowTranslation* translation);
    TWindowTranslation* Translation() const { return m_translation; }
    QToolButton* Button(int code, int group = 0) const;
    QVBoxLayout* GroupLayout() const { return m_groups; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Escape goes the way of "&Close".
    void reject() override;

private:
    struct TGroup {
        QButtonGroup* Buttons = nullptr;
        QList<QToolButton*> ButtonList;
    };

    void ButtonPressed(int group, int code);
    void RepeatTimerFired();
    void TestDone();
    void TestFailed();
    void ShowFailure(int code, const QString& label);
    void DetachHandlers();
    void CloseNow();

    QLabel* mHinweis = nullptr;
    QVBoxLayout* m_groups = nullptr;
    QPushButton* btnEnde = nullptr;
    QList<TGroup> m_buttonGroups;
    std::unique_ptr<TAnswerTimer> tmrRepeatTimer;
    TWindowTranslation* m_shared = nullptr;
    TWindowTranslation* m_translation = nullptr;
    TTamoServiceProtokoll* m_protocol = nullptr;
    int m_tank = 1;
    int m_selectedCode = kNoAlarm;
    bool m_requestOutstanding = false;
    bool m_closeRequested = false;
    bool m_closing = false;
};
