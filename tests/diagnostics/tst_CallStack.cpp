/*
 * Tests the call-stack reader and the exception description built where an exception is caught. It
 * covers resolving a captured stack to function, class, file and line, and placing a throw for the
 * project's own exceptions and for standard ones. It also covers the stack a copied exception
 * carries, splitting demangled names into class and method, and the layout of the log text. Each
 * throwing function writes the line of its throw into g_throwLine just before throwing, and the
 * tests compare that line with what the stack reports. Throw recording is switched per row and
 * turned off again in cleanup. In builds that cannot read debug information or see throws, the
 * tests skip or expect the unknown marker.
 */
#include <QtTest>
#include <stdexcept>
#include <vector>

#include "TamoServiceprotoDefinitions.h"
#include "unitCallStack.h"
#include "unitExceptionDescription.h"
#include "unitThrowSites.h"

// The functions the stacks must name stand outside any namespace and are never inlined, so their names
// and lines are known exactly. Each notes the line of its throw.
namespace {
// The line of the last throw or capture. Each function stores __LINE__ + 1, so its throw or
// capture must stay on the line right after that assignment.
int g_throwLine = 0;
}

// Not inlined, so frame 0 is CaptureHere itself and frame 1 is the test that called it.
__attribute__((noinline)) TRawStack CaptureHere() {
    g_throwLine = __LINE__ + 1;
    return CaptureRawStack();
}

__attribute__((noinline)) void ThrowOwnException(const QString& message) {
    g_throwLine = __LINE__ + 1;
    throw ETamoProtException(message);
}

__attribute__((noinline)) void ThrowWriteBeforeAnswer() {
    g_throwLine = __LINE__ + 1;
    throw EWriteBeforeAnswerException();
}

__attribute__((noinline)) void ThrowStandardException(const QString& message) {
    g_throwLine = __LINE__ + 1;
    throw std::runtime_error(message.toStdString());
}

__attribute__((noinline)) int ThrowFromLibrary(const std::vector<int>& values) {
    g_throwLine = __LINE__ + 1;
    // With two values the index is 5, so at() throws std::out_of_range from inside the standard
    // library, not from this file.
    return values.at(values.size() + 3);
}

class TPoller {
public:
    // A member function, so its frame carries the class name TPoller for the description to
    // report.
    __attribute__((noinline)) void PollTerminal(int terminal) const {
        g_throwLine = __LINE__ + 1;
        throw Exception(QStringLiteral("terminal %1 failed").arg(terminal));
    }
};

namespace {

// Runs `thrower`, catches what it throws as a std::exception and describes it there, where the event
// loop would.
template <typename F>
TExceptionDescription CatchAndDescribe(F thrower) {
    // Describe runs inside the catch, while the exception is still being handled, and takes the
    // sender's class and name as an event loop handler would give them. A thrower that returns
    // normally yields an empty description.
    try {
        thrower();
    } catch (const std::exception& error) {
        return ExceptionDescription::Describe(error, {QStringLiteral("QTimer"), QStringLiteral("tmrPoll")});
    }
    return {};
}

}  // namespace

class TstCallStack : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ThrowSites::SetRecording(false); }

    void rawStackNamesTheCaller() {
        // Without a debug information reader no names or lines can be resolved, so there is
        // nothing to compare.
        if (!CallStack::CanResolveNames())
            QSKIP("this build has no debug information reader");
        const QList<TStackFrame> frames = CallStack::Resolve(CaptureHere());
        QVERIFY(frames.size() >= 2);
        QCOMPARE(frames.at(0).MethodName(), "CaptureHere");
        QCOMPARE(frames.at(0).Unit(), "tst_CallStack.cpp");
        QCOMPARE(frames.at(0).Line, g_throwLine);
        // The caller is the test slot itself, a member function, so the frame names both method
        // and class.
        QCOMPARE(frames.at(1).MethodName(), "rawStackNamesTheCaller");
        QCOMPARE(frames.at(1).ClassName(), "TstCallStack");
        QVERIFY(CallStack::Format(frames).startsWith("#0  0x"));
        // The first line of the formatted stack names the function with its parentheses, then the
        // file and throw line after "at".
        QVERIFY(CallStack::Format(frames)
                    .section('\n', 0, 0)
                    .contains(QString("CaptureHere() at tst_CallStack.cpp:%1").arg(g_throwLine)));
    }

    void faultPlace_data() {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<int>("thrower");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("message");
        // Whether throws are seen depends on the build, and it decides what the standard exception
        // row may expect.
        const bool seen = ThrowSites::Available();
        // Each case runs twice, with recording off and on.
        for (bool recording : {false, true}) {
            const char* mode = recording ? "recorded: " : "not recorded: ";
            // The project's exceptions carry their stack either way; others only where throws are seen.
            QTest::addRow("%sown exception", mode) << recording << 0 << "ETamoProtException"
                                                   << ""
                                                   << "ThrowOwnException"
                                                   << "Illegal Parameter - TankNum";
            QTest::addRow("%sown exception without arguments", mode)
                << recording << 1 << "EWriteBeforeAnswerException"
                << ""
                << "ThrowWriteBeforeAnswer"
                << "Write before Answer Exception";
            QTest::addRow("%sin a member function", mode) << recording << 2 << "Exception"
                                                          << "TPoller"
                                                          << "PollTerminal"
                                                          << "terminal 7 failed";
            // A std::runtime_error is placed only when recording is on and the build sees throws.
            // Otherwise the row expects the unknown marker.
            QTest::addRow("%sstandard exception", mode)
                << recording << 3 << "std::runtime_error"
                << "" << (recording && seen ? "ThrowStandardException" : "<Unknown>") << "port gone";
        }
    }
    void faultPlace() {
        QFETCH(bool, recording);
        QFETCH(int, thrower);
        QFETCH(QString, type);
        QFETCH(QString, className);
        QFETCH(QString, function);
        QFETCH(QString, message);
        // Recording must be switched before the throw, because the throw site is noted when the
        // throw happens.
        ThrowSites::SetRecording(recording);
        const TExceptionDescription description = CatchAndDescribe([&] {
            switch (thrower) {
                case 0:
                    ThrowOwnException(message);
                    break;
                case 1:
                    ThrowWriteBeforeAnswer();
                    break;
                case 2:
                    // The message is fixed inside PollTerminal, and with terminal 7 it matches the
                    // row's "terminal 7 failed".
                    TPoller().PollTerminal(7);
                    break;
                default:
                    ThrowStandardException(message);
            }
        });
        QCOMPARE(description.Type, type);
        QCOMPARE(description.Message, message);
        QCOMPARE(description.SenderClass, "QTimer");
        QCOMPARE(description.SenderName, "tmrPoll");
        // When names cannot be resolved, or the place is unknown, only Function and Unit are
        // checked, both as the unknown marker.
        if (!CallStack::CanResolveNames() || function == TExceptionDescription::kUnknown) {
            QCOMPARE(description.Function, TExceptionDescription::kUnknown);
            QCOMPARE(description.Unit, TExceptionDescription::kUnknown);
            return;
        }
        QCOMPARE(description.Function, function);
        // The free functions have no class, so an empty class column expects the unknown marker.
        QCOMPARE(description.Class, className.isEmpty() ? TExceptionDescription::kUnknown : className);
        QCOMPARE(description.Unit, "tst_CallStack.cpp");
        // Line is text, so the expected number is turned into a string before comparing.
        QCOMPARE(description.Line, QString::number(g_throwLine));
        QVERIFY(description.Address.startsWith("0x"));
        // The stack starts at the throw and goes on through the test that called it.
        QVERIFY(description.CallStack.section('\n', 0, 0).contains(function));
        QVERIFY(description.CallStack.contains("TstCallStack::faultPlace()"));
        // The stack begins at the throw. The frames of the capturing code are cut off, so the
        // first line names the throwing function.
        QVERIFY(!description.CallStack.contains("CaptureRawStack"));
    }

    // Thrown inside the standard library: the place is the library's, the stack still leads to the caller.
    void throwInsideLibrary() {
        // This test needs both seen throws and resolved names, so it skips unless the build has
        // both.
        if (!ThrowSites::Available() || !CallStack::CanResolveNames())
            QSKIP("throws are not seen or not named in this build");
        ThrowSites::SetRecording(true);
        const TExceptionDescription description = CatchAndDescribe([] { ThrowFromLibrary({1, 2}); });
        QCOMPARE(description.Type, "std::out_of_range");
        // The place is the first frame outside the runtime library, in the program's own code.
        QVERIFY(description.Unit != TExceptionDescription::kUnknown);
        QVERIFY(description.Function != TExceptionDescription::kUnknown);
        QVERIFY2(description.CallStack.contains("ThrowFromLibrary"), qPrintable(description.CallStack));
        // The stack still holds the line in ThrowFromLibrary where at() is called.
        QVERIFY(description.CallStack.contains(QString("tst_CallStack.cpp:%1").arg(g_throwLine)));
    }

    // A copy made while handling keeps the stack of the original's making.
    void copiesKeepTheirOrigin() {
        try {
            ThrowOwnException("original");
        } catch (const Exception& error) {
            // The copy is made inside the catch, yet it must carry the stack captured when the
            // original was built.
            const Exception copy = error;
            QCOMPARE(copy.Origin().Count, error.Origin().Count);
            // Only the first Count frames are in use, so only those are compared.
            QVERIFY(std::equal(copy.Origin().Frames.begin(),
                               copy.Origin().Frames.begin() + copy.Origin().Count,
                               error.Origin().Frames.begin()));
            // An empty origin is accepted only where names cannot be resolved.
            QVERIFY(!copy.Origin().IsEmpty() || !CallStack::CanResolveNames());
        }
    }

    void names_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("method");
        // The class is the qualified part before the method name. Parentheses of parameter lists,
        // nested lambdas and angle brackets of template arguments are not split.
        QTest::newRow("free function") << "ThrowIt(int)"
                                       << ""
                                       << "ThrowIt";
        QTest::newRow("member, const") << "TfrmX::Poll(int, QString const&) const"
                                       << "TfrmX"
                                       << "Poll";
        QTest::newRow("nested and anonymous") << "(anonymous namespace)::TPage::Step()"
                                              << "(anonymous namespace)::TPage"
                                              << "Step";
        // The "::" inside the template arguments does not split the name, so the whole vector type
        // is the class and "at" is the method.
        QTest::newRow("template arguments") << "std::vector<int, std::allocator<int> >::at(unsigned long)"
                                            << "std::vector<int, std::allocator<int> >"
                                            << "at";
        QTest::newRow("lambda") << "TfrmX::TfrmX(QWidget*)::{lambda()#1}::operator()() const"
                                << "TfrmX::TfrmX(QWidget*)::{lambda()#1}"
                                << "operator()";
        // The "<" of an operator name is taken as part of the method, not as the start of template
        // arguments.
        QTest::newRow("operator<") << "TValue::operator<(TValue const&) const"
                                   << "TValue"
                                   << "operator<";
        // The parentheses of the function-pointer parameter do not end the name early.
        QTest::newRow("function pointer parameter") << "Run(void (*)(int))"
                                                    << ""
                                                    << "Run";
        // A name with no parameter list is split at its last "::" all the same.
        QTest::newRow("no parameters known") << "TfrmX::Poll"
                                             << "TfrmX"
                                             << "Poll";
    }
    void names() {
        QFETCH(QString, function);
        QFETCH(QString, className);
        QFETCH(QString, method);
        TStackFrame frame;
        frame.Function = function;
        QCOMPARE(frame.ClassName(), className);
        QCOMPARE(frame.MethodName(), method);
    }

    // The ten fields, one a line, values of several lines kept under their first line.
    void logText() {
        // Labels are padded to 13 characters and followed by ": ", so values start at column 15.
        // Further lines of a value are indented by 15 spaces to sit under the first.
        TExceptionDescription description;
        description.Type = "E";
        description.Unit = "U.cpp";
        description.Line = "12";
        description.Class = "C";
        description.Function = "F";
        description.Address = "0x1";
        description.SenderClass = "QTimer";
        description.SenderName = "tmr";
        description.Message = "M";
        description.CallStack = "#0 a\n#1 b";
        QCOMPARE(description.LogText().split('\n'),
                 (QStringList{"Type         : E", "Unit         : U.cpp", "Line         : 12",
                              "Class        : C", "Function     : F", "Address      : 0x1",
                              "Sender Class : QTimer", "Sender Name  : tmr", "Message      : M",
                              "Call Stack   : #0 a", "               #1 b"}));
    }
};

QTEST_GUILESS_MAIN(TstCallStack)
#include "tst_CallStack.moc"
