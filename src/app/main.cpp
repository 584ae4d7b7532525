#include "DataModLanguage.h"
#include "FormTamoServiceprotoLanguage.h"
#include "FormTamoSetup.h"
#include "FormTamoSetupInit.h"
#include "FrameSimDevice.h"
#include "TamoSetupVersion.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"

int main(int argc, char* argv[]) {
    TTamoApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMO_SETUP_VERSION_TEXT));

    // The frames of the serial, network and modem tabs join here as their link frames come in.
    TfrmTamoSetupInit startup({.Simulation = new TfrmSimDevice});
    TfrmTamoSetup mainWindow;
    startup.SetMainWindow(&mainWindow);
    TdtmdlLanguage languageModule;
    TfrmTamoServiceprotoLanguage::Instance();

    startup.show();
    return QApplication::exec();
}
