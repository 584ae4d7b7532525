#include "DataModLanguage.h"
#include "FormAutodetect.h"
#include "FormPassword.h"
#include "FormSucheMesswertgeber.h"
#include "FormTamoServiceprotoLanguage.h"
#include "FormTamoSetup.h"
#include "FormTamoSetupInit.h"
#include "FrameAktuelleMesswerte.h"
#include "FrameDatumUhrzeit.h"
#include "FrameMessauswertung.h"
#include "FrameMesswertgeber.h"
#include "FrameModemConnection.h"
#include "FramePeiltabellen.h"
#include "FrameSerialConnection.h"
#include "FrameSimDevice.h"
#include "FrameTanknummer.h"
#include "FrameTcpIpConnection.h"
#include "TamoSetupVersion.h"
#include "unitDiagnostics.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"

int main(int argc, char* argv[]) {
    TTamoApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMO_SETUP_VERSION_TEXT));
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

    TfrmTamoSetupInit startup(
        {.Serial = serial, .TcpIp = tcpIp, .Modem = modem, .Simulation = new TfrmSimDevice});
    TfrmTamoSetup mainWindow;
    mainWindow.RegisterPage(TfrmTamoSetup::PageAktuelleMesswerte, new TfrmAktuelleMesswerte,
                            new TfrmTanknummer);
    auto* controlUnit = new TfrmMessauswertung;
    mainWindow.RegisterPage(TfrmTamoSetup::PageMessauswertung, controlUnit);
    mainWindow.RegisterPage(TfrmTamoSetup::PageDatumUhrzeit, new TfrmDatumUhrzeit);
    mainWindow.RegisterPage(TfrmTamoSetup::PageMesswertgeber, new TfrmMesswertgeber, new TfrmTanknummer);
    mainWindow.RegisterPage(TfrmTamoSetup::PagePeiltabellen, new TfrmPeiltab, new TfrmTanknummer);
    startup.SetMainWindow(&mainWindow);
    TfrmPassword passwordDialog(&mainWindow);
    controlUnit->OpenPassword = [&passwordDialog](TTamoServiceProtokoll* protocol, double firmwareVersion) {
        passwordDialog.RunModal(protocol, firmwareVersion);
    };
    TfrmSucheMesswertgeber probeSearch(&mainWindow);
    controlUnit->OpenProbeSearch = [&probeSearch](TTamoServiceProtokoll* protocol, double firmwareVersion) {
        probeSearch.RunModal(protocol, firmwareVersion);
    };
    TfrmAutodetect autodetect(&startup);
    serial->SetAutodetectDialog(&autodetect);
    TdtmdlLanguage languageModule;
    TfrmTamoServiceprotoLanguage::Instance();

    startup.show();
    return QApplication::exec();
}
