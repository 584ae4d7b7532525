// `diff FILE` of tamo-setup-cli against tamo-setup-sim processes: the unit is only read, and what the
// file changes is reported section by section, for a person and for a script.
#include <QJsonArray>
#include <QtTest>
#include <functional>

#include "CliFixture.h"

using namespace CliFixture;

namespace {

// The text of the first element `name` after `anchor`, replaced by what `change` makes of it.
bool ChangeAfter(QByteArray& text, const QByteArray& anchor, const QByteArray& name,
                 const std::function<QByteArray(const QByteArray&)>& change, int skip = 0) {
    qsizetype at = text.indexOf(anchor);
    const QByteArray open = "<" + name + ">";
    for (int i = 0; i <= skip && at >= 0; ++i) {
        at = text.indexOf(open, at);
        if (at >= 0 && i < skip)
            at += open.size();
    }
    if (at < 0)
        return false;
    at += open.size();
    const qsizetype end = text.indexOf("</" + name + ">", at);
    if (end < 0)
        return false;
    text.replace(at, end - at, change(text.mid(at, end - at)));
    return true;
}

}  // namespace

class TstCliDiff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_demoFile = m_dir.filePath(QStringLiteral("demo.xtm"));
        QVERIFY(m_demo.Start(SimOn(false, {"--firmware", "4.26", "--preset", "demo", "--log", m_log})));
        const TCliResult saved = RunCli(m_demo.Link(false) << "save" << m_demoFile);
        QVERIFY2(saved.ExitCode == 0, qPrintable(saved.Err));

        // Three changes: a row of the first tank table, the second terminal's reference temperature and
        // the second output box's time-out.
        QByteArray changed = ReadAll(m_demoFile);
        QVERIFY(ChangeAfter(
            changed, "<PROBE_TERMINAL_NO>1</PROBE_TERMINAL_NO>", "ROW",
            [](const QByteArray& row) {
                const QList<QByteArray> parts = row.split(';');
                return parts.value(0) + ";" + QByteArray::number(parts.value(1).trimmed().toLongLong() + 7);
            },
            2));
        QVERIFY(ChangeAfter(changed, "<PROBE_TERMINAL_NO>2</PROBE_TERMINAL_NO>", "REF_TEMPERATURE",
                            [](const QByteArray&) { return QByteArray("21.5"); }));
        QVERIFY(ChangeAfter(changed, "<OUTPUT_BOX>\n    <NUMBER>2</NUMBER>", "TIME_OUT",
                            [](const QByteArray& old) {
                                const int value = old.toInt();
                                return QByteArray::number(value < 200 ? value + 1 : value - 1);
                            }));
        m_changedFile = m_dir.filePath(QStringLiteral("changed.xtm"));
        QVERIFY(WriteAll(m_changedFile, changed));
    }

    // Over both kinds of link: exactly the three sections, and not one request that writes.
    void threeDifferences_data() {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("pty") << false;
        QTest::newRow("tcp") << true;
    }
    void threeDifferences() {
        QFETCH(bool, tcp);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("link.jsonl"));
        TSimProcess sim;
        QVERIFY(sim.Start(SimOn(tcp, {"--firmware", "4.26", "--preset", "demo", "--log", log})));
        const TCliResult result = RunCli(sim.Link(tcp) << "--json"
                                                       << "diff" << m_changedFile);
        QVERIFY2(result.ExitCode == 0, qPrintable(result.Err));
        const QJsonObject summary = JsonLine(result.Out);
        QCOMPARE(summary.value("command").toString(), QStringLiteral("diff"));
        QCOMPARE(summary.value("compared").toBool(), true);
        QStringList keys;
        for (const QJsonValue& section : summary.value("differing").toArray())
            keys << section.toObject().value("key").toString();
        QCOMPARE(keys, QStringList({"TANKTABLE 1", "TAMO_STICK 2", "OUTPUT_BOX 2"}));
        const QJsonObject terminal = summary.value("differing").toArray().at(1).toObject();
        const QJsonObject difference = terminal.value("differences").toArray().first().toObject();
        QCOMPARE(difference.value("path").toString(), QStringLiteral("REF_TEMPERATURE"));
        QCOMPARE(difference.value("file").toString(), QStringLiteral("21.5"));

        const QStringList received = ReceivedLines(log);
        QVERIFY(received.size() > 100);
        for (const QString& line : received) QVERIFY2(!line.contains(QLatin1Char('=')), qPrintable(line));
    }

    // The text a person reads, the same as the program's report; the unit against its own save
    // differs nowhere.
    void textReport() {
        const TCliResult changed = RunCli(m_demo.Link(false) << "diff" << m_changedFile);
        QVERIFY2(changed.ExitCode == 0, qPrintable(changed.Err));
        QVERIFY2(changed.Out.contains("3 of "), qPrintable(changed.Out));
        QVERIFY2(changed.Out.contains("REF_TEMPERATURE: unit "), qPrintable(changed.Out));
        QVERIFY2(changed.Out.contains(", file 21.5"), qPrintable(changed.Out));
        const TCliResult same = RunCli(m_demo.Link(false) << "diff" << m_demoFile);
        QVERIFY2(same.ExitCode == 0, qPrintable(same.Err));
        QVERIFY2(same.Out.contains("hold the same configuration"), qPrintable(same.Out));
    }

    // A file the load would refuse ends before the unit is read; a link that drops is a lost link.
    void failures() {
        const QString notes = m_dir.filePath(QStringLiteral("notes.xtm"));
        QVERIFY(WriteAll(notes, "<NOTES/>\n"));
        const TCliResult refused = RunCli(m_demo.Link(false) << "diff" << notes);
        QCOMPARE(refused.ExitCode, 1);
        QVERIFY(!refused.Err.trimmed().isEmpty());

        TSimProcess dropping;
        QVERIFY(dropping.Start(SimOn(true, {"--firmware", "4.26", "--close-after", "60"})));
        const TCliResult lost = RunCli(dropping.Link(true) << "--json"
                                                           << "diff" << m_demoFile);
        QCOMPARE(lost.ExitCode, 3);
        QCOMPARE(JsonLine(lost.Out).value("compared").toBool(true), false);
    }

private:
    QTemporaryDir m_dir;
    QString m_log = m_dir.filePath(QStringLiteral("demo.jsonl"));
    TSimProcess m_demo;
    QString m_demoFile;
    QString m_changedFile;
};

QTEST_MAIN(TstCliDiff)
#include "tst_CliDiff.moc"
