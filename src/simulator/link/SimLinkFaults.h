#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <optional>

// The faults a control unit on a real link can show, by name. The simulated unit behind
// tamo-setup-sim produces them on demand; scripted units of the tests speak the same vocabulary.
enum class TLinkFault {
    Silent,          // the unit stops answering for good
    Drop,            // one answer is lost on the way back
    Garble,          // one answer arrives damaged
    Error,           // one request is refused with "ERROR n" (or plain "ERROR")
    Delay,           // every answer comes late
    OverrideNeeded,  // the service interface is in another protocol mode: plain "ERROR" until TAB "prt=1"
    Close,           // the link drops
};

Q_DECLARE_METATYPE(TLinkFault)

// The command-line option that asks for a fault ("drop-every", ...), also its name in the log.
QString LinkFaultName(TLinkFault fault);

// Which faults a link shows and when. Counts are of request lines received since the start (the
// "every" faults, numbered from 1) or of answers sent; 0 switches a fault off.
struct TLinkFaults {
    // "ERROR" without a number: the answer that a unit in another protocol mode gives.
    static constexpr int kPlainError = 0;
    static constexpr int kDefaultErrorCode = 3;
    static constexpr int kMaxErrorCode = 7;

    int SilentAfter = 0;  // answers sent before the unit falls silent
    int DropEvery = 0;
    int GarbleEvery = 0;
    int ErrorEvery = 0;
    int ErrorCode = kDefaultErrorCode;
    int AnswerDelayMs = 0;
    bool OverrideNeeded = false;
    int CloseAfter = 0;  // answers sent on one connection before it is dropped

    bool operator==(const TLinkFaults&) const = default;
};

// What becomes of one request line, decided before the unit executes it.
struct TFaultDecision {
    enum class TAction {
        Execute,  // the unit carries the request out and answers
        Silent,   // nothing is executed and nothing answered
        Refuse,   // nothing is executed; Answer holds the refusal
    };
    TAction Action = TAction::Execute;
    std::optional<TLinkFault> Fault;  // the fault that fired, if any
    QByteArray Answer;                // the refusal, without CR LF
    bool DropAnswer = false;          // executed, but the answer is lost
    bool GarbleAnswer = false;        // executed, and the answer arrives damaged
};

// Applies TLinkFaults to the stream of request lines of one unit. Pure bookkeeping, no timing: the
// link server asks it before and after each request.
class TFaultPlan {
public:
    explicit TFaultPlan(TLinkFaults faults = {}) : m_faults(faults) {}

    const TLinkFaults& Faults() const { return m_faults; }

    // The request line `line` (without CR LF) has arrived.
    TFaultDecision Decide(const QByteArray& line);
    // An answer has left on the current connection; true when the link must drop now.
    bool AnswerSent();
    // A new connection starts: the close-after count starts again.
    void NewConnection() { m_connectionAnswers = 0; }

    int LinesReceived() const { return m_lines; }
    int AnswersSent() const { return m_answers; }
    bool OverrideActive() const { return m_overrideActive; }

    // The refusal of a request: "ERROR n", or "ERROR" for code kPlainError.
    static QByteArray ErrorAnswer(int code);
    // A damaged answer: same length, so the line still ends where it should, but no longer what
    // the unit meant. Never equal to the original.
    static QByteArray Garbled(const QByteArray& answer);
    // TAB "prt=" and a digit: the protocol override switch.
    static bool IsOverrideLine(const QByteArray& line);

private:
    static bool Every(int every, int count) { return every > 0 && count % every == 0; }

    TLinkFaults m_faults;
    int m_lines = 0;
    int m_answers = 0;
    int m_connectionAnswers = 0;
    bool m_overrideActive = false;
};
