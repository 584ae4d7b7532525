/*
 * Installs OnMessage as Qt's message handler, keeping the one it replaced and passing every
 * message on to it, and adds the messages that qualify to the TLogFile held in an atomic pointer.
 * Calling Route again only swaps the log; Stop puts the earlier handler back.
 */
#include "unitLogMessages.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <atomic>

#include "unitLogFile.h"

namespace LogMessages {

namespace {

// Atomic, so a message on any thread sees either null or the log set by Route.
std::atomic<TLogFile*> g_log{nullptr};
QtMessageHandler g_previous = nullptr;
bool g_routed = false;
// A message raised while one is being logged must not come round again.
thread_local bool t_inside = false;

bool IsOwnCategory(const char* category) {
    return category && QByteArrayView(category).startsWith("tamo.");
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    TLogFile* log = g_log.load();
    // Debug messages never reach the log.
    if (log && !t_inside && type != QtDebugMsg) {
        const bool own = IsOwnCategory(context.category);
        if (own || type != QtInfoMsg) {
            t_inside = true;
            QString text = message;
            if (own)
                text.prepend(QLatin1String(context.category) + QStringLiteral(": "));
            log->Add(type == QtInfoMsg ? TLogLevel::Info : TLogLevel::Error, text);
            t_inside = false;
        }
    }
    // Called for every message, the ones logged here and the ones skipped.
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

void Route(TLogFile* log) {
    g_log.store(log);
    if (g_routed)
        return;
    g_previous = qInstallMessageHandler(OnMessage);
    g_routed = true;
}

void Stop() {
    if (!g_routed)
        return;
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_routed = false;
    g_log.store(nullptr);
}

}  // namespace LogMessages
