#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "unitCallStack.h"

// A program that dies by a signal writes the place and the stack of its death to the log first.
class TstCrashLog : public QObject {
    Q_OBJECT
private slots:
    void crashIsLogged_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("function");
        QTest::newRow("null pointer") << "segv"
                                      << "SIGSEGV"
                                      << "WriteThroughNullPointer";
        QTest::newRow("abort") << "abort"
                               << "SIGABRT"
                               << "AbortTheProgram";
    }
    void crashIsLogged() {
        QFETCH(QString, mode);
        QFETCH(QString, type);
        QFETCH(QString, function);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString logPath = dir.filePath("crash.log");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The sanitizer's report of the same fault is not what this test reads.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0:print_summary=0");
        program.setProcessEnvironment(environment);
        program.start(CRASH_LOGGER, {mode, logPath});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForFinished(kFinishMs));
        QVERIFY2(program.exitStatus() == QProcess::CrashExit || program.exitCode() != 0,
                 "the program did not die");

        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        QVERIFY(log.contains("] about to crash"));
        QVERIFY2(log.contains("[ EXCEPT ] Type         : " + type), qPrintable(log));
        QVERIFY(log.contains("Call Stack   : #0"));
        if (!CallStack::CanResolveNames()) {
            QVERIFY(log.contains("Function     : <Unknown>"));
            return;
        }
        QVERIFY2(log.contains("Function     : " + function), qPrintable(log));
        QVERIFY(log.contains("Unit         : crash_logger.cpp"));
        QVERIFY(log.contains(" in main "));
        QCOMPARE(log.count("[ EXCEPT ]"), 1);
    }

private:
    // Reading the debug information of a sanitized program takes a while on a busy machine.
    static constexpr int kFinishMs = 120000;
};

QTEST_GUILESS_MAIN(TstCrashLog)
#include "tst_CrashLog.moc"
