#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <functional>
#include <optional>

// A control unit for tests that answers by the request grammar from a small image:
// - a read ("RH", "RT 3W", "L 3") is answered with the request, "=" and the value stored under the
//   request line ("RH=  7"), or "ERROR 1" when nothing is stored;
// - a write ("PH=  5", "PT 3W=1") stores its value under the matching read ("RH", "RT 3W") and is
//   answered "OK", so the read-back finds what was written ("PCH" adds the custom mode letter "C",
//   "PDT" the weekday digit the clock read starts with);
// - the override switch TAB "prt=n" is answered "OK".
// Whole answers for other requests can be set with SetAnswer. The unit can be told to fail in named
// ways. It answers through any peer's responder: an in-memory port, a pseudo-terminal or a TCP peer.
struct TScriptedControlUnit {
    QByteArray VersionInfo = "TAMO-CMD-01V04.26";
    QByteArray RequiredVersion = "04.26";
    // Everything but the override switch gets "ERROR" until TAB "prt=1" has been received.
    bool NeedsOverride = false;
    bool Silent = false;

    bool OverrideOn = false;
    QList<QByteArray> Lines;
    int OverrideOffCount = 0;

    // The value part of each read's answer, by request line.
    QMap<QByteArray, QByteArray> Values{{"RH", "  7"}};
    // Whole answers (without CR LF), by request line; they win over the grammar.
    QMap<QByteArray, QByteArray> Answers;

    // Asked for a read that neither map holds: the whole answer, or nothing for "ERROR 1".
    std::function<QByteArray(const QByteArray& line)> Fallback;
    // Sees every request line before it is answered; a test may change the image here (the results
    // of a probe search once it has been started, a search that ends after some polls).
    std::function<void(const QByteArray& line)> BeforeAnswer;

    void Set(const QByteArray& request, const QByteArray& value) { Values.insert(request, value); }
    void SetAnswer(const QByteArray& request, const QByteArray& answer) { Answers.insert(request, answer); }

    // ---- Named failures. A request matches a rule when its line starts with the rule's request.
    // The next request gets no answer; the one after it does.
    void SilentOnce() { ++m_silentRequests; }
    // No request gets an answer any more.
    void SilentFromNow() { Silent = true; }
    // "ERROR n" for the matching requests (a plain "ERROR" for 0); `times` < 0: always.
    void ErrorFor(const QByteArray& request, int code, int times = -1);
    // A matching write is answered "OK" but not taken, so its read-back shows the old value.
    void ReadBackMismatch(const QByteArray& writeRequest, int times = -1);
    // A matching write is taken and answered "RESET", as by a unit that restarts.
    void ResetAfterWrite(const QByteArray& writeRequest, int times = 1);

    // The answer with CR LF, or nothing.
    QByteArray Answer(const QByteArray& line);
    // A responder for TScriptedPort, TPtyPeer and TTcpPeer.
    std::function<QByteArray(const QByteArray&)> Responder() {
        return [this](const QByteArray& line) { return Answer(line); };
    }

    // The requests received that were writes.
    QList<QByteArray> Writes() const;
    static bool IsWrite(const QByteArray& line);

private:
    enum class TFault { Error, Mismatch, Reset };
    struct TRule {
        QByteArray Request;
        TFault Fault;
        int Code = 0;
        int Times = -1;
    };
    std::optional<TRule> TakeRule(const QByteArray& line, std::initializer_list<TFault> faults);
    QByteArray Reply(const QByteArray& line);

    QList<TRule> m_rules;
    int m_silentRequests = 0;
};
