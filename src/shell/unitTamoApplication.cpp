/*
 * Catches exceptions that escape event delivery in notify and routes them to one replaceable
 * handler. While that handler runs, a global records which receiver the exception came from. The
 * default handler shows the exception's message in an error box. A handler that throws is caught
 * and logged, so the event loop keeps running.
 */
#include "unitTamoApplication.h"

#include <utility>

#include "TamoServiceprotoDefinitions.h"
#include "unitMessageDialogs.h"

namespace {

// Both globals are file-local: g_handler is reached through SetApplicationExceptionHandler,
// g_receiver through CurrentExceptionReceiver.
TExceptionHandler g_handler;
TExceptionReceiver g_receiver;

// Names the receiver for the handler while it runs; a handler may meet a further exception in its own
// event loop, so the one before is put back afterwards.
class TReceiverScope {
public:
    explicit TReceiverScope(const QObject* receiver) : m_before(std::move(g_receiver)) {
        // The moved-from global is reset explicitly so a null receiver leaves both names empty.
        g_receiver = {};
        if (receiver) {
            g_receiver.ClassName = QString::fromLatin1(receiver->metaObject()->className());
            g_receiver.Name = receiver->objectName();
        }
    }
    ~TReceiverScope() { g_receiver = std::move(m_before); }
    TReceiverScope(const TReceiverScope&) = delete;
    TReceiverScope& operator=(const TReceiverScope&) = delete;

private:
    TExceptionReceiver m_before;
};

void ShowExceptionMessage(const std::exception& error) {
    ShowMessageDialog(ExceptionMessage(error), QMessageBox::Critical, QMessageBox::Ok);
}

}  // namespace

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
    TExceptionHandler previous = std::exchange(g_handler, std::move(handler));
    // An empty previous handler is returned as the default message box, so reinstalling the return
    // value restores that default rather than an empty handler.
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
    // The program's own Exception type carries a user message; any other exception falls back to
    // what(), read as UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

TExceptionReceiver CurrentExceptionReceiver() {
    return g_receiver;
}

TTamoApplication::TTamoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTamoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The scope lives only while the handler runs, so CurrentExceptionReceiver is empty again
        // once it returns.
        const TReceiverScope scope(receiver);
        HandleApplicationException(error);
    } catch (...) {
        const TReceiverScope scope(receiver);
        HandleApplicationException(Exception(QStringLiteral("Unknown exception")));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}
