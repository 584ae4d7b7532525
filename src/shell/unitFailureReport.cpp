/*
 * Hands a reported failure to the owner's show function on the next turn of the event loop,
 * through a zero-interval single-shot timer. Queue keeps at most one pending failure per report
 * object. It refuses a new one while this object holds a pending failure or while any report in
 * the program is inside its show function. Show counts itself as showing until the callback has
 * returned.
 */
#include "unitFailureReport.h"

#include <QTimer>

#include "unitTamoServiceProtokoll.h"

int TFailureReport::s_showing = 0;

TFailure TFailure::FromProtocol(const TTamoServiceProtokoll& protocol) {
    TFailure failure;
    failure.Code = protocol.LastError();
    failure.Label = protocol.LastCommandName();
    return failure;
}

TFailure TFailure::Local(const QString& text) {
    TFailure failure;
    failure.Text = text;
    return failure;
}

TFailureReport::TFailureReport(QObject* owner, TShow show)
    : QObject(owner), m_timer(new QTimer(this)), m_show(std::move(show)) {
    m_timer->setObjectName(QStringLiteral("tmrShowFailure"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TFailureReport::Show);
}

bool TFailureReport::Queue(const TFailure& failure) {
    if (m_pending || Showing())
        return false;
    m_pending = failure;
    m_timer->start();
    return true;
}

void TFailureReport::Clear() {
    m_timer->stop();
    m_pending.reset();
}

void TFailureReport::Show() {
    if (!m_pending)
        return;
    const TFailure failure = *m_pending;
    // Cleared before the callback runs, so a Queue made from inside the callback is refused by
    // Showing rather than by m_pending.
    m_pending.reset();
    // Held until the owner is done with it, the user's answer and what follows from it included.
    ++s_showing;
    struct TRelease {
        ~TRelease() { --s_showing; }
    } release;
    if (m_show)
        m_show(failure);
}

QString ProtocolFailureText(const QString& prefix, int code, const QString& close, const QString& label) {
    return prefix + QLatin1Char(' ') + QString::number(code) + QStringLiteral(" (") +
           TTamoServiceProtokoll::GetProtocolErrorText(code) + close + QLatin1Char(' ') + label;
}
