// The modem link: a scripted Hayes modem on a pseudo-terminal with a control unit behind its line.
#include <QtTest>

#include "ConnectFixture.h"
#include "FakeModem.h"
#include "ModemLink.h"
#include "PortTrace.h"
#include "ScriptedControlUnit.h"
#include "TamoSettings.h"

namespace {
// Short enough for a test, long enough for a pseudo-terminal.
constexpr int kTestGuardMs = 50;
// A modem that answers does so at once; the time-out only ends the wait for a dead one. Generous, so
// that a loaded machine never takes a slow answer for none.
constexpr int kTestCommandTimeOutMs = 4000;
constexpr int kDeadModemTimeOutMs = 300;

struct TModemUnit {
    TFakeModem modem;
    TScriptedControlUnit unit;
    TModemUnit() {
        modem.Responder = [this](const QByteArray& line) { return unit.Answer(line); };
    }
    std::unique_ptr<TModemLink> Link(const QString& phoneNo, QString port = QString()) {
        if (port.isNull())
            port = modem.PortPath();
        auto link = std::make_unique<TModemLink>(port, port, phoneNo);
        link->Dialler()->EscapeGuardMs = kTestGuardMs;
        link->Dialler()->CommandTimeOutMs = kTestCommandTimeOutMs;
        return link;
    }
};

}  // namespace

class TstModemConnect : public QObject {
    Q_OBJECT
private slots:
    // Dial, the override the modem line needs, its switch-off, and the hang-up: a pseudo-terminal has
    // no DTR line, so the modem is brought back with "+++" and hung up with "ATH".
    void dialConnectAndHangUp() {
        TSettingsSandbox settings;
        TModemUnit far;
        far.unit.NeedsOverride = true;
        TConnectRecorder rec;
        bool overrideActive = false;
        SetSetting("SerialReadTimeOut", 3000);
        int readTimeOut = 0;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            overrideActive = protocol->OverrideActive();
            readTimeOut = protocol->ReadTimeOut;
        };
        QCOMPARE(rec.TryConnect(far.Link("030 1234-5")), QString());
        QTRY_COMPARE(rec.idle, 1);
        QCOMPARE(rec.connected, 1);
        QVERIFY(overrideActive);
        QCOMPARE(readTimeOut, 3000);
        QVERIFY(rec.failures.isEmpty());
        QCOMPARE(far.modem.DataLines, (QList<QByteArray>{"RVI", "\tprt=1", "RVI", "RVR", "\tprt=0"}));
        QTRY_COMPARE(far.modem.HangUps, 1);
        QVERIFY(far.modem.EscapeSeen);
        QCOMPARE(far.modem.Commands, (QList<QByteArray>{"AT", "ATD03012345", "ATH"}));
        QCOMPARE(TamoSettings::ReadString("Modem"), std::optional<QString>(far.modem.PortPath()));
        QCOMPARE(TamoSettings::ReadString("PhoneNo"), std::optional<QString>("030 1234-5"));
    }

    void dialFailures_data() {
        QTest::addColumn<QByteArray>("dialResult");
        QTest::addColumn<bool>("dead");
        QTest::addColumn<QString>("phoneNo");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("failure");
        QTest::newRow("busy") << QByteArray("BUSY") << false << "123" << QString()
                              << "The remote device is busy.";
        QTest::newRow("no carrier") << QByteArray("NO CARRIER") << false << "123" << QString()
                                    << "The remote device does not respond.";
        QTest::newRow("no answer") << QByteArray("NO ANSWER") << false << "123" << QString()
                                   << "The remote device does not respond.";
        QTest::newRow("no dialtone") << QByteArray("NO DIALTONE") << false << "123" << QString()
                                     << "No dialtone.";
        QTest::newRow("modem silent")
            << QByteArray() << true << "123" << QString() << "The selected modem is not available.";
        QTest::newRow("no such port") << QByteArray() << false << "123" << QString("/dev/pts/no-such-pty")
                                      << "The selected modem is not available.";
        QTest::newRow("no modem selected")
            << QByteArray() << false << "123" << QString("") << "The selected modem is not available.";
        QTest::newRow("command in the number")
            << QByteArray() << false << "123;ATZ" << QString() << "The phone number is not valid.";
    }
    void dialFailures() {
        QFETCH(QByteArray, dialResult);
        QFETCH(bool, dead);
        QFETCH(QString, phoneNo);
        QFETCH(QString, port);
        QFETCH(QString, failure);
        TSettingsSandbox settings;
        TModemUnit far;
        far.modem.DialResult = dialResult;
        far.modem.Dead = dead;
        TConnectRecorder rec;
        auto link = far.Link(phoneNo, port);
        if (dead)
            link->Dialler()->CommandTimeOutMs = kDeadModemTimeOutMs;
        QCOMPARE(rec.TryConnect(std::move(link)), QString());
        QTRY_COMPARE(rec.failures, QStringList{failure});
        QVERIFY(rec.messages.isEmpty());
        QCOMPARE(rec.connected, 0);
        QCOMPARE(rec.idle, 1);
        QVERIFY(far.modem.DataLines.isEmpty());
        QVERIFY(!TamoSettings::ReadString("Modem"));
        QVERIFY(!far.modem.Commands.contains("ATD123;ATZ"));
    }

    void emptyPhoneNumber() {
        TSettingsSandbox settings;
        TModemUnit far;
        TConnectRecorder rec;
        QCOMPARE(rec.TryConnect(far.Link("  ")), QString("Keine Rufnummer"));
        QCOMPARE(rec.messages,
                 (QList<QPair<QString, TMessageIcon>>{{"Please enter a phone no.", TMessageIcon::None}}));
        QVERIFY(rec.controller.IsIdle());
        // Refused before the link was opened: no link is left that could still talk to the modem.
        QVERIFY(!rec.controller.Link());
        QVERIFY(far.modem.Commands.isEmpty());
    }

    // Cancel ends the attempt silently whether the modem still dials or the control unit has not
    // answered yet; the modem is left on-hook either way.
    void cancel_data() {
        QTest::addColumn<bool>("whileDialling");
        QTest::newRow("while dialling") << true;
        QTest::newRow("while waiting for the unit") << false;
    }
    void cancel() {
        QFETCH(bool, whileDialling);
        TSettingsSandbox settings;
        SetSetting("SerialReadTimeOut", 60000);
        TModemUnit far;
        far.unit.Silent = true;
        if (whileDialling)
            far.modem.DialResult.clear();
        TConnectRecorder rec;
        QCOMPARE(rec.TryConnect(far.Link("123")), QString());
        if (whileDialling)
            QTRY_COMPARE(far.modem.Mode(), TFakeModem::TMode::Dialling);
        else
            QTRY_COMPARE(far.modem.DataLines, QList<QByteArray>{"RVI"});
        rec.controller.Cancel();
        QCOMPARE(rec.failures, QStringList{kSilentCancelMessage});
        QCOMPARE(rec.idle, 1);
        QVERIFY(rec.controller.IsIdle());
        if (whileDialling) {
            QTRY_VERIFY(far.modem.DialAborted);
        } else {
            QTRY_COMPARE(far.modem.HangUps, 1);
            QVERIFY(far.modem.EscapeSeen);
        }
        QCOMPARE(rec.connected, 0);
    }

    // The carrier drops in the middle of the connection: the request fails at once instead of waiting
    // out three time-outs of a minute.
    void carrierLostFailsAtOnce() {
        TSettingsSandbox settings;
        SetSetting("SerialReadTimeOut", 60000);
        TModemUnit far;
        TConnectRecorder rec;
        TRequestWatch watch;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            watch.Attach(protocol);
            far.modem.Responder = [](const QByteArray&) -> QByteArray { return "\r\nNO CARRIER\r\n"; };
            protocol->ReadHostCode();
            QTRY_COMPARE_WITH_TIMEOUT(watch.failed, 1, 10000);
        };
        rec.TryConnect(far.Link("123"));
        QTRY_COMPARE_WITH_TIMEOUT(rec.idle, 1, 15000);
        QCOMPARE(watch.failed, 1);
        QCOMPARE(watch.lastError, 101);
        QCOMPARE(watch.repeats, 0);
        QCOMPARE(far.modem.DataLines.count("RH"), 1);
    }

    // With "Logging" the modem's own commands are traced as well as the service lines.
    void loggingTracesModemCommands() {
        TSettingsSandbox settings;
        TTraceSandbox traceFile;
        TModemUnit far;
        TConnectRecorder rec;
        rec.controller.Logging = true;
        rec.TryConnect(far.Link("123"));
        QTRY_COMPARE(rec.idle, 1);
        QTRY_COMPARE(far.modem.HangUps, 1);
        const QString trace = traceFile.Text();
        const QString port = far.modem.PortPath();
        for (const QString& entry : {port + " > AT\n", port + " < OK\n", port + " > ATD123\n",
                                     port + " < CONNECT 9600\n", port + " > RVI\n", port + " > ATH\n"})
            QVERIFY2(trace.contains(entry), qPrintable(entry + " missing in\n" + trace));
    }

    void unitDoesNotAnswer() {
        TSettingsSandbox settings;
        SetSetting("SerialReadTimeOut", 30);
        TModemUnit far;
        far.unit.Silent = true;
        TConnectRecorder rec;
        rec.TryConnect(far.Link("123"));
        QTRY_COMPARE(rec.failures, QStringList{"No connection to TAMO-Command with the specified Phone No."});
        QVERIFY(rec.messages.isEmpty());
        QCOMPARE(rec.idle, 1);
        QTRY_COMPARE(far.modem.HangUps, 1);
    }
};

QTEST_GUILESS_MAIN(TstModemConnect)
#include "tst_ModemConnect.moc"
