#pragma once

#include <QList>
#include <QtTest>
#include <functional>

#include "ManualTimer.h"
#include "ScriptedPort.h"
#include "unitTamoServiceProtokoll.h"

// Opens the image and the request context to tests, as the simulated unit sees them.
class TProtocolProbe : public TTamoServiceProtokoll {
public:
    using TTamoServiceProtokoll::Image;
    using TTamoServiceProtokoll::KindTable;
    using TTamoServiceProtokoll::ReqTank;

    void SetSoftwareVersion(double version) { Image().SoftwareVersion = version; }
};

// A protocol object on an in-memory port with a hand-stepped answer timer, counting its outcomes.
// Tests that need more of the engine's inside pass their own probe class.
template <typename TEngine = TProtocolProbe>
struct TBasicProtocolFixture {
    TScriptedPort port;
    TEngine engine;
    TManualTimer* timer = nullptr;
    int done = 0;
    int failed = 0;
    int repeats = 0;

    TBasicProtocolFixture() {
        engine.SetPort(&port);
        timer = InstallManualTimer(engine);
        engine.OnRequestDone = [this](QObject*) { ++done; };
        engine.OnRequestFailed = [this](QObject*) { ++failed; };
        engine.OnRequestRepeat = [this](QObject*) { ++repeats; };
    }

    // The far side answers the line just written.
    void Answer(const QByteArray& line) { port.Receive(line + "\r\n"); }
    // Every line written so far, without its CR LF.
    QList<QByteArray> Lines() const {
        QList<QByteArray> out;
        for (QByteArray l : port.Written) {
            l.chop(2);
            out << l;
        }
        return out;
    }
    QByteArray LastLine() const { return Lines().isEmpty() ? QByteArray() : Lines().last(); }
    void ClearLines() { port.Written.clear(); }
    // Answers the same line until the engine gives up (or succeeds).
    void AnswerUntilIdle(const QByteArray& line) {
        for (int i = 0; i < TTermCharProtokoll::kDefaultTries * 2 && !engine.IsIdle(); ++i) Answer(line);
    }
};

using TProtocolFixture = TBasicProtocolFixture<>;

// The message of the exception a call raises, or an empty text when it raises none.
template <typename Call>
QString RaisedMessage(Call&& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// One read operation: what it sends, a sound answer and what lands in the image, and one answer of the
// wrong prefix (102) and one of the wrong layout (103).
struct TReadCase {
    const char* Name;
    std::function<void(TProtocolProbe&)> Call;
    QByteArray Sent;
    QByteArray Answer;
    std::function<QVariant(const TProtocolProbe&)> Value;
    QVariant Expected;
    QByteArray WrongPrefix;
    QByteArray WrongLayout;
    double Version = 0.0;
};

// One write: the write line, the read-back line, a confirming and a differing read-back answer.
struct TWriteCase {
    const char* Name;
    std::function<void(TProtocolProbe&)> Call;
    QByteArray Sent;
    QByteArray ReadBackLine;
    QByteArray Confirm;
    QByteArray Mismatch;
    double Version = 0.0;
};

// One argument check: the call and the exact message it raises before anything is sent.
struct TArgumentCase {
    const char* Name;
    std::function<void(TProtocolProbe&)> Call;
    QString Message;
    double Version = 0.0;
};

// Table-driven checks shared by the command group tests.
namespace ProtocolCases {

// One test row per entry of a case table, fetched again by its index.
template <typename Row>
void AddRows(const std::vector<Row>& rows) {
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].Name) << int(i);
}

template <typename Row, typename Check>
void RunRow(const std::vector<Row>& rows, Check check) {
    QFETCH(int, row);
    check(rows[size_t(row)]);
}

// The read sends its line and stores the answered value; a later bad answer leaves that value alone.
inline void CheckRead(const TReadCase& c) {
    {
        TProtocolFixture f;
        f.engine.SetSoftwareVersion(c.Version);
        c.Call(f.engine);
        QCOMPARE(f.Lines(), QList<QByteArray>{c.Sent});
        f.Answer(c.Answer);
        QCOMPARE(f.engine.LastError(), 0);
        QCOMPARE(f.done, 1);
        QCOMPARE(c.Value(f.engine), c.Expected);

        const struct {
            QByteArray answer;
            int code;
        } bad[] = {{c.WrongPrefix, ResultCode::InvalidHeader}, {c.WrongLayout, ResultCode::InvalidData}};
        for (const auto& b : bad) {
            if (b.answer.isEmpty())
                continue;
            f.done = f.failed = 0;
            c.Call(f.engine);
            f.AnswerUntilIdle(b.answer);
            QVERIFY2(f.failed == 1, b.answer.constData());
            QCOMPARE(f.engine.LastError(), b.code);
            QCOMPARE(c.Value(f.engine), c.Expected);
        }
    }
}

// The write sends its line, reads back, and completes on a confirming answer; a differing read-back
// three times over ends in 105.
inline void CheckWrite(const TWriteCase& c) {
    {
        TProtocolFixture f;
        f.engine.SetSoftwareVersion(c.Version);
        c.Call(f.engine);
        QCOMPARE(f.Lines(), QList<QByteArray>{c.Sent});
        f.Answer("OK");
        QCOMPARE(f.Lines(), (QList<QByteArray>{c.Sent, c.ReadBackLine}));
        f.Answer(c.Confirm);
        QCOMPARE(f.engine.LastError(), 0);
        QCOMPARE(f.done, 1);
        QVERIFY(f.engine.IsIdle());
    }
    if (c.Mismatch.isEmpty())
        return;
    TProtocolFixture f;
    f.engine.SetSoftwareVersion(c.Version);
    c.Call(f.engine);
    for (int i = 0; i < TTermCharProtokoll::kDefaultTries; ++i) {
        f.Answer("OK");
        f.Answer(c.Mismatch);
    }
    QCOMPARE(f.failed, 1);
    QCOMPARE(f.engine.LastError(), ResultCode::IncorrectConfirmation);
    QCOMPARE(f.Lines().size(), 2 * TTermCharProtokoll::kDefaultTries);
}

inline void CheckArgument(const TArgumentCase& c) {
    TProtocolFixture f;
    f.engine.SetSoftwareVersion(c.Version);
    QCOMPARE(RaisedMessage([&] { c.Call(f.engine); }), c.Message);
    QVERIFY(f.port.Written.isEmpty());
    QVERIFY(f.engine.IsIdle());
    QCOMPARE(f.failed, 0);
}

}  // namespace ProtocolCases
