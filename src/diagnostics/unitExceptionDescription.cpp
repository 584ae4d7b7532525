/*
 * Builds the description that the log and the report show, for a C++ exception or for a fatal
 * signal. The type name is demangled where the C++ ABI header exists. The message comes from the
 * project's Exception class or from what(), with user secrets masked. The fault's place comes from
 * a recorded stack: the exception's throw site, else an Exception's stored origin, else the signal
 * handler's capture. FillPlace turns the chosen frame into unit, line, class, function and
 * address, and LogText lays the fields out as labelled lines.
 */
#include "unitExceptionDescription.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>

#include <cstdlib>
#define TAMO_HAVE_DEMANGLER 1
#endif

#include "TamoServiceprotoDefinitions.h"
#include "unitLogSecrets.h"
#include "unitThrowSites.h"

namespace ExceptionDescription {

namespace {

bool IsExceptionClassName(const QString& name) {
    // Only the last scope part counts: "ns::EFoo" passes through "EFoo", while "Ex" fails on its
    // lowercase second letter and a lone "E" fails on length.
    const QString last = name.section(QStringLiteral("::"), -1);
    return last == QStringLiteral("Exception") ||
           (last.size() > 1 && last.at(0) == QLatin1Char('E') && last.at(1).isUpper());
}

// "ETamoProtException::ETamoProtException(QString)", also an inherited "ETamoProtException::Exception":
// the project's exception classes are Exception and the classes named E followed by a capital.
bool IsExceptionConstructor(const TStackFrame& frame) {
    if (!IsExceptionClassName(frame.MethodName()))
        return false;
    // With an inlined function the class is empty, so the method name alone decides.
    return !frame.Inlined.isEmpty() || IsExceptionClassName(frame.ClassName());
}

// Frames of the C and C++ runtimes and of the sanitizers: a fault inside them is reported where the
// program called them.
bool IsRuntimeFrame(const TStackFrame& frame) {
    static const QRegularExpression runtime(
        QStringLiteral("^(libc|libstdc\\+\\+|libgcc_s|libasan|libubsan|ld-linux.*|libpthread)\\.so"));
    return runtime.match(QFileInfo(frame.Module).fileName()).hasMatch();
}

QString OrUnknown(const QString& text) {
    return text.isEmpty() ? TExceptionDescription::kUnknown : text;
}

void FillPlace(TExceptionDescription& description, const TOrigin& origin, const QStringList& secrets) {
    // Every field starts as kUnknown, so an empty stack or an out-of-range fault index still
    // leaves a complete description.
    description.Unit = description.Line = description.Class = description.Function = description.Address =
        TExceptionDescription::kUnknown;
    description.CallStack = TExceptionDescription::kUnknown;
    if (origin.Frames.isEmpty())
        return;
    // The stack text is masked with the same secrets as the message.
    description.CallStack = LogSecrets::Mask(CallStack::Format(origin.Frames), secrets);
    if (origin.FaultFrame < 0 || origin.FaultFrame >= origin.Frames.size())
        return;
    const TStackFrame& fault = origin.Frames.at(origin.FaultFrame);
    description.Unit = OrUnknown(fault.Unit());
    description.Line = fault.Line > 0 ? QString::number(fault.Line) : TExceptionDescription::kUnknown;
    description.Class = OrUnknown(fault.ClassName());
    description.Function = OrUnknown(fault.MethodName());
    description.Address =
        QStringLiteral("0x%1").arg(quint64(fault.Address), int(sizeof(void*) * 2), 16, QLatin1Char('0'));
}

}  // namespace

QString TypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
#ifdef TAMO_HAVE_DEMANGLER
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free releases it on success and on
    // failure alike; freeing null does nothing.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        const QString name = QString::fromUtf8(readable);
        std::free(readable);
        return name;
    }
    std::free(readable);
#endif
    // Without the demangler, or when demangling fails, the implementation's raw type name is
    // returned.
    return QString::fromUtf8(mangled);
}

QString Message(const std::exception& error) {
    // An Exception's own Message is preferred; for any other exception, what() is read as UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

TOrigin Origin(const std::exception& error) {
    TOrigin origin;
    // A recorded throw site takes precedence over the origin stored in an Exception.
    if (const std::optional<TRawStack> thrown = ThrowSites::Find(error)) {
        origin.Frames = CallStack::Resolve(*thrown);
        // Thrown inside the C++ runtime (std::vector::at): the place is where the program called it.
        qsizetype fault = 0;
        while (fault + 1 < origin.Frames.size() && IsRuntimeFrame(origin.Frames.at(fault))) ++fault;
        origin.FaultFrame = origin.Frames.isEmpty() ? -1 : fault;
        return origin;
    }
    const auto* own = dynamic_cast<const Exception*>(&error);
    // With neither a throw site nor a stored origin, Frames stays empty, and FillPlace reports
    // every place field as unknown.
    if (!own || own->Origin().IsEmpty())
        return origin;
    origin.Frames = CallStack::Resolve(own->Origin());
    qsizetype fault = 0;
    while (fault + 1 < origin.Frames.size() && IsExceptionConstructor(origin.Frames.at(fault))) ++fault;
    // The exception's own frames are of no interest in the stack either.
    origin.Frames.remove(0, fault);
    // After the removal, the fault is the first remaining frame; runtime frames are not skipped on
    // this path.
    origin.FaultFrame = 0;
    return origin;
}

TExceptionDescription Describe(const std::exception& error, const TExceptionSender& sender) {
    const QStringList secrets = LogSecrets::UserSecrets();
    TExceptionDescription description;
    description.Type = TypeName(error);
    description.Message = LogSecrets::Mask(Message(error), secrets);
    // An empty sender reads kNotAvailable, which is kept apart from kUnknown, the value used for
    // the place fields.
    description.SenderClass =
        sender.ClassName.isEmpty() ? TExceptionDescription::kNotAvailable : sender.ClassName;
    description.SenderName = sender.Name.isEmpty() ? TExceptionDescription::kNotAvailable : sender.Name;
    FillPlace(description, Origin(error), secrets);
    return description;
}

QString SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return QStringLiteral("SIGSEGV");
        case SIGABRT:
            return QStringLiteral("SIGABRT");
        case SIGFPE:
            return QStringLiteral("SIGFPE");
        case SIGILL:
            return QStringLiteral("SIGILL");
#ifdef SIGBUS
        case SIGBUS:
            return QStringLiteral("SIGBUS");
#endif
        default:
            break;
    }
    // A signal without a case here is named by its number, for example "Signal 7".
    return QStringLiteral("Signal %1").arg(signal);
}

TExceptionDescription DescribeSignal(int signal, const TRawStack& stack, std::uintptr_t faultAddress) {
    TExceptionDescription description;
    description.Type = SignalName(signal);
    description.Message = QStringLiteral("The program received the signal %1 (%2) and ends.")
                              .arg(SignalName(signal))
                              .arg(signal);
    description.SenderClass = description.SenderName = TExceptionDescription::kNotAvailable;
    TOrigin origin;
    origin.Frames = CallStack::Resolve(stack);
    // The frames of the signal handler come first; the interrupted instruction follows them.
    qsizetype fault = 0;
    // Searches for the frame of the interrupted instruction. If none matches, or the address is 0,
    // fault stays 0 and the handler's own frames remain in the stack.
    for (qsizetype i = 0; i < origin.Frames.size(); ++i) {
        if (faultAddress != 0 && origin.Frames.at(i).Address == faultAddress) {
            fault = i;
            break;
        }
    }
    origin.Frames.remove(0, fault);
    qsizetype place = 0;
    while (place + 1 < origin.Frames.size() && IsRuntimeFrame(origin.Frames.at(place))) ++place;
    origin.FaultFrame = origin.Frames.isEmpty() ? -1 : place;
    FillPlace(description, origin, LogSecrets::UserSecrets());
    return description;
}

}  // namespace ExceptionDescription

QString TExceptionDescription::LogText() const {
    const std::pair<const char*, const QString*> fields[] = {
        {"Type         : ", &Type},        {"Unit         : ", &Unit},       {"Line         : ", &Line},
        {"Class        : ", &Class},       {"Function     : ", &Function},   {"Address      : ", &Address},
        {"Sender Class : ", &SenderClass}, {"Sender Name  : ", &SenderName}, {"Message      : ", &Message},
        {"Call Stack   : ", &CallStack},
    };
    QStringList lines;
    for (const auto& [name, value] : fields) {
        const QString label = QLatin1String(name);
        // A value over several lines keeps its lines under the first one.
        QString text = *value;
        // Continuation lines are indented by the label's width of 15 characters, so a second
        // message line starts under the first.
        text.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(label.size(), QLatin1Char(' ')));
        lines << label + text;
    }
    return lines.join(QLatin1Char('\n'));
}
