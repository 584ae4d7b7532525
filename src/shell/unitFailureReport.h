#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTimer;
class TTamoServiceProtokoll;

// A failure that a page or a dialog's frame reported: a failed exchange, with the code and the
// request's label as the protocol object had them at that moment, or a refusal that never reached
// the wire, with its own text.
struct TFailure {
    int Code = 0;
    QString Label;
    QString Text;

    bool IsLocal() const { return !Text.isEmpty(); }
    static TFailure FromProtocol(const TTamoServiceProtokoll& protocol);
    static TFailure Local(const QString& text);
};

// Carries a reported failure out of the protocol callback that reported it: the owner shows it on
// the next turn of the event loop, when the port's data handler has returned and answers can be read
// again. One failure at a time across the whole program: a report that arrives while another is
// waiting or its message is open is dropped, so a unit that stops answering gives one message, not
// a stack of them.
class TFailureReport : public QObject {
    Q_OBJECT
public:
    using TShow = std::function<void(const TFailure& failure)>;

    TFailureReport(QObject* owner, TShow show);

    // False when the report was dropped.
    bool Queue(const TFailure& failure);
    // Forgets a failure that has not been shown yet: what it was about is no longer on the screen.
    void Clear();
    bool Pending() const { return m_pending.has_value(); }

    // Whether some failure message of the program is open now.
    static bool Showing() { return s_showing > 0; }

private:
    void Show();

    QTimer* m_timer;
    TShow m_show;
    std::optional<TFailure> m_pending;
    static int s_showing;
};

// "<prefix> <code> (<error text><close> <label>": the message of a failed exchange, where `close`
// ends the parenthesis in the wording of the window that shows it.
QString ProtocolFailureText(const QString& prefix, int code, const QString& close, const QString& label);
