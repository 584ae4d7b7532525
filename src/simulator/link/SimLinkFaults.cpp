#include "SimLinkFaults.h"

namespace {
const QByteArray kOverridePrefix = QByteArrayLiteral("\tprt=");
// What replaces a character of a damaged answer: no value or prefix of the protocol contains it.
constexpr char kGarbleChar = '#';
}  // namespace

QString LinkFaultName(TLinkFault fault) {
    switch (fault) {
        case TLinkFault::Silent:
            return QStringLiteral("silent-after");
        case TLinkFault::Drop:
            return QStringLiteral("drop-every");
        case TLinkFault::Garble:
            return QStringLiteral("garble-every");
        case TLinkFault::Error:
            return QStringLiteral("error-every");
        case TLinkFault::Delay:
            return QStringLiteral("answer-delay-ms");
        case TLinkFault::OverrideNeeded:
            return QStringLiteral("override-needed");
        case TLinkFault::Close:
            return QStringLiteral("close-after");
    }
    return {};
}

bool TFaultPlan::IsOverrideLine(const QByteArray& line) {
    return line.size() == kOverridePrefix.size() + 1 && line.startsWith(kOverridePrefix) &&
           line.back() >= '0' && line.back() <= '9';
}

QByteArray TFaultPlan::ErrorAnswer(int code) {
    if (code == TLinkFaults::kPlainError)
        return QByteArrayLiteral("ERROR");
    return QByteArrayLiteral("ERROR ") + QByteArray::number(code);
}

QByteArray TFaultPlan::Garbled(const QByteArray& answer) {
    if (answer.isEmpty())
        return QByteArray(1, kGarbleChar);
    // The first character carries the answer's kind ("O"K, "E"RROR, the request's letters of a
    // value), so every parser on the far side stumbles over it.
    QByteArray damaged = answer;
    damaged[0] = kGarbleChar;
    return damaged;
}

TFaultDecision TFaultPlan::Decide(const QByteArray& line) {
    ++m_lines;
    TFaultDecision decision;
    if (m_faults.SilentAfter > 0 && m_answers >= m_faults.SilentAfter) {
        decision.Action = TFaultDecision::TAction::Silent;
        decision.Fault = TLinkFault::Silent;
        return decision;
    }
    if (Every(m_faults.ErrorEvery, m_lines)) {
        decision.Action = TFaultDecision::TAction::Refuse;
        decision.Fault = TLinkFault::Error;
        decision.Answer = ErrorAnswer(m_faults.ErrorCode);
        return decision;
    }
    if (IsOverrideLine(line)) {
        // Mode 1 lets the service interface speak this protocol; any other mode returns it to its own.
        m_overrideActive = line.back() == '1';
    } else if (m_faults.OverrideNeeded && !m_overrideActive) {
        decision.Action = TFaultDecision::TAction::Refuse;
        decision.Fault = TLinkFault::OverrideNeeded;
        decision.Answer = ErrorAnswer(TLinkFaults::kPlainError);
        return decision;
    }
    if (Every(m_faults.DropEvery, m_lines)) {
        decision.DropAnswer = true;
        decision.Fault = TLinkFault::Drop;
    } else if (Every(m_faults.GarbleEvery, m_lines)) {
        decision.GarbleAnswer = true;
        decision.Fault = TLinkFault::Garble;
    }
    return decision;
}

bool TFaultPlan::AnswerSent() {
    ++m_answers;
    ++m_connectionAnswers;
    return m_faults.CloseAfter > 0 && m_connectionAnswers >= m_faults.CloseAfter;
}
