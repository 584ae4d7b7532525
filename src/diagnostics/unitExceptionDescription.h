#pragma once

#include <QList>
#include <QString>
#include <exception>

#include "RawStack.h"
#include "unitCallStack.h"

// The object whose event was being handled when an exception escaped.
struct TExceptionSender {
    QString ClassName;
    QString Name;
};

// What the exception report and the log say about an unhandled exception or a fatal signal. Parts
// that cannot be known read kUnknown (the place of the fault) or kNotAvailable (the sender). Secrets
// are masked in every field, so the dialog, its print-out and the log all show the same.
struct TExceptionDescription {
    static inline const QString kUnknown = QStringLiteral("<Unknown>");
    static inline const QString kNotAvailable = QStringLiteral("<N/A>");

    QString Type;
    QString Unit;
    QString Line;
    QString Class;
    QString Function;
    QString Address;
    QString SenderClass;
    QString SenderName;
    QString Message;
    QString CallStack;

    // One field a line, "Type         : …" to "Call Stack   : …", as the log keeps it.
    QString LogText() const;
};

namespace ExceptionDescription {

// The class name of the exception as written in the source, e.g. "ETamoProtException".
QString TypeName(const std::exception& error);
// The message as the user reads it.
QString Message(const std::exception& error);

// `stack` is where the exception was made; `faultFrame` the frame of `frames` that made it.
struct TOrigin {
    QList<TStackFrame> Frames;
    qsizetype FaultFrame = -1;
};
// Where `error` was made: the throw recorded for it, otherwise the stack the project's own exceptions
// carry from their construction (past the constructors of the exception classes), otherwise nothing.
TOrigin Origin(const std::exception& error);

TExceptionDescription Describe(const std::exception& error, const TExceptionSender& sender);
// A fatal signal: `faultAddress` is the instruction that was interrupted (0 when not known).
TExceptionDescription DescribeSignal(int signal, const TRawStack& stack, std::uintptr_t faultAddress);
QString SignalName(int signal);

}  // namespace ExceptionDescription
