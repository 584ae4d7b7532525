#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// What happens to an exception that no handler caught: it escaped from a slot, a timer or an event
// handler and was stopped at the application before it could cross the event loop.
using TExceptionHandler = std::function<void(const std::exception& error)>;

// Installs the application-wide handler and returns the one installed before. Until one is installed
// (and whenever an empty one is), the error's message is shown in an error box.
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
void HandleApplicationException(const std::exception& error);
// The message of an exception as the user reads it.
QString ExceptionMessage(const std::exception& error);

// The object whose event was being delivered when the exception now in the handler escaped from it;
// empty outside the handler and for exceptions that did not come through the event loop.
struct TExceptionReceiver {
    QString ClassName;
    QString Name;
};
TExceptionReceiver CurrentExceptionReceiver();

// The application object of TAMO-Setup: delivers every event and stops any exception that escapes
// from its receiver, handing it to the application-wide handler.
class TTamoApplication : public QApplication {
    Q_OBJECT
public:
    TTamoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
