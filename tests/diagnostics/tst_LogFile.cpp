/*
 * Checks the diagnostics log from outside: how command-line switches turn the log and the report
 * on, where the log file goes and what it is called, how entries are laid out, and how TLogFile
 * writes, trims, continues and masks what it keeps. Every test gets a fresh temporary folder in
 * init(), and user-scope settings point at a temporary home for the whole run, so writing the
 * service password setting never touches real settings. The tests compare TLogFile::Lines(), which
 * is in memory, with FileLines(), which is what has reached the disk, to tell buffered lines from
 * written ones.
 */
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "TamoSettings.h"
#include "unitDataFolder.h"
#include "unitDiagnosticsOptions.h"
#include "unitLogFile.h"
#include "unitLogMessages.h"
#include "unitLogSecrets.h"
#include "unitPasswordTools.h"

// Two categories: one under the program's own prefix and one outside it. programMessages shows
// that info is taken only from the first, warnings from both, and that only the first keeps its
// category name in the line.
Q_LOGGING_CATEGORY(lcTest, "tamo.test")
Q_LOGGING_CATEGORY(lcForeign, "qt.foreign")

using TSwitches = DiagnosticsOptions::TSwitches;

// Lines of the block that starts a log, and of the one that stops it.
constexpr int kStartLines = 10;
constexpr int kStopLines = 5;

namespace {

// Reads the file as UTF-8 text and splits it at '\n'. The empty last element left by a closing
// newline is dropped, so "a\nb\n" gives two lines. A file that cannot be opened gives an empty
// list.
QStringList FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Fixed facts, so startAndStopBlocks can compare the start block line by line.
TProgramFacts Facts() {
    TProgramFacts facts;
    facts.Path = QStringLiteral("/opt/tamo/TAMO-Setup");
    facts.Version = QStringLiteral("4.26.0.255");
    facts.Title = QStringLiteral("TAMO-Setup");
    facts.User = QStringLiteral("technician");
    facts.Computer = QStringLiteral("service-laptop");
    facts.System = QStringLiteral("Debian GNU/Linux 12");
    return facts;
}

// The file size limit makes every write beyond it fail, for root as well: a rewrite that dies halfway.
class TFileSizeLimit {
public:
    // Saves the current limit and SIGXFSZ handler, then ignores the signal. Without that, a write
    // past the limit would end the test process instead of failing with an error. Only the soft
    // limit is lowered; the hard limit is kept.
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the old handler comes back, so no write in between can raise
    // the signal.
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

}  // namespace

class TstLogFile : public QObject {
    Q_OBJECT
private slots:
    // Native user-scope QSettings point into m_home for the whole run.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
    }

    // Replacing the pointer destroys the previous test's folder and its files. Clearing the
    // service password setting means only secretsNeverLogged, which sets it, has a service secret
    // to mask.
    void init() {
        m_dirOwner = std::make_unique<QTemporaryDir>();
        QVERIFY(Dir().isValid());
        m_path = Dir().filePath(QStringLiteral("TAMO-Setup.log"));
        TamoSettings::WriteString(PasswordTools::kServicePasswordKeySetting, QString());
    }

    // The rows show the rules of EvaluateSwitches. Case does not matter, the whole argument must
    // match, other arguments are ignored, and for each switch the last of it and its /NO form
    // wins. For example, "/DEBUG", "/LOGFILE", "/nodebug" gives the log on and the report off.
    void switches_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("logFile");
        QTest::addColumn<bool>("report");
        QTest::newRow("none: both off") << QStringList{} << false << false;
        QTest::newRow("log") << QStringList{"/LOGFILE"} << true << false;
        QTest::newRow("log in lower case") << QStringList{"/logfile"} << true << false;
        QTest::newRow("report in mixed case") << QStringList{"/Debug"} << false << true;
        QTest::newRow("both, far down the line")
            << QStringList{"a", "b", "/I18N", "/DEBUG", "/LogFile"} << true << true;
        QTest::newRow("log then off") << QStringList{"/LOGFILE", "/nologfile"} << false << false;
        QTest::newRow("off then log") << QStringList{"/NOLOGFILE", "/logfile"} << true << false;
        QTest::newRow("report on, off, on") << QStringList{"/debug", "/NODEBUG", "/DeBuG"} << false << true;
        QTest::newRow("report off last") << QStringList{"/DEBUG", "/LOGFILE", "/nodebug"} << true << false;
        QTest::newRow("not the whole parameter")
            << QStringList{"/LOGFILES", "/DEBUG=1", "LOGFILE"} << false << false;
    }
    void switches() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, logFile);
        QFETCH(bool, report);
        const TSwitches switches = DiagnosticsOptions::EvaluateSwitches(arguments);
        QCOMPARE(switches.LogFile, logFile);
        QCOMPARE(switches.Report, report);
    }

    // The log name is the program's file name with only its last suffix replaced by ".log", or
    // with ".log" added when there is none, placed in the given folder. So "TAMO-Setup.4.26.exe"
    // gives "TAMO-Setup.4.26.log", and the program's own folder is dropped for both slash styles.
    void logFilePath_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("log");
        QTest::newRow("no extension") << "/opt/tamo/TAMO-Setup"
                                      << "/data/TAMO-Setup.log";
        QTest::newRow("exe") << "C:/Programme/TAMO/TAMO-Setup.exe"
                             << "/data/TAMO-Setup.log";
        QTest::newRow("dots in the name") << "/opt/tamo/TAMO-Setup.4.26.exe"
                                          << "/data/TAMO-Setup.4.26.log";
    }
    void logFilePath() {
        QFETCH(QString, program);
        QFETCH(QString, log);
        QCOMPARE(DiagnosticsOptions::LogFilePath("/data", program), log);
    }

    // An installed program may not write beside itself: the per-user folder takes over.
    void folderChoice() {
        const QString user = Dir().filePath("user/data");
        QCOMPARE(DiagnosticsOptions::ChooseFolder(Dir().path(), user), QDir::cleanPath(Dir().path()));
        QVERIFY(!QFileInfo::exists(user));
        QFile blocker(Dir().filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        for (const QString& program : {Dir().filePath("missing"), blocker.fileName()}) {
            QCOMPARE(DiagnosticsOptions::ChooseFolder(program, user), QDir::cleanPath(user));
            QVERIFY(QFileInfo(user).isDir());
        }
    }

    // Run as root, an installed program could write into its bin folder; its log goes to the user's.
    void installedProgramUsesUserFolder() {
        QVERIFY(QDir(Dir().path()).mkpath("usr/bin"));
        QVERIFY(QDir(Dir().path()).mkpath("usr/share/tamo-setup"));
        const QString program = Dir().filePath("usr/bin");
        const QString user = Dir().filePath("home/.local/share/TAMO-Setup");
        QCOMPARE(InstalledDataFolder(program), QDir::cleanPath(Dir().filePath("usr/share/tamo-setup")));
        QCOMPARE(DiagnosticsOptions::ChooseFolder(program, user), QDir::cleanPath(user));
        QCOMPARE(InstalledDataFolder(Dir().filePath("home")), QString());
    }

    // Continuation lines are indented by the stamp's length plus 9, so they line up under the
    // text. The level is padded to 7 characters and followed by "] ", as in "INFO   ] ". A CR LF
    // splits lines like a bare LF. Without a level, the first line is "# " plus the text, later
    // lines are indented by two spaces, and empty text still gives "# ".
    void entryFormat_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString stamp = "# 2024-02-29 07:08:09.010 [ ";
        const QString indent(stamp.size() + 9, ' ');
        QTest::newRow("info") << int(TLogLevel::Info) << "connected"
                              << QStringList{stamp + "INFO   ] connected"};
        QTest::newRow("error") << int(TLogLevel::Error) << "x" << QStringList{stamp + "ERROR  ] x"};
        QTest::newRow("except over lines") << int(TLogLevel::Except) << "Type : E\nUnit : U"
                                           << QStringList{stamp + "EXCEPT ] Type : E", indent + "Unit : U"};
        QTest::newRow("enter, CR LF")
            << int(TLogLevel::Enter) << "a\r\nb" << QStringList{stamp + "ENTER  ] a", indent + "b"};
        QTest::newRow("leave") << int(TLogLevel::Leave) << "Connect"
                               << QStringList{stamp + "LEAVE  ] Connect"};
        QTest::newRow("no level") << int(TLogLevel::None) << "START\nnext"
                                  << QStringList{"# START", "  next"};
        QTest::newRow("empty line without level") << int(TLogLevel::None) << "" << QStringList{"# "};
    }
    void entryFormat() {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // A fixed time keeps the stamp the same on every run; 10 milliseconds are written as
        // ".010".
        const QDateTime time(QDate(2024, 2, 29), QTime(7, 8, 9, 10));
        QCOMPARE(TLogFile::FormatEntry(time, TLogLevel(level), text), lines);
    }

    void startAndStopBlocks() {
        {
            TLogFile log(m_path);
            QVERIFY(log.Start(Facts()));
            QVERIFY(log.IsActive());
            // The start block is in the file at once.
            const QStringList started = FileLines(m_path);
            QCOMPARE(started.size(), kStartLines);
            QCOMPARE(started.at(0), "# " + TLogFile::Dashes());
            QVERIFY(started.at(1).startsWith("# START LOGGING : TAMO-Setup at "));
            QCOMPARE(started.at(3), "# PROCESS  : /opt/tamo/TAMO-Setup");
            QCOMPARE(started.at(4), "# VERSION  : 4.26.0.255");
            QCOMPARE(started.at(5), "# USER     : technician");
            QCOMPARE(started.at(6), "# COMPUTER : service-laptop");
            QCOMPARE(started.at(7), "# SYSTEM   : Debian GNU/Linux 12");
            QCOMPARE(started.at(9), "# ");
            QCOMPARE(TLogFile::Dashes().size(), 89);
        }
        // Going out of scope stops the log.
        const QStringList lines = FileLines(m_path);
        QCOMPARE(lines.size(), kStartLines + kStopLines);
        QCOMPARE(lines.at(kStartLines), "# ");
        QCOMPARE(lines.at(kStartLines + 1), "# " + TLogFile::Dashes());
        QVERIFY(lines.at(kStartLines + 2).startsWith("# STOP LOGGING at "));
    }

    // Written with kLinesPerWrite taken as 100. Entries 1 to 99 stay in memory; the 100th makes
    // the file receive all 100 at once.
    void writtenEveryHundredLines() {
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        const qsizetype startLines = FileLines(m_path).size();
        for (int i = 1; i < TLogFile::kLinesPerWrite; ++i)
            log.Add(TLogLevel::Info, QString("entry %1").arg(i));
        QCOMPARE(FileLines(m_path).size(), startLines);
        log.Add(TLogLevel::Info, "entry 100");
        QCOMPARE(FileLines(m_path).size(), startLines + TLogFile::kLinesPerWrite);
        QVERIFY(FileLines(m_path).constLast().endsWith("] entry 100"));
    }

    // An exception entry must survive a program that dies right after it.
    void exceptionEntryWrittenAtOnce() {
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        log.Add(TLogLevel::Info, "before");
        log.Add(TLogLevel::Except, "Type         : ETamoProtException\nMessage      : boom");
        const QStringList lines = FileLines(m_path);
        QVERIFY(lines.at(lines.size() - 3).endsWith("] before"));
        QVERIFY(lines.at(lines.size() - 2).contains("[ EXCEPT ] Type         : ETamoProtException"));
        QVERIFY(lines.constLast().endsWith("Message      : boom"));
        log.AddFinal(TLogLevel::Except, "final words");
        QVERIFY(FileLines(m_path).constLast().endsWith("] final words"));
    }

    // With 10 start lines, the rows make the total exactly kMaxLines, one over it (kMaxLines being
    // 5000, as the row name says), and far over it.
    void trimmedToNewest_data() {
        QTest::addColumn<int>("entries");
        QTest::newRow("exactly full") << TLogFile::kMaxLines - kStartLines;
        QTest::newRow("one more: 5001 lines") << TLogFile::kMaxLines - kStartLines + 1;
        QTest::newRow("far more") << 3 * TLogFile::kMaxLines;
    }
    // The in-memory list is already trimmed before Write. When one line is dropped, only the first
    // dash line goes. For 15000 entries the total is 15010, so 10010 lines are dropped: the 10
    // start lines and entries 1 to 10000, leaving entry 10001 first, which is 10010 - 10 + 1.
    void trimmedToNewest() {
        QFETCH(int, entries);
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        for (int i = 1; i <= entries; ++i) log.Add(TLogLevel::Info, QString("entry %1").arg(i));
        const int total = kStartLines + entries;
        QCOMPARE(log.Lines().size(), std::min(total, TLogFile::kMaxLines));
        QVERIFY(log.Write());
        const QStringList lines = FileLines(m_path);
        QCOMPARE(lines.size(), std::min(total, TLogFile::kMaxLines));
        QVERIFY(lines.constLast().endsWith(QString("] entry %1").arg(entries)));
        // The oldest lines went: the start block first, then the oldest entries.
        const int dropped = std::max(0, total - TLogFile::kMaxLines);
        if (dropped == 0)
            QCOMPARE(lines.constFirst(), "# " + TLogFile::Dashes());
        else if (dropped == 1)
            QVERIFY(lines.constFirst().startsWith("# START LOGGING : "));
        else
            QVERIFY2(lines.constFirst().endsWith(QString("] entry %1").arg(dropped - kStartLines + 1)),
                     qPrintable(lines.constFirst()));
    }

    // The second Start appends to the file rather than replacing it. Each run adds 10 + 1 + 5 = 16
    // lines, 32 in all, and the file still begins with the first run's dash line.
    void continuesAcrossRuns() {
        for (const char* run : {"first run", "second run"}) {
            TLogFile log(m_path);
            QVERIFY(log.Start(Facts()));
            log.Add(TLogLevel::Info, QString::fromLatin1(run));
            log.Stop();
            QVERIFY(!log.IsActive());
        }
        const QStringList lines = FileLines(m_path);
        QCOMPARE(lines.size(), 2 * (kStartLines + 1 + kStopLines));
        QCOMPARE(lines.filter("START LOGGING").size(), 2);
        QCOMPARE(lines.filter("STOP LOGGING").size(), 2);
        QVERIFY(lines.indexOf(QRegularExpression(".*first run$")) <
                lines.indexOf(QRegularExpression(".*second run$")));
        QVERIFY(lines.at(0).endsWith(TLogFile::Dashes()));
    }

    // An old file over the limit contributes only its newest lines.
    void longOldFileLoadsNewest() {
        QFile old(m_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 2 * TLogFile::kMaxLines + 7; ++i) old.write(QString("old %1\n").arg(i).toUtf8());
        old.write(QByteArray(3 * TLogFile::kMaxLoadedLineLength, 'x') + "\nlast old\n");
        old.close();
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        const QStringList lines = log.Lines();
        QCOMPARE(lines.size(), TLogFile::kMaxLines);
        QCOMPARE(lines.at(lines.size() - kStartLines - 1), "last old");
        QVERIFY(std::all_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.size() <= TLogFile::kMaxLoadedLineLength;
        }));
    }

    void startFailure_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file is a folder") << "folder";
        QTest::newRow("folder is a file") << "file";
    }
    // The rows either make the log path a folder or make its parent folder a plain file. Start
    // then reports failure, the log stays inactive, and a later Add keeps nothing, not even the
    // start block.
    void startFailure() {
        QFETCH(QString, kind);
        QString path = m_path;
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(m_path));
        } else {
            QFile blocker(Dir().filePath("blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            path = blocker.fileName() + "/TAMO-Setup.log";
        }
        TLogFile log(path);
        QVERIFY(!log.Start(Facts()));
        QVERIFY(!log.IsActive());
        log.Add(TLogLevel::Except, "nothing happens");
        QVERIFY(log.Lines().isEmpty());
        if (kind == "folder")
            QVERIFY(QDir(m_path).removeRecursively());
    }

    // Writing fails while the log runs: nothing is raised, the lines stay in memory, and a rewrite
    // that fails halfway leaves the file as it was.
    void writeFailureSwallowed() {
        // before holds the file as Start left it. The limit allows it to grow by only 16 bytes, so
        // the 300 entries and the exception entry cannot reach the disk. The file must stay byte
        // for byte as it was, while the lines stay in memory. The last check, which includes
        // hidden files, shows the log file is the only file left in the folder.
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        const QByteArray before = [&] {
            QFile file(m_path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());
        {
            const TFileSizeLimit limit(rlim_t(before.size()) + 16);
            for (int i = 0; i < 3 * TLogFile::kLinesPerWrite; ++i)
                log.Add(TLogLevel::Info, QString("entry %1 with some length to it").arg(i));
            log.Add(TLogLevel::Except, "an exception entry");
            QVERIFY(!log.Write());
        }
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(log.Lines().constLast().endsWith("] an exception entry"));
        // Once the file can be written again, nothing is lost.
        QVERIFY(log.Write());
        QVERIFY(FileLines(m_path).constLast().endsWith("] an exception entry"));
        QCOMPARE(QDir(Dir().path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TAMO-Setup.log"});
    }

    // Each row gives a text, the substrings that must appear nowhere in the written file, and a
    // masked form that must appear. Values after the request markers and password keywords become
    // ***. Key groups become asterisks of the same length. A keyword with no value after it is
    // left as it is, and the stored service secret is masked wherever it occurs.
    void secretsNeverLogged_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("forbidden");
        QTest::addColumn<QString>("kept");
        QTest::newRow("password check request")
            << "sent Z3=0=  815 and waited" << QStringList{"815"} << "Z3=***";
        QTest::newRow("password change request, lower case")
            << "line z4=4711" << QStringList{"4711"} << "z4=***";
        QTest::newRow("super password check")
            << "request Z3=1=51234\r\nanswer OK" << QStringList{"51234"} << "answer OK";
        QTest::newRow("configuration key")
            << "key 0A1B2C-3D4E5F-6A7B8C-9D0E1F shown" << QStringList{"0A1B2C", "3D4E5F", "6A7B8C", "9D0E1F"}
            << "******-******-******-****** shown";
        QTest::newRow("password keyword") << "Password: 1234, Super Password = 9876; response=0815"
                                          << QStringList{"1234", "9876", "0815"} << "Super Password = ***";
        QTest::newRow("message without a value stays")
            << "Password not accepted:\n\ttry again." << QStringList{} << "Password not accepted:";
        QTest::newRow("service secret")
            << "derived with s3cr3t-Service-Key!" << QStringList{"s3cr3t-Service-Key!"} << "derived with ***";
    }
    // Through every road into the log: a plain entry and a program message.
    void secretsNeverLogged() {
        // The same text goes in twice: once as an Except entry, and once as a warning routed from
        // Qt's message handling. So the first line of kept must be counted exactly twice. Stopping
        // the routing and the log before reading puts everything on disk.
        QFETCH(QString, text);
        QFETCH(QStringList, forbidden);
        QFETCH(QString, kept);
        TamoSettings::WriteString(PasswordTools::kServicePasswordKeySetting, "s3cr3t-Service-Key!");
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        log.Add(TLogLevel::Except, text);
        LogMessages::Route(&log);
        qCWarning(lcTest).noquote() << text;
        LogMessages::Stop();
        log.Stop();
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        for (const QString& secret : forbidden) QVERIFY2(!written.contains(secret), qPrintable(secret));
        QCOMPARE(written.count(kept.section('\n', 0, 0)), 2);
    }

    // With routing on, debug output is dropped, info is kept only from the own category, and
    // warnings and criticals both become ERROR. After LogMessages::Stop nothing more arrives.
    // mid(kStartLines) skips the start block, and Lines() is read because these four entries need
    // not be written yet.
    void programMessages() {
        TLogFile log(m_path);
        QVERIFY(log.Start(Facts()));
        LogMessages::Route(&log);
        qCDebug(lcTest) << "debug is not logged";
        qCInfo(lcTest) << "own info";
        qCWarning(lcTest) << "own warning";
        qCInfo(lcForeign) << "foreign info is not logged";
        qCWarning(lcForeign) << "foreign warning";
        qCritical("critical without category");
        LogMessages::Stop();
        qCWarning(lcTest) << "after routing";
        const QStringList lines = log.Lines().mid(kStartLines);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).endsWith("[ INFO   ] tamo.test: own info"));
        QVERIFY(lines.at(1).endsWith("[ ERROR  ] tamo.test: own warning"));
        QVERIFY(lines.at(2).endsWith("[ ERROR  ] foreign warning"));
        QVERIFY(lines.at(3).endsWith("[ ERROR  ] critical without category"));
    }

private:
    // Lives for the whole run, because the settings path points into it.
    QTemporaryDir m_home;
    // Valid only after init() has created the folder.
    QTemporaryDir& Dir() { return *m_dirOwner; }

    std::unique_ptr<QTemporaryDir> m_dirOwner;  // a fresh folder for every test
    QString m_path;
};

QTEST_GUILESS_MAIN(TstLogFile)
#include "tst_LogFile.moc"
