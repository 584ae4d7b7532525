#include "DataModLanguage.h"
#include "FormAlarmKonfig.h"
#include "FormAutodetect.h"
#include "FormDichteAlarmKonfig.h"
#include "FormPassword.h"
#include "FormSucheMesswertgeber.h"
#include "FormTamoServiceprotoLanguage.h"
#include "FormTamoSetup.h"
#include "FormTamoSetupInit.h"
#include "FrameAktuelleMesswerte.h"
#include "FrameDatumUhrzeit.h"
#include "FrameInputBox.h"
#include "FrameLoadSave.h"
#include "FrameMessauswertung.h"
#include "FrameMesswertgeber.h"
#include "FrameModemConnection.h"
#include "FrameOutputBox.h"
#include "FrameOutputEvents.h"
#include "FramePeiltabellen.h"
#include "FrameSerialConnection.h"
#include "FrameSimDevice.h"
#include "FrameSiteBook.h"
#include "FrameTanknummer.h"
#include "FrameTcpIpConnection.h"
#include "TamoSetupVersion.h"
#include "unitDiagnostics.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"

#include <QIcon>
#include <QTimer>
#include <QWindow>

namespace {

// For the package check: the installed program proves that it starts by quitting once its start-up
// window stands on the screen; exit code 1 when it never gets there.
const QString kQuitWhenShownSwitch = QStringLiteral("--quit-when-shown");
constexpr int kQuitWhenShownPollMs = 100;
constexpr int kQuitWhenShownLimitMs = 30000;

void QuitWhenShown(QWidget& window) {
    auto* poll = new QTimer(&window);
    auto* limit = new QTimer(&window);
    limit->setSingleShot(true);
    QObject::connect(poll, &QTimer::timeout, &window, [&window] {
        // The caption is set after the first paint, when the language is settled.
        if (window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed() &&
            !window.windowTitle().isEmpty())
            QCoreApplication::exit(0);
    });
    QObject::connect(limit, &QTimer::timeout, &window, [] { QCoreApplication::exit(1); });
    poll->start(kQuitWhenShownPollMs);
    limit->start(kQuitWhenShownLimitMs);
}

}  // namespace

int main(int argc, char* argv[]) {
    TTamoApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMO_SETUP_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brelom.tamosetup"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/com.brelom.tamosetup.png")));
    // Before the start-up window, whose exception hook passes on to the report; the log is written
    // for the last time when this goes, after every window.
    const TDiagnostics diagnostics(QCoreApplication::arguments().mid(1));

    auto* serial = new TfrmSerialConnection(nullptr);
    auto* tcpIp = new TfrmTcpIpConnection(nullptr);
    auto* modem = new TfrmModemConnection(nullptr);
    // A connect attempt that ends later, from the frame's own events, reaches the start-up window's
    // exception hook like any other failure: it enables the buttons again and shows what is to show.
    for (TConnectionFrame* frame :
         {static_cast<TConnectionFrame*>(serial), static_cast<TConnectionFrame*>(tcpIp),
          static_cast<TConnectionFrame*>(modem)})
        frame->OnConnectFailed = [](const Exception& failure) { HandleApplicationException(failure); };

    auto* sites = new TfrmSiteBook({.Serial = serial, .TcpIp = tcpIp, .Modem = modem});
    TfrmTamoSetupInit startup(
        {.Serial = serial, .TcpIp = tcpIp, .Modem = modem, .Simulation = new TfrmSimDevice, .Sites = sites});
    TfrmTamoSetup mainWindow;
    mainWindow.RegisterPage(TfrmTamoSetup::PageAktuelleMesswerte, new TfrmAktuelleMesswerte,
                            new TfrmTanknummer);
    auto* controlUnit = new TfrmMessauswertung;
    mainWindow.RegisterPage(TfrmTamoSetup::PageMessauswertung, controlUnit);
    mainWindow.RegisterPage(TfrmTamoSetup::PageDatumUhrzeit, new TfrmDatumUhrzeit);
    auto* probes = new TfrmMesswertgeber;
    mainWindow.RegisterPage(TfrmTamoSetup::PageMesswertgeber, probes, new TfrmTanknummer);
    mainWindow.RegisterPage(TfrmTamoSetup::PagePeiltabellen, new TfrmPeiltab, new TfrmTanknummer);
    mainWindow.RegisterPage(TfrmTamoSetup::PageInputBox, new TfrmInputBox);
    mainWindow.RegisterPage(TfrmTamoSetup::PageOutputBox, new TfrmOutputBox);
    mainWindow.RegisterPage(TfrmTamoSetup::PageOutputEvents, new TfrmOutputEvents);
    mainWindow.RegisterPage(TfrmTamoSetup::PageLoadSave, new TfrmLoadSave);
    startup.SetMainWindow(&mainWindow);
    TfrmPassword passwordDialog(&mainWindow);
    controlUnit->OpenPassword = [&passwordDialog](TTamoServiceProtokoll* protocol, double firmwareVersion) {
        passwordDialog.RunModal(protocol, firmwareVersion);
    };
    TfrmSucheMesswertgeber probeSearch(&mainWindow);
    controlUnit->OpenProbeSearch = [&probeSearch](TTamoServiceProtokoll* protocol, double firmwareVersion) {
        probeSearch.RunModal(protocol, firmwareVersion);
    };
    TfrmAlarmKonfig alarmDialog(&mainWindow);
    probes->OpenAlarmConfig = [&alarmDialog](TTamoServiceProtokoll* protocol, int tank, int kind,
                                             double firmwareVersion) {
        alarmDialog.Run(protocol, tank, kind, firmwareVersion);
    };
    TfrmDichteAlarmKonfig densityDialog(&mainWindow);
    probes->OpenDensityConfig = [&densityDialog](TTamoServiceProtokoll* protocol, int tank, int kind,
                                                 double firmwareVersion) {
        densityDialog.Run(protocol, tank, kind, firmwareVersion);
    };
    TfrmAutodetect autodetect(&startup);
    serial->SetAutodetectDialog(&autodetect);
    TdtmdlLanguage languageModule;
    TfrmTamoServiceprotoLanguage::Instance();

    // Only the start-up window ends the program. While a connection lasts it is hidden, and the main
    // window and the dialogs over it are transient windows; a message box without a parent (shown
    // while another program had the focus) would otherwise end the program, connection and unsaved
    // changes with it, when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&startup, &TfrmTamoSetupInit::Closed, &app, &QCoreApplication::quit);
    startup.show();
    if (QCoreApplication::arguments().contains(kQuitWhenShownSwitch))
        QuitWhenShown(startup);
    return QApplication::exec();
}
