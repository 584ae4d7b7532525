#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// tamo-setup-sim and tamo-setup-cli as separate processes, each in a scratch home whose settings
// folder must stay empty, with English messages.
namespace CliFixture {

inline const QString kCli = QStringLiteral(TAMO_CLI_EXECUTABLE);
inline const QString kSim = QStringLiteral(TAMO_SIM_EXECUTABLE);

inline QProcessEnvironment Environment(const QString& home, const QString& language = QStringLiteral("C")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("LC_ALL"), language);
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

// A running tamo-setup-sim; the first line of its standard output is where the unit is.
struct TSimProcess {
    QProcess process;
    QString address;

    bool Start(const QStringList& arguments) {
        process.setProcessEnvironment(Environment(m_home.path()));
        // Started through a link of another name: on a machine shared by several test runs, one that
        // ends its stray simulators by name must not take this test's unit away in mid-command.
        const QString program = m_home.filePath(QStringLiteral("unit-under-test"));
        if (!QFile::link(kSim, program))
            return false;
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!process.canReadLine() && process.state() == QProcess::Running && clock.elapsed() < 30000)
            process.waitForReadyRead(100);
        address = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !address.isEmpty();
    }
    // The link options of the tool for this unit.
    QStringList Link(bool tcp) const {
        return {tcp ? QStringLiteral("--tcp") : QStringLiteral("--serial"), address};
    }
    ~TSimProcess() {
        process.kill();
        process.waitForFinished(5000);
    }

private:
    QTemporaryDir m_home;
};

struct TCliResult {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// Runs the tool to its end with `home` as its home folder.
inline TCliResult RunCliIn(const QString& home, const QStringList& arguments,
                           const QString& language = QStringLiteral("C"), int timeoutMs = 120000) {
    QProcess process;
    process.setProcessEnvironment(Environment(home, language));
    process.start(kCli, arguments);
    TCliResult result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.Err = QStringLiteral("did not end: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    result.ExitCode = process.exitCode();
    result.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Runs the tool to its end in a scratch home, checking that nothing appeared in its settings folder.
inline TCliResult RunCli(const QStringList& arguments, const QString& language = QStringLiteral("C"),
                         int timeoutMs = 120000) {
    QTemporaryDir home;
    TCliResult result = RunCliIn(home.path(), arguments, language, timeoutMs);
    if (result.ExitCode < 0)
        return result;
    const QStringList left =
        QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!left.isEmpty()) {
        result.ExitCode = -2;
        result.Err += QStringLiteral("\nleft in the home folder: ") + left.join(QLatin1Char(' '));
    }
    return result;
}

inline QJsonObject JsonLine(const QString& out, int line = 0) {
    return QJsonDocument::fromJson(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(line).toUtf8())
        .object();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The request lines the unit received, from its JSON-lines log.
inline QStringList ReceivedLines(const QString& logPath) {
    QStringList lines;
    for (const QByteArray& entry : ReadAll(logPath).split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(entry).object();
        if (object.value(QStringLiteral("dir")).toString() == QLatin1String("in"))
            lines << object.value(QStringLiteral("line")).toString();
    }
    return lines;
}

// The unit on a pseudo-terminal or on a free TCP port of 127.0.0.1, with more options.
inline QStringList SimOn(bool tcp, const QStringList& more) {
    return (tcp ? QStringList{"--tcp", "0"} : QStringList{"--pty"}) + more;
}

}  // namespace CliFixture
