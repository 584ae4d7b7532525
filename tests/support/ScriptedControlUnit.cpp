/*
 * Plays a scripted control unit behind a line. Answer records each line, shows it to an optional
 * hook, may stay silent, and otherwise returns Reply's text followed by CR LF. Reply tries, in
 * order: override switch lines, the override requirement, scripted error rules, fixed answers, and
 * writes, which store their value for the matching read. After that come version queries, stored
 * values and a fallback, and it ends in "ERROR 1". TakeRule matches fault rules by request prefix
 * and uses them up.
 */
#include "ScriptedControlUnit.h"

#include <QDate>

namespace {

// "PH=  5" -> "RH"; "PT 3W=1" -> "RT 3W".
QByteArray ReadOf(const QByteArray& write) {
    // Drops the first character whatever it is, keeps everything up to the '=' sign, and puts 'R'
    // in front.
    return 'R' + write.mid(1, write.indexOf('=') - 1);
}

}  // namespace

void TScriptedControlUnit::ErrorFor(const QByteArray& request, int code, int times) {
    // A rule with a count of 0 or less never runs out, because TakeRule counts down only positive
    // counts.
    m_rules.append({request, TFault::Error, code, times});
}

void TScriptedControlUnit::ReadBackMismatch(const QByteArray& writeRequest, int times) {
    m_rules.append({writeRequest, TFault::Mismatch, 0, times});
}

void TScriptedControlUnit::ResetAfterWrite(const QByteArray& writeRequest, int times) {
    m_rules.append({writeRequest, TFault::Reset, 0, times});
}

bool TScriptedControlUnit::IsWrite(const QByteArray& line) {
    return line.startsWith('P') && line.contains('=');
}

QList<QByteArray> TScriptedControlUnit::Writes() const {
    QList<QByteArray> writes;
    for (const QByteArray& line : Lines) {
        if (IsWrite(line))
            writes.append(line);
    }
    return writes;
}

std::optional<TScriptedControlUnit::TRule> TScriptedControlUnit::TakeRule(
    const QByteArray& line, std::initializer_list<TFault> faults) {
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        // Rules match by prefix, and only when their fault kind is asked for; the first such rule
        // in insertion order wins.
        if (!line.startsWith(it->Request) ||
            std::find(faults.begin(), faults.end(), it->Fault) == faults.end())
            continue;
        const TRule rule = *it;
        // The rule is copied before it may be erased, so the returned value stays valid after
        // removal on its last use.
        if (it->Times > 0 && --it->Times == 0)
            m_rules.erase(it);
        return rule;
    }
    return std::nullopt;
}

QByteArray TScriptedControlUnit::Answer(const QByteArray& line) {
    Lines.append(line);
    if (BeforeAnswer)
        BeforeAnswer(line);
    if (Silent)
        return {};
    // Each pending silent request swallows one line, which is still recorded in Lines first.
    if (m_silentRequests > 0) {
        --m_silentRequests;
        return {};
    }
    const QByteArray reply = Reply(line);
    return reply.isEmpty() ? reply : reply + "\r\n";
}

QByteArray TScriptedControlUnit::Reply(const QByteArray& line) {
    if (line.startsWith("\tprt=")) {
        // Any "\tprt=" line other than "\tprt=1" switches the override off, but only "\tprt=0" is
        // counted.
        OverrideOn = line == "\tprt=1";
        if (line == "\tprt=0")
            ++OverrideOffCount;
        return "OK";
    }
    if (NeedsOverride && !OverrideOn)
        return "ERROR";
    if (const auto rule = TakeRule(line, {TFault::Error}))
        return rule->Code == 0 ? QByteArray("ERROR") : "ERROR " + QByteArray::number(rule->Code);
    if (Answers.contains(line))
        return Answers.value(line);
    if (IsWrite(line)) {
        const auto rule = TakeRule(line, {TFault::Mismatch, TFault::Reset});
        // A mismatch rule confirms the write without storing it, so the read-back returns the old
        // value or falls through to "ERROR 1".
        if (rule && rule->Fault == TFault::Mismatch)
            return "OK";
        QByteArray value = line.mid(line.indexOf('=') + 1);
        // Custom host port parameters are reported back with the custom mode letter.
        if (line.startsWith("PCH="))
            value += 'C';
        // The clock is read back with its weekday (1 Monday ... 7 Sunday) in front.
        if (line.startsWith("PDT=")) {
            const QDate date =
                QDate::fromString(QString::fromLatin1(value.left(10)), QStringLiteral("dd.MM.yyyy"));
            // "07.01.2025 12:00" is stored as "2 07.01.2025 12:00", since that date is a Tuesday;
            // an unreadable date gets weekday 0.
            value = QByteArray::number(date.isValid() ? date.dayOfWeek() : 0) + ' ' + value;
        }
        Values.insert(ReadOf(line), value);
        // A reset rule still stores the value, so the write takes effect even though the answer is
        // "RESET".
        return rule ? QByteArray("RESET") : QByteArray("OK");
    }
    if (line == "RVI")
        return "RVI=" + VersionInfo;
    if (line == "RVR")
        return "RVR=" + RequiredVersion;
    // Stored values are looked up by the exact read line that ReadOf built from the write.
    if (Values.contains(line))
        return line + '=' + Values.value(line);
    if (Fallback) {
        const QByteArray answer = Fallback(line);
        if (!answer.isEmpty())
            return answer;
    }
    return "ERROR 1";
}
