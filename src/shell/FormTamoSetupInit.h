#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

#include "unitTamoApplication.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TLinkFrame;
class TSitePanel;
class TTamoServiceProtokoll;
class TWindowTranslation;
class TfrmTamoSetup;

// The start-up window, the program's first and main window: closing it ends the program. One tab per
// kind of link, each holding its link frame; Connect on the active tab makes the frame connect, and
// while the connection lasts the main window is shown modally in its place.
class TfrmTamoSetupInit : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormTamoSetupInit.sil");
    static inline const QString kInternalUseSwitch = QStringLiteral("/BRELOM_INTERNAL_USE");
    static inline const QString kTranslationEditingSwitch = QStringLiteral("/I18N");
    // Only the first two parameters are looked at.
    static constexpr int kSwitchPositions = 2;
    // The fourth version part of a released build; any other build is marked as a beta.
    static inline const QString kReleaseBuild = QStringLiteral("255");
    static inline const QString kBetaMark = QStringLiteral(" *** BETA ***");

    enum TConnectionTab : int { TabSerial = 0, TabTcpIp = 1, TabModem = 2, TabSimulation = 3, TabCount = 4 };

    // The frames of the four tabs; a tab without a frame stays empty and cannot connect.
    struct TLinkFrames {
        TLinkFrame* Serial = nullptr;
        TLinkFrame* TcpIp = nullptr;
        TLinkFrame* Modem = nullptr;
        TLinkFrame* Simulation = nullptr;
        // The site book above the tabs; none: the window has none.
        TSitePanel* Sites = nullptr;
    };

    struct TSwitches {
        bool InternalUse = false;
        bool TranslationEditing = false;
    };

    explicit TfrmTamoSetupInit(const TLinkFrames& frames, QWidget* parent = nullptr);
    ~TfrmTamoSetupInit() override;

    // The main window shown for a connection; created after this window.
    void SetMainWindow(TfrmTamoSetup* mainWindow);
    // The program's parameters without the program name; read at the first paint.
    void SetArguments(const QStringList& arguments) { m_arguments = arguments; }

    // "TAMO-Setup <version>", marked as a beta unless the build is the release build.
    static QString WindowCaption(const QString& version, const QString& versionWithBuild);
    static TSwitches EvaluateSwitches(const QStringList& arguments);

    bool InternalUse() const { return m_switches.InternalUse; }
    bool TabChangeAllowed() const { return m_tabChangeAllowed; }
    TConnectionTab ActiveTab() const { return m_activeTab; }
    TLinkFrame* Frame(int tab) const;
    QString DescriptionText() const;

    // Called by the link frames with the connected protocol object; returns when the main window has
    // been closed again.
    void OnConnected(TTamoServiceProtokoll* protocol);

signals:
    // The user has closed this window: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls(const TLinkFrames& frames);
    void FirstPaint();
    bool ApplyLanguageAtStart();
    void ApplyArguments();
    void RetranslateComposedTexts();
    // The tabs keep the largest room any frame has asked for in this language.
    void KeepTabRoom();
    void OnTabChanged(int index);
    void OnConnectClicked();
    void OnLanguagesClicked();
    void OnException(const std::exception& error);
    void SetIdle(bool idle);
    QString Text(const QString& key) const;

    QLabel* imgLogo = nullptr;
    QLabel* lblDescription = nullptr;
    QTabWidget* pgctrlConnections = nullptr;
    std::array<QWidget*, TabCount> m_sheets{};
    std::array<TLinkFrame*, TabCount> m_frames{};
    std::array<QPointer<QWidget>, TabCount> m_frameWidgets{};
    TSitePanel* m_sites = nullptr;
    QPointer<QWidget> m_sitesWidget;
    QPushButton* btbtnSprachauswahl = nullptr;
    QPushButton* btnI18N = nullptr;
    QPushButton* btnI18NProto = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnClose = nullptr;
    TWindowTranslation* m_translation = nullptr;

    QPointer<TfrmTamoSetup> m_mainWindow;
    QStringList m_arguments;
    TSwitches m_switches;
    TExceptionHandler m_previousExceptionHandler;
    TConnectionTab m_activeTab = TabSerial;
    bool m_firstPaint = true;
    bool m_tabChangeAllowed = true;
};
