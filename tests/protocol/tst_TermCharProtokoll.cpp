/*
 * Tests the line transport TTermCharProtokoll against a scripted port and a manual timer. A sent
 * line waits for one answer ending in CR LF, which may arrive in several chunks. On timeout the
 * line is repeated, with a single timeout report once the tries run out. Fixture wires the port,
 * swaps in the manual timer and counts the lines, repeats and timeouts the transport reports
 * through its callbacks. The tests fire the timer by hand instead of waiting.
 */
#include <QSignalSpy>
#include <QtTest>

#include "ManualTimer.h"
#include "ScriptedPort.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitTermCharProtokoll.h"

class TstTermCharProtokoll : public QObject {
    Q_OBJECT

    struct Fixture {
        TScriptedPort port;
        TTermCharProtokoll transport;
        TManualTimer* timer = nullptr;
        QStringList lines;
        int repeats = 0;
        int timeOuts = 0;
        // The callbacks capture this, so a Fixture must stay where it was built.
        Fixture() {
            transport.SetPort(&port);
            timer = InstallManualTimer(transport);
            transport.OnLineReceived = [this](QObject*, const QString& line) { lines << line; };
            transport.OnRepeat = [this](QObject*) { ++repeats; };
            transport.OnTimeOut = [this](QObject*) { ++timeOuts; };
        }
    };

private slots:
    void answerInTwoChunksIsOneLine() {
        Fixture f;
        f.transport.SendLine("RH\r\n");
        f.port.Receive("RH=1");
        QVERIFY(f.lines.isEmpty());
        // After a partial answer the timer still runs; only CR LF ends the wait and stops it.
        QVERIFY(f.timer->IsActive());
        f.port.Receive("23\r\n");
        QCOMPARE(f.lines, QStringList{"RH=123"});
        QVERIFY(!f.timer->IsActive());
        QVERIFY(!f.transport.IsWaiting());
    }

    void terminatorSplitAcrossChunks() {
        Fixture f;
        f.transport.SendLine("RH\r\n");
        f.port.Receive("RH=123\r");
        QVERIFY(f.lines.isEmpty());
        f.port.Receive("\nRH=999\r\n");
        // Only the first line belongs to this request.
        QCOMPARE(f.lines, QStringList{"RH=123"});
    }

    void bytesBeforeTheSendAreFlushed() {
        Fixture f;
        f.port.Preload("noise\r\nRH=666\r\n");
        f.transport.SendLine("RH\r\n");
        // Sending flushes both directions once, so the preloaded noise and the stale answer never
        // reach OnLineReceived.
        QCOMPARE(f.port.InFlushes, 1);
        QCOMPARE(f.port.OutFlushes, 1);
        f.port.Receive("RH=123\r\n");
        QCOMPARE(f.lines, QStringList{"RH=123"});
        QCOMPARE(f.port.Written, QList<QByteArray>{"RH\r\n"});
    }

    void noAnswerWritesThreeTimes() {
        Fixture f;
        f.transport.TimeOut = 250;
        f.transport.SendLine("RH\r\n");
        // With the default three tries, the first two expiries rewrite the line as repeats, and
        // the third ends the wait with one timeout.
        QVERIFY(f.timer->Fire());
        QVERIFY(f.timer->Fire());
        QCOMPARE(f.timeOuts, 0);
        QVERIFY(f.timer->Fire());
        QCOMPARE(f.port.Written.size(), 3);
        QCOMPARE(f.repeats, 2);
        QCOMPARE(f.timeOuts, 1);
        QCOMPARE(f.transport.TryCount(), 3);
        // Three full answer times: every send waits TimeOut again.
        QCOMPARE(f.timer->Started, (std::vector<int>{250, 250, 250}));
        QVERIFY(!f.timer->IsActive());
    }

    void secondSendBeforeAnswerRaisesAndFirstCompletes() {
        Fixture f;
        f.transport.SendLine("RH\r\n");
        try {
            f.transport.SendLine("RA\r\n");
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(),
                     QString("Write before Answer Exception sending [RA\r\n] expecting answer for [RH\r\n]"));
        }
        QCOMPARE(f.port.Written.size(), 1);
        QCOMPARE(f.transport.LastSent(), QString("RH\r\n"));
        f.port.Receive("RH=123\r\n");
        QCOMPARE(f.lines, QStringList{"RH=123"});
    }

    void lateAnswerAfterTimeOutIsDiscarded() {
        Fixture f;
        f.transport.Tries = 1;
        f.transport.SendLine("RH\r\n");
        f.port.Receive("RH=1");
        QVERIFY(f.timer->Fire());
        QCOMPARE(f.timeOuts, 1);
        // After the timed-out wait the test expects RenewCollector to report true, and false once
        // a fresh send has started. The late "23" must not become a line.
        QVERIFY(f.transport.RenewCollector());
        f.port.Receive("23\r\n");
        QVERIFY(f.lines.isEmpty());
        // The partial "RH=1" of the old collector must not prefix the next answer.
        f.transport.SendLine("RA\r\n");
        QVERIFY(!f.transport.RenewCollector());
        f.port.Receive("RA=12\r\n");
        QCOMPARE(f.lines, QStringList{"RA=12"});
    }

    void noPortSendsNothing() {
        TTermCharProtokoll transport;
        TManualTimer* timer = InstallManualTimer(transport);
        transport.SendLine("RH\r\n");
        // Without a port, nothing is written and no timer starts.
        QVERIFY(!timer->IsActive());
        QVERIFY(transport.LastSent().isEmpty());
    }

    void endlessLineIsCappedAndTimesOut() {
        Fixture f;
        f.transport.Tries = 1;
        f.transport.SendLine("RH\r\n");
        const QByteArray chunk(1000, 'x');
        // Twenty chunks of 1000 bytes with no terminator make the transport stop waiting on its
        // own. The later CR LF then makes no line, while the timer still ends the exchange with a
        // timeout.
        for (int i = 0; i < 20; ++i) f.port.Receive(chunk);
        QVERIFY(!f.transport.IsWaiting());
        f.port.Receive("\r\n");
        QVERIFY(f.lines.isEmpty());
        QVERIFY(f.timer->Fire());
        QCOMPARE(f.timeOuts, 1);
    }

    void nulAndEightBitBytesArriveIntact() {
        Fixture f;
        f.transport.SendLine("RT 1B\r\n");
        // Nine bytes come before CR LF: "RT 1B=", then a NUL, 0xFF and 0xE4. Each becomes one
        // QChar of the same value, and the NUL does not end the line.
        f.port.Receive(QByteArray("RT 1B=\0\xff\xe4", 9) + "\r\n");
        QCOMPARE(f.lines.size(), 1);
        QCOMPARE(f.lines[0].size(), 9);
        QCOMPARE(f.lines[0][6], QChar(0));
        QCOMPARE(f.lines[0][7], QChar(0xff));
    }

    void destructorClosesPort() {
        TScriptedPort port;
        {
            TTermCharProtokoll transport;
            transport.SetPort(&port);
        }
        // Destroying the transport closes the port it was given.
        QVERIFY(!port.IsOpen());
    }

    void linkLostEndsTheWaitAtOnce() {
        Fixture f;
        f.transport.SendLine("RH\r\n");
        emit f.port.LinkLost();
        QCOMPARE(f.timeOuts, 1);
        // A lost link reports one timeout at once, with no repeat and no further write, unlike a
        // timer expiry.
        QCOMPARE(f.repeats, 0);
        QCOMPARE(f.port.Written.size(), 1);
        QVERIFY(!f.timer->IsActive());
        // A lost link while idle reports nothing.
        emit f.port.LinkLost();
        QCOMPARE(f.timeOuts, 1);
    }
};

QTEST_GUILESS_MAIN(TstTermCharProtokoll)
#include "tst_TermCharProtokoll.moc"
