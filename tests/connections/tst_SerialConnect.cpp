// The connect sequence over a real serial port: a pseudo-terminal with a scripted control unit on the
// far side.
#include <QtTest>

#include "ConnectFixture.h"
#include "PortTrace.h"
#include "PtyPeer.h"
#include "ScriptedControlUnit.h"
#include "TamoSettings.h"

namespace {
// Pairs the pseudo-terminal with a scripted unit so each line the master side receives is answered
// by the unit's Answer.
struct TSerialUnit {
    TPtyPeer pty;
    TScriptedControlUnit unit;
    TSerialUnit() {
        pty.Responder = [this](const QByteArray& line) { return unit.Answer(line); };
    }
    // Both link arguments get the slave path, just as connectFailures passes its chosen port
    // twice.
    std::unique_ptr<TLink> Link() { return std::make_unique<TSerialLink>(pty.SlavePath(), pty.SlavePath()); }
};
}  // namespace

class TstSerialConnect : public QObject {
    Q_OBJECT
private slots:
    void connectsAndTearsDown() {
        TSettingsSandbox settings;
        TSerialUnit far;
        TConnectRecorder rec;
        double firmware = 0;
        // The connection exists only while this callback runs; afterwards Protocol() is null, so
        // every check of the live engine has to happen in here.
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            firmware = protocol->SoftwareVersion();
            QVERIFY(!protocol->OverrideEnabled);
            QCOMPARE(protocol->ReadTimeOut, TTamoServiceProtokoll::kDefaultReadTimeOutMs);
            QCOMPARE(rec.controller.State(), TConnectController::TState::Connected);
            // Stored once the unit has answered, before the connection is handed over.
            QCOMPARE(TamoSettings::ReadString("ComPort"), std::optional<QString>(far.pty.SlavePath()));
        };
        // An empty string means Connect did not cancel; the end of the attempt is seen later
        // through the idle count.
        QCOMPARE(rec.TryConnect(far.Link()), QString());
        QTRY_COMPARE(rec.idle, 1);
        QCOMPARE(rec.connected, 1);
        QCOMPARE(firmware, 4.26);
        // A successful connect sends exactly two lines, RVI then RVR, and nothing else.
        QCOMPARE(far.unit.Lines, (QList<QByteArray>{"RVI", "RVR"}));
        QVERIFY(rec.messages.isEmpty());
        QVERIFY(rec.failures.isEmpty());
        QVERIFY(rec.controller.IsIdle());
        QVERIFY(!rec.controller.Protocol());

        // The port is free again for the next connection.
        QCOMPARE(rec.TryConnect(far.Link()), QString());
        QTRY_COMPARE(rec.idle, 2);
        QCOMPARE(rec.connected, 2);
    }

    void versionNotice_data() {
        QTest::addColumn<QByteArray>("required");
        QTest::addColumn<bool>("notice");
        // RequiredVersion is what the unit answers to RVR while its own version stays 04.26; the
        // notice is expected only when the answer is above that, as with 04.30, and not when it is
        // equal or lower.
        QTest::newRow("newer unit") << QByteArray("04.30") << true;
        QTest::newRow("same version") << QByteArray("04.26") << false;
        QTest::newRow("older") << QByteArray("03.15") << false;
    }
    void versionNotice() {
        QFETCH(QByteArray, required);
        QFETCH(bool, notice);
        TSettingsSandbox settings;
        TSerialUnit far;
        far.unit.RequiredVersion = required;
        TConnectRecorder rec;
        int messagesBeforeConnection = -1;
        rec.duringConnection = [&](TTamoServiceProtokoll*) {
            messagesBeforeConnection = int(rec.messages.size());
        };
        rec.TryConnect(far.Link());
        QTRY_COMPARE(rec.idle, 1);
        QCOMPARE(rec.connected, 1);
        // The count taken inside the connection shows the notice was already shown before the
        // connection was handed over, not after it ended.
        QCOMPARE(messagesBeforeConnection, notice ? 1 : 0);
        QCOMPARE(rec.messages.size(), notice ? 1 : 0);
        if (notice)
            QCOMPARE(rec.messages[0],
                     qMakePair(TTamoServiceProtokoll::GetVersionNoticeText(), TMessageIcon::Warning));
    }

    void timeOutsFromSettings_data() {
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<QVariant>("prog");
        QTest::addColumn<int>("readTimeOut");
        QTest::addColumn<int>("writeTimeOut");
        // Expected results: an absent setting gives 1000 ms; SerialReadTimeOut feeds ReadTimeOut
        // and SerialProgTimeOut feeds WriteTimeOut; text, zero and negative values fall back to
        // 1000 each on their own, so a bad read value leaves a good prog value of 1500 in effect.
        QTest::newRow("absent") << QVariant() << QVariant() << 1000 << 1000;
        QTest::newRow("both set") << QVariant(3000) << QVariant(2500) << 3000 << 2500;
        QTest::newRow("wrong type") << QVariant("slow") << QVariant(1500) << 1000 << 1500;
        QTest::newRow("zero ignored") << QVariant(0) << QVariant(-5) << 1000 << 1000;
    }
    void timeOutsFromSettings() {
        QFETCH(QVariant, read);
        QFETCH(QVariant, prog);
        QFETCH(int, readTimeOut);
        QFETCH(int, writeTimeOut);
        TSettingsSandbox settings;
        {
            // Kept in its own block so the QSettings object is destroyed, and its values written,
            // before the connect sequence reads them.
            QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup");
            if (read.isValid())
                raw.setValue("SerialReadTimeOut", read);
            if (prog.isValid())
                raw.setValue("SerialProgTimeOut", prog);
        }
        TSerialUnit far;
        TConnectRecorder rec;
        int seenRead = 0;
        int seenWrite = 0;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            seenRead = protocol->ReadTimeOut;
            seenWrite = protocol->WriteTimeOut;
        };
        rec.TryConnect(far.Link());
        QTRY_COMPARE(rec.idle, 1);
        QCOMPARE(seenRead, readTimeOut);
        QCOMPARE(seenWrite, writeTimeOut);
    }

    void loggingSetting_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("on");
        // Only the integer 1 turns logging on; 2, 0, text and an absent value all leave it off.
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("one") << QVariant(1) << true;
        QTest::newRow("two") << QVariant(2) << false;
        QTest::newRow("zero") << QVariant(0) << false;
        QTest::newRow("text") << QVariant("yes") << false;
    }
    void loggingSetting() {
        QFETCH(QVariant, value);
        QFETCH(bool, on);
        TSettingsSandbox settings;
        if (value.isValid())
            SetSetting("Logging", value);
        QCOMPARE(TConnectController::LoggingSetting(), on);
    }

    // "(Please select)", "none" and busy entries name no port: the message, then the silent cancel
    // out of Connect itself; nothing is opened or stored.
    void noPortSelected() {
        TSettingsSandbox settings;
        TConnectRecorder rec;
        // A busy entry names no port: Connect returns the silent cancel message itself and never
        // reaches idle, so the idle count stays 0.
        QCOMPARE(rec.TryConnect(std::make_unique<TSerialLink>("COM3 (busy)", QString())),
                 kSilentCancelMessage);
        QCOMPARE(rec.messages,
                 (QList<QPair<QString, TMessageIcon>>{{"No Comport selected.", TMessageIcon::Error}}));
        QVERIFY(rec.controller.IsIdle());
        QCOMPARE(rec.idle, 0);
        QVERIFY(!TamoSettings::ReadString("ComPort"));
    }

    void connectFailures_data() {
        QTest::addColumn<bool>("openable");
        QTest::addColumn<bool>("answersVersion");
        QTest::addColumn<bool>("stored");
        // The port is stored once the unit has answered RVI, so the row that answers RVI but not
        // RVR stores it, while a silent unit or an unopenable port stores nothing.
        QTest::newRow("silent unit") << true << false << false;
        QTest::newRow("RVR unanswered") << true << true << true;
        QTest::newRow("port cannot be opened") << false << false << false;
    }
    void connectFailures() {
        QFETCH(bool, openable);
        QFETCH(bool, answersVersion);
        QFETCH(bool, stored);
        TSettingsSandbox settings;
        // A 30 ms read time-out keeps the unanswered requests of these rows short.
        SetSetting("SerialReadTimeOut", 30);
        TSerialUnit far;
        far.pty.Responder = [&](const QByteArray& line) -> QByteArray {
            if (answersVersion && line == "RVI")
                return far.unit.Answer(line);
            return {};
        };
        // A path that exists on no system, so opening the port fails.
        const QString port = openable ? far.pty.SlavePath() : QString("/dev/pts/no-such-pty");
        TConnectRecorder rec;
        QCOMPARE(rec.TryConnect(std::make_unique<TSerialLink>(port, port)), QString());
        // The failure callback gets only the silent cancel message; the text the user sees goes
        // through messages, trailing blank included.
        QTRY_COMPARE(rec.failures, QStringList{kSilentCancelMessage});
        QCOMPARE(rec.messages,
                 (QList<QPair<QString, TMessageIcon>>{
                     {"No connection to TAMO-Command on COM " + port + " ", TMessageIcon::Error}}));
        QCOMPARE(rec.connected, 0);
        QCOMPARE(rec.idle, 1);
        QVERIFY(rec.controller.IsIdle());
        QCOMPARE(bool(TamoSettings::ReadString("ComPort")), stored);
    }

    // The far side goes away during the connection: the port is closed and the next request fails at
    // once instead of waiting out three time-outs of a minute.
    void farSideGoneFailsAtOnce() {
        TSettingsSandbox settings;
        // With a one-minute read time-out, failing inside the 10000 ms wait below proves the
        // failure comes from the closed port and not from waiting out time-outs.
        SetSetting("SerialReadTimeOut", 60000);
        TSerialUnit far;
        TConnectRecorder rec;
        TRequestWatch watch;
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            watch.Attach(protocol);
            far.pty.CloseMaster();
            // Waits until the engine's port reports closed before sending, so the request meets a
            // port that is already shut.
            QTRY_VERIFY(!protocol->Port()->IsOpen());
            protocol->ReadHostCode();
            QTRY_COMPARE_WITH_TIMEOUT(watch.failed, 1, 10000);
        };
        rec.TryConnect(far.Link());
        QTRY_COMPARE_WITH_TIMEOUT(rec.idle, 1, 15000);
        QCOMPARE(watch.failed, 1);
        QCOMPARE(watch.lastError, 101);
        // No repeats: a request on a closed port fails without being sent again.
        QCOMPARE(watch.repeats, 0);
    }

    // "Logging" = 1: the lines of the connection land in the trace beside the program's log.
    void loggingTracesTheConnection() {
        TSettingsSandbox settings;
        TTraceSandbox traceFile;
        TSerialUnit far;
        TConnectRecorder rec;
        // Set directly on the controller, bypassing the "Logging" setting tested in
        // loggingSetting.
        rec.controller.Logging = true;
        rec.TryConnect(far.Link());
        QTRY_COMPARE(rec.idle, 1);
        const QString trace = traceFile.Text();
        // Each trace line carries the port path, ">" for a line sent and "<" for a line received.
        QVERIFY2(trace.contains(far.pty.SlavePath() + " > RVI\n"), qPrintable(trace));
        QVERIFY2(trace.contains(far.pty.SlavePath() + " < RVI=TAMO-CMD-01V04.26\n"), qPrintable(trace));
        QVERIFY2(trace.contains(far.pty.SlavePath() + " < RVR=04.26\n"), qPrintable(trace));
    }
};

QTEST_GUILESS_MAIN(TstSerialConnect)
#include "tst_SerialConnect.moc"
