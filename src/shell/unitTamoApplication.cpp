#include "unitTamoApplication.h"

#include <utility>

#include "TamoServiceprotoDefinitions.h"
#include "unitMessageDialogs.h"

namespace {

TExceptionHandler g_handler;

void ShowExceptionMessage(const std::exception& error) {
    ShowMessageDialog(ExceptionMessage(error), QMessageBox::Critical, QMessageBox::Ok);
}

}  // namespace

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
    TExceptionHandler previous = std::exchange(g_handler, std::move(handler));
    return previous ? previous : TExceptionHandler(ShowExceptionMessage);
}

void HandleApplicationException(const std::exception& error) {
    // A handler that fails itself must not take the event loop down with it.
    try {
        if (g_handler)
            g_handler(error);
        else
            ShowExceptionMessage(error);
    } catch (const std::exception& second) {
        qCritical("Exception in the exception handler: %s", second.what());
    } catch (...) {
        qCritical("Unknown exception in the exception handler");
    }
}

QString ExceptionMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

TTamoApplication::TTamoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTamoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleApplicationException(error);
    } catch (...) {
        HandleApplicationException(Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}
