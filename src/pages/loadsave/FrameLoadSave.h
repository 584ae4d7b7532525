#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <pugixml.hpp>

#include "unitSetupPage.h"

class QEventLoop;
class QLabel;
class QPushButton;
class QTimer;
class TWindowTranslation;
struct TCompareRequest;

// The last page of the main window: saves the control unit's configuration to a file and loads a
// configuration file into it. From firmware 4.24 a padlock above the load button shows whether the
// configuration is password-protected and whether write access has been granted, read again every
// three seconds while the page is shown; loading is refused while the configuration is write-protected.
// A third button compares the unit with a file and can load the sections of it the user ticks.
class TfrmLoadSave : public TSetupPage {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameLoadSave.sil");
    static constexpr int kRefreshIntervalMs = 3000;
    static constexpr int kRetryIntervalMs = 1000;
    // The longest a button waits for a refresh answer under way before it opens its dialog.
    static constexpr int kAnswerWaitLimitMs = 10000;

    enum class TRefreshState : quint8 {
        Idle = 0,
        Starting = 1,
        ReadingProtection = 2,
        ProtectionUnknown = 3,
        ReadingAccess = 4,
        AccessUnknown = 5,
        Done = 7,
    };
    enum class TPadlock : quint8 { None, GreyOpen, GoldOpen, GoldClosed };

    explicit TfrmLoadSave(QWidget* parent = nullptr);
    ~TfrmLoadSave() override;

    void SetProtocol(TTamoServiceProtokoll* protocol) override;
    void SetFirmwareVersion(double version) override;
    void StartReading() override;
    void LeavePage() override;

    // The buttons.
    void SaveClicked();
    void LoadClicked();
    void CompareClicked();

    // The dialogs the buttons open; tests put their own in. Each gets the file, the protocol object and
    // the firmware version and returns whether it ran to its end.
    using TDialogOpener = std::function<bool(const QString& fileName, TTamoServiceProtokoll* protocol,
                                             double firmware, QWidget* owner)>;
    TDialogOpener OpenSaveDialog;
    TDialogOpener OpenLoadDialog;
    // Reads the unit's configuration into a document for a comparison; true when it was read whole.
    using TReadOpener = std::function<bool(TTamoServiceProtokoll* protocol, double firmware,
                                           pugi::xml_document& out, QWidget* owner)>;
    TReadOpener OpenReadDialog;
    // Shows the comparison; true when ticked sections were loaded into the unit.
    using TCompareOpener = std::function<bool(const TCompareRequest& request, QWidget* owner)>;
    TCompareOpener OpenCompareWindow;
    // The program's version as major + minor / 100; tests put their own in.
    std::function<double()> ProgramVersion;

    TRefreshState RefreshState() const { return m_state; }
    TPadlock ShownPadlock() const;
    bool RefreshPending() const;
    bool Protected() const { return m_protected; }
    bool AccessGranted() const { return m_access; }
    // The file filters as the dialogs get them, in the active language.
    QString OpenFilter() const;
    QString SaveFilter() const;

    // The version of this program as the version notice compares it: 4.9.5 gives 4.09.
    static double OwnProgramVersion();

private:
    void CreateControls();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    bool WithPadlocks() const;
    void Attach();
    void Detach();
    void RunRefresh();
    void SendRead(TRefreshState state);
    void RequestDone();
    void RequestFailed();
    void Failed(int code);
    void ShowPadlocks();
    void ArmRefresh(int ms);
    void AfterDialog();
    void WaitForRefreshAnswer();
    // The load refusal of a write-protected configuration, shown; false when loading may go on.
    bool RefuseProtectedLoad();
    void Compare(const QString& file);

    QPushButton* btbtnSave = nullptr;
    QPushButton* btbtnLoad = nullptr;
    QPushButton* btbtnCompare = nullptr;
    QLabel* img_Padlock_GreyOpen = nullptr;
    QLabel* img_Padlock_GoldOpen = nullptr;
    QLabel* img_Padlock_GoldClosed = nullptr;
    QPushButton* btnI18N = nullptr;
    QTimer* tmrVIRefresh = nullptr;
    TWindowTranslation* m_translation = nullptr;

    QPointer<TTamoServiceProtokoll> m_protocol;
    double m_firmware = 1.0;
    TRefreshState m_state = TRefreshState::Idle;
    bool m_fileDialogOpen = false;
    bool m_leaving = true;
    bool m_protected = false;
    bool m_access = false;
    bool m_padlockKnown = false;
    // A refresh failure has been reported; the next ones are not, until a refresh succeeds.
    bool m_failureReported = false;
    // Answers of a refresh that was stopped are not taken.
    quint64 m_generation = 0;
    QEventLoop* m_waitLoop = nullptr;
};
