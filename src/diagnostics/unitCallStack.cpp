/*
 * Turns raw stack addresses into named frames and text. Resolve copies each address into a frame.
 * When built with the backward library, it also fills in the function, inlined function, source
 * file, line and module from debug information; otherwise frames keep only their address. Format
 * writes one line per frame. ClassName and MethodName split the name that WithoutParameters leaves
 * at the last "::" outside brackets.
 */
#include "unitCallStack.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#ifdef TAMO_HAVE_BACKWARD
// Selects libdw as backward's reader of debug information; the macro must be defined before the
// header is included.
#define BACKWARD_HAS_DW 1
#include <backward.hpp>
#endif

namespace {

bool IsOpening(QChar c) {
    return c == QLatin1Char('(') || c == QLatin1Char('<') || c == QLatin1Char('{') || c == QLatin1Char('[');
}
bool IsClosing(QChar c) {
    return c == QLatin1Char(')') || c == QLatin1Char('>') || c == QLatin1Char('}') || c == QLatin1Char(']');
}

// The position of the last "::" outside any brackets, or -1. An operator's name ends the search:
// "operator()" and "operator->" open or close nothing.
qsizetype LastScopeSeparator(const QString& name) {
    static const QString kOperator = QStringLiteral("operator");
    // Depth counts open brackets so that "::" inside template arguments or parameter lists is
    // skipped. For "A<B::C>::f" the result is 7, not 3.
    int depth = 0;
    qsizetype last = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // The check applies only where "operator" starts the name or follows a ':'. So
        // "A::operator()" stops at the operator and yields separator 1, while a word such as
        // "cooperator" is not cut.
        if (depth == 0 && QStringView(name).mid(i).startsWith(kOperator) &&
            (i == 0 || name.at(i - 1) == QLatin1Char(':')))
            break;
        if (IsOpening(c)) {
            ++depth;
        } else if (IsClosing(c)) {
            // Clamped at zero so that a stray closing bracket cannot drive the depth negative and
            // hide later separators.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && c == QLatin1Char(':') && i + 1 < name.size() &&
                   name.at(i + 1) == QLatin1Char(':')) {
            last = i;
            // Skips the second ':' so that each "::" is recorded once, at its first character.
            ++i;
        }
    }
    return last;
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QString TStackFrame::ClassName() const {
    // A frame with an inlined function has no class, because Function names the outer function;
    // MethodName returns the inlined name instead.
    if (!Inlined.isEmpty() || Function.isEmpty())
        return {};
    const QString name = CallStack::WithoutParameters(Function);
    const qsizetype separator = LastScopeSeparator(name);
    // For example, "TfrmX::Poll(int) const" is cut to "TfrmX::Poll" with separator 5, giving the
    // class "TfrmX" and the method "Poll".
    return separator < 0 ? QString() : name.left(separator);
}

QString TStackFrame::MethodName() const {
    if (!Inlined.isEmpty())
        return Inlined;
    const QString name = CallStack::WithoutParameters(Function);
    const qsizetype separator = LastScopeSeparator(name);
    // A name without a top-level "::" is all method: "main" gives "main".
    return separator < 0 ? name : name.mid(separator + 2);
}

QString TStackFrame::Unit() const {
    return QFileInfo(SourceFile).fileName();
}

namespace CallStack {

bool CanResolveNames() {
#ifdef TAMO_HAVE_BACKWARD
    return true;
#else
    return false;
#endif
}

QList<TStackFrame> Resolve(const TRawStack& stack) {
    QList<TStackFrame> frames;
    frames.reserve(stack.Count);
    for (int i = 0; i < stack.Count; ++i) {
        TStackFrame frame;
        frame.Address = stack.Frames[static_cast<std::size_t>(i)];
        frames.append(frame);
    }
#ifdef TAMO_HAVE_BACKWARD
    std::vector<void*> addresses;
    addresses.reserve(static_cast<std::size_t>(stack.Count));
    // backward takes void* addresses, so the frames' integer addresses are cast into one array
    // that is loaded in a single call.
    for (const TStackFrame& frame : frames) addresses.push_back(reinterpret_cast<void*>(frame.Address));
    backward::TraceResolver resolver;
    resolver.load_addresses(addresses.data(), int(addresses.size()));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const backward::ResolvedTrace trace = resolver.resolve(
            backward::ResolvedTrace(backward::Trace(addresses[std::size_t(i)], std::size_t(i))));
        TStackFrame& frame = frames[i];
        frame.Function =
            FromStd(trace.object_function.empty() ? trace.source.function : trace.object_function);
        if (!trace.inliners.empty())
            frame.Inlined = FromStd(trace.inliners.back().function);
        frame.SourceFile = FromStd(trace.source.filename);
        frame.Line = int(trace.source.line);
        frame.Module = FromStd(trace.object_filename);
    }
#endif
    return frames;
}

QString Format(const QList<TStackFrame>& frames) {
    QStringList lines;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const TStackFrame& frame = frames.at(i);
        QString line = QStringLiteral("#%1  0x%2 in ")
                           .arg(i)
                           .arg(quint64(frame.Address), int(sizeof(void*) * 2), 16, QLatin1Char('0'));
        line += frame.Function.isEmpty() ? QStringLiteral("??") : frame.Function;
        if (!frame.Inlined.isEmpty())
            line += QStringLiteral(" [inlined ") + frame.Inlined + QLatin1Char(']');
        // A line number is added only after a file name, and only when it is positive.
        if (!frame.SourceFile.isEmpty()) {
            line += QStringLiteral(" at ") + frame.Unit();
            if (frame.Line > 0)
                line += QLatin1Char(':') + QString::number(frame.Line);
        }
        if (!frame.Module.isEmpty())
            line += QStringLiteral(" (") + QFileInfo(frame.Module).fileName() + QLatin1Char(')');
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString WithoutParameters(const QString& function) {
    // Each qualifier is removed at most once, in the listed order; for example, "f() const"
    // becomes "f()".
    QString name = function.trimmed();
    for (const QString& qualifier :
         {QStringLiteral(" const"), QStringLiteral(" volatile"), QStringLiteral(" &&"), QStringLiteral(" &"),
          QStringLiteral(" noexcept")}) {
        if (name.endsWith(qualifier))
            name.chop(qualifier.size());
    }
    // A name that does not end in ')' has no parameter list to cut, and is returned as it is.
    if (!name.endsWith(QLatin1Char(')')))
        return name;
    int depth = 0;
    // Counting parentheses back from the final ')' finds the '(' that opens the last list, so
    // nested lists stay whole. For example, "f(void (*)(int))" gives "f".
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (name.at(i) == QLatin1Char(')'))
            ++depth;
        else if (name.at(i) == QLatin1Char('(') && --depth == 0)
            return name.left(i);
    }
    // Reached only when the parentheses do not balance; the name then comes back with its
    // qualifiers removed.
    return name;
}

}  // namespace CallStack
