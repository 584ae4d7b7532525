// The serial, network and modem frames as the start-up window drives them: LoadSettings, Connect,
// OnConnected, the frames' own buttons and the language switch.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>

#include "DataModLanguage.h"
#include "FakeModem.h"
#include "FormAutodetect.h"
#include "FrameFixture.h"
#include "FrameModemConnection.h"
#include "FrameSerialConnection.h"
#include "FrameTcpIpConnection.h"
#include "ScriptedControlUnit.h"
#include "TamoSettings.h"
#include "TcpPeer.h"
#include "unitTranslationTable.h"

namespace {

// What a frame handed to the start-up window.
struct TFrameRecorder {
    QStringList failures;
    int connected = 0;
    std::function<void(TTamoServiceProtokoll*)> duringConnection;

    void Attach(TConnectionFrame& frame) {
        frame.OnConnected = [this, &frame](TConnectionFrame* sender, TTamoServiceProtokoll* protocol) {
            QCOMPARE(sender, &frame);
            ++connected;
            if (duringConnection)
                duringConnection(protocol);
        };
        frame.OnConnectFailed = [this](const Exception& failure) { failures.append(failure.Message()); };
    }
};

// Types into the list's field as a user does, replacing what it shows.
void TypePort(QComboBox* list, const QString& text) {
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
}

QString TryConnect(TConnectionFrame& frame) {
    try {
        frame.Connect();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

}  // namespace

class TstLinkFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SerialPortList::SetSystemPortsListed(false); }
    void cleanup() {
        SerialPortList::SetExtraPorts({});
        SerialPortList::SetStableNameFolder({});
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // Entries that name no port end Connect with "No Comport selected." and nothing else: no
    // connection, no failure report, Autodetect stays usable.
    void serialNoPortSelected_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("entries");  // "<pty>" stands for the pseudo-terminal's path
        QTest::addColumn<int>("select");
        QTest::newRow("stored port gone") << "gone" << QStringList{"(Please select)", "<pty>"} << -1;
        QTest::newRow("busy port") << "busy" << QStringList{"(Please select)", "<pty> (busy)"} << 1;
        QTest::newRow("no ports") << "none" << QStringList{"(Please select)", "none"} << 1;
    }
    void serialNoPortSelected() {
        QFETCH(QString, situation);
        QFETCH(QStringList, entries);
        QFETCH(int, select);
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TPtyPeer pty;
        QSerialPort holder;
        if (situation == "busy") {
            holder.setPortName(pty.SlavePath());
            QVERIFY(holder.open(QIODevice::ReadWrite));
        }
        if (situation != "none")
            SerialPortList::SetExtraPorts({pty.SlavePath()});
        SetSetting("ComPort", "/dev/ttyGONE");
        entries.replaceInStrings("<pty>", pty.SlavePath());

        TfrmSerialConnection frame;
        TFrameRecorder rec;
        rec.Attach(frame);
        frame.LoadSettings();
        auto* list = Control<QComboBox>(&frame, "cmbxComPort");
        QCOMPARE(Items(list), entries);
        QCOMPARE(list->currentIndex(), 0);
        if (select >= 0)
            list->setCurrentIndex(select);

        QCOMPARE(TryConnect(frame), kSilentCancelMessage);
        QCOMPARE(messages.messages,
                 (QList<QPair<QString, TMessageIcon>>{{"No Comport selected.", TMessageIcon::Error}}));
        QVERIFY(frame.IsIdle());
        QVERIFY(Control<QPushButton>(&frame, "btnAutodetect")->isEnabled());
        // Nothing is left armed that could still connect.
        QVERIFY(!frame.Controller().ProceedTimer()->isActive());
        QVERIFY(!frame.Controller().Link());
        QCOMPARE(rec.connected, 0);
        QVERIFY(rec.failures.isEmpty());
        QVERIFY(pty.Lines.isEmpty());
    }

    // A pseudo-terminal that no list holds, typed by its path: the connection runs over it, the path
    // is kept as "ComPort" and shown again by the next start's frame, and opening the list or
    // switching the language leaves the typed text alone.
    void serialTypedPath() {
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TdtmdlLanguage language;
        TPtyPeer pty;
        TScriptedControlUnit unit;
        pty.Responder = unit.Responder();
        {
            TfrmSerialConnection frame;
            TFrameRecorder rec;
            rec.Attach(frame);
            frame.LoadSettings();
            auto* list = Control<TPortComboBox>(&frame, "cmbxComPort");
            QCOMPARE(Items(list), (QStringList{"(Please select)", "none"}));
            TypePort(list, pty.SlavePath());
            TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
            QCOMPARE(list->itemText(0), "(Bitte auswählen)");
            QCOMPARE(list->currentText(), pty.SlavePath());
            list->showPopup();
            list->hidePopup();
            QCOMPARE(list->currentText(), pty.SlavePath());

            QCOMPARE(TryConnect(frame), QString());
            QTRY_VERIFY(frame.IsIdle());
            QCOMPARE(rec.connected, 1);
            QVERIFY(rec.failures.isEmpty());
            QVERIFY(messages.messages.isEmpty());
            QCOMPARE(TamoSettings::ReadString("ComPort"), std::optional<QString>(pty.SlavePath()));
        }
        TfrmSerialConnection next;
        TFrameRecorder rec;
        rec.Attach(next);
        next.LoadSettings();
        QCOMPARE(Control<QComboBox>(&next, "cmbxComPort")->currentText(), pty.SlavePath());
        QCOMPARE(TryConnect(next), QString());
        QTRY_VERIFY(next.IsIdle());
        QCOMPARE(rec.connected, 1);
        QCOMPARE(unit.Lines, (QList<QByteArray>{"RVI", "RVR", "RVI", "RVR"}));
    }

    // A typed text that names no serial device is refused with its own message before anything is
    // opened; blanks around a path do not count.
    void serialTypedPathRefused_data() {
        QTest::addColumn<QString>("typed");  // "<dir>" stands for a temporary folder
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "/dev/pts/no-such-pty"
                                 << "The device /dev/pts/no-such-pty does not exist.";
        QTest::newRow("missing, blanks around") << "  /dev/ttyNOWHERE  "
                                                << "The device /dev/ttyNOWHERE does not exist.";
        QTest::newRow("system name without device") << "ttyNOWHERE"
                                                    << "The device ttyNOWHERE does not exist.";
        QTest::newRow("folder") << "<dir>"
                                << "<dir> is not a serial port (not a character device).";
        QTest::newRow("plain file") << "<dir>/port.txt"
                                    << "<dir>/port.txt is not a serial port (not a character device).";
        QTest::newRow("nothing typed") << ""
                                       << "No Comport selected.";
    }
    void serialTypedPathRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TSettingsSandbox settings;
        TMessageRecorder messages;
        QTemporaryDir dir;
        QFile file(dir.filePath("port.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        typed.replace("<dir>", dir.path());
        message.replace("<dir>", dir.path());
        TfrmSerialConnection frame;
        TFrameRecorder rec;
        rec.Attach(frame);
        frame.LoadSettings();
        auto* list = Control<QComboBox>(&frame, "cmbxComPort");
        if (typed.isEmpty())
            list->lineEdit()->clear();
        else
            TypePort(list, typed);

        QCOMPARE(TryConnect(frame), kSilentCancelMessage);
        QCOMPARE(messages.messages, (QList<QPair<QString, TMessageIcon>>{{message, TMessageIcon::Error}}));
        QVERIFY(frame.IsIdle());
        QVERIFY(!frame.Controller().Link());
        QVERIFY(Control<QPushButton>(&frame, "btnAutodetect")->isEnabled());
        QCOMPARE(rec.connected, 0);
        QVERIFY(!TamoSettings::ReadString("ComPort"));
    }

    // The stable names of USB adapters are listed by their whole path after the system's names, can
    // be chosen and are kept like any port; the search opens each device once, whatever its names.
    void serialStableNames() {
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TPortFarm farm("EA");
        QTemporaryDir byId;
        const QString echoName = byId.filePath("usb-Test_Echo_0001-if00-port0");
        const QString unitName = byId.filePath("usb-Test_Unit_0002-if00-port0");
        QVERIFY(QFile::link(farm.names[0], echoName));
        QVERIFY(QFile::link(farm.names[1], unitName));
        SerialPortList::SetStableNameFolder(byId.path());
        SerialPortList::SetExtraPorts({farm.names[0]});

        TfrmSerialConnection frame;
        TfrmAutodetect dialog;
        ShortenScan(dialog.Scan());
        QStringList checked;
        connect(&dialog.Scan(), &TAutodetectScan::CheckingPort, this,
                [&](int, const QString& name) { checked.append(name); });
        frame.SetAutodetectDialog(&dialog);
        frame.LoadSettings();
        auto* list = Control<QComboBox>(&frame, "cmbxComPort");
        QCOMPARE(Items(list), (QStringList{"(Please select)", echoName, unitName, farm.names[0]}));

        QTest::mouseClick(Control<QPushButton>(&frame, "btnAutodetect"), Qt::LeftButton);
        QCOMPARE(checked, (QStringList{echoName, unitName}));
        QCOMPARE(list->currentText(), unitName);
        QVERIFY(messages.messages.isEmpty());
    }

    // The whole serial connection through the frame, with a control unit that asks for a newer
    // program: the notice comes before the connection, which goes ahead all the same.
    void serialConnect() {
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TPtyPeer pty;
        TScriptedControlUnit unit;
        unit.RequiredVersion = "04.30";
        pty.Responder = [&](const QByteArray& line) { return unit.Answer(line); };
        SerialPortList::SetExtraPorts({pty.SlavePath()});
        SetSetting("ComPort", pty.SlavePath());

        TfrmSerialConnection frame;
        TFrameRecorder rec;
        rec.Attach(frame);
        auto* autodetect = Control<QPushButton>(&frame, "btnAutodetect");
        QCOMPARE(frame.tmrProceed()->interval(), TConnectController::kProceedDelayMs);
        rec.duringConnection = [&](TTamoServiceProtokoll* protocol) {
            QCOMPARE(protocol->SoftwareVersion(), 4.26);
            QCOMPARE(frame.State(), TConnectController::TState::Connected);
            QVERIFY(!autodetect->isEnabled());
            QCOMPARE(messages.messages,
                     (QList<QPair<QString, TMessageIcon>>{
                         {TTamoServiceProtokoll::GetVersionNoticeText(), TMessageIcon::Warning}}));
        };
        frame.LoadSettings();
        QCOMPARE(Control<QComboBox>(&frame, "cmbxComPort")->currentText(), pty.SlavePath());

        QCOMPARE(TryConnect(frame), QString());
        QVERIFY(!autodetect->isEnabled());
        QTRY_VERIFY(frame.IsIdle());
        QCOMPARE(rec.connected, 1);
        QVERIFY(rec.failures.isEmpty());
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(unit.Lines, (QList<QByteArray>{"RVI", "RVR"}));
        QVERIFY(autodetect->isEnabled());
    }

    // Opening a list fills it afresh without "(Please select)"; the chosen port stays chosen even
    // though every entry moves up by one.
    void listRefilledWhenOpened() {
        TSettingsSandbox settings;
        TPtyPeer first;
        TPtyPeer second;
        SerialPortList::SetExtraPorts({first.SlavePath(), second.SlavePath()});
        TfrmSerialConnection frame;
        frame.LoadSettings();
        auto* list = Control<TPortComboBox>(&frame, "cmbxComPort");
        list->setCurrentIndex(2);
        list->showPopup();
        list->hidePopup();
        QCOMPARE(Items(list), (QStringList{first.SlavePath(), second.SlavePath()}));
        QCOMPARE(list->currentText(), second.SlavePath());

        // With "(Please select)" chosen the position is kept.
        frame.LoadSettings();
        list->showPopup();
        list->hidePopup();
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->currentText(), first.SlavePath());
    }

    // A language switch re-texts "(Please select)" and the captions, and leaves the ports and the
    // selection alone.
    void languageSwitch() {
        TSettingsSandbox settings;
        TdtmdlLanguage language;
        TPtyPeer pty;
        SerialPortList::SetExtraPorts({pty.SlavePath()});
        SetSetting("Modem", pty.SlavePath());
        TfrmSerialConnection serial;
        TfrmModemConnection modem;
        serial.LoadSettings();
        modem.LoadSettings();
        auto* serialList = Control<QComboBox>(&serial, "cmbxComPort");
        auto* modemList = Control<QComboBox>(&modem, "cmbxModem");

        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QCOMPARE(Items(serialList), (QStringList{"(Bitte auswählen)", pty.SlavePath()}));
        QCOMPARE(serialList->currentIndex(), 0);
        QCOMPARE(Items(modemList), (QStringList{"(Bitte auswählen)", pty.SlavePath()}));
        QCOMPARE(modemList->currentIndex(), 1);
        QCOMPARE(Control<QLabel>(&modem, "lblPhoneNo")->text(), "Rufnummer:");

        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Russian);
        QCOMPARE(serialList->itemText(0), "(Выберите)");

        // Once the list has been opened its first entry is a port, which keeps its name.
        serialList->showPopup();
        serialList->hidePopup();
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        QCOMPARE(Items(serialList), QStringList{pty.SlavePath()});
        QCOMPARE(modemList->itemText(0), "(Please select)");
    }

    // The autodetect button selects the port found and gives the list the focus; a worker failure
    // is shown as a plain message; nothing found changes nothing.
    void serialAutodetect_data() {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("second port answers") << "EA" << 2 << "";
        QTest::newRow("nobody answers") << "E" << 0 << "";
        QTest::newRow("answer too long") << "G" << 0 << "UComport: answer too long";
    }
    void serialAutodetect() {
        QFETCH(QString, kinds);
        QFETCH(int, selected);
        QFETCH(QString, message);
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TPortFarm farm(kinds);
        SerialPortList::SetExtraPorts(farm.names);
        TfrmSerialConnection frame;
        TfrmAutodetect dialog;
        ShortenScan(dialog.Scan());
        frame.SetAutodetectDialog(&dialog);
        frame.LoadSettings();
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* list = Control<QComboBox>(&frame, "cmbxComPort");
        auto* button = Control<QPushButton>(&frame, "btnAutodetect");
        button->setFocus();

        // The dialog is modal: the click returns when the search is over.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(list->currentIndex(), selected);
        if (selected) {
            QCOMPARE(list->currentText(), farm.names[selected - 1]);
            QCOMPARE(frame.focusWidget(), list);
        }
        if (message.isEmpty())
            QVERIFY(messages.messages.isEmpty());
        else
            QCOMPARE(messages.messages, (QList<QPair<QString, TMessageIcon>>{{message, TMessageIcon::None}}));
    }

    // The network frame connects with the override the converter needs and remembers the fields; a
    // converter that is not there is reported with address and port.
    void networkConnect() {
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TTcpPeer peer;
        TScriptedControlUnit unit;
        unit.NeedsOverride = true;
        peer.Responder = [&](const QByteArray& line) { return unit.Answer(line); };
        TfrmTcpIpConnection frame;
        TFrameRecorder rec;
        rec.Attach(frame);
        auto* host = Control<QLineEdit>(&frame, "pbedtHost");
        auto* port = Control<QLineEdit>(&frame, "pbedtPort");
        QCOMPARE(port->text(), "telnet");
        frame.LoadSettings();
        QCOMPARE(host->text(), QString());
        QCOMPARE(port->text(), QString());

        host->setText("127.0.0.1");
        port->setText(QString::number(peer.Port()));
        QCOMPARE(TryConnect(frame), QString());
        QTRY_VERIFY(frame.IsIdle());
        QCOMPARE(rec.connected, 1);
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(unit.OverrideOffCount, 1);
        QCOMPARE(TamoSettings::ReadString("TcpIpHost"), std::optional<QString>("127.0.0.1"));
        QCOMPARE(TamoSettings::ReadString("TcpIpPort"), std::optional<QString>(QString::number(peer.Port())));

        // The same fields come back at the next LoadSettings; then a port where nobody listens.
        host->clear();
        frame.LoadSettings();
        QCOMPARE(host->text(), "127.0.0.1");
        QString closedPort;
        {
            QTcpServer unused;
            QVERIFY(unused.listen(QHostAddress::LocalHost));
            closedPort = QString::number(unused.serverPort());
        }
        port->setText(closedPort);
        QCOMPARE(TryConnect(frame), QString());
        QTRY_COMPARE(rec.failures, QStringList{kSilentCancelMessage});
        QCOMPARE(messages.messages,
                 (QList<QPair<QString, TMessageIcon>>{
                     {"No connection to TAMO-Command with Address 127.0.0.1 Port " + closedPort,
                      TMessageIcon::Error}}));
        QCOMPARE(rec.connected, 1);
    }

    // Cancel while the modem dials ends the attempt silently and disables itself.
    void modemCancel() {
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TFakeModem modem;
        modem.DialDelayMs = 60000;
        SerialPortList::SetExtraPorts({modem.PortPath()});
        SetSetting("Modem", modem.PortPath());
        SetSetting("PhoneNo", "0301234");
        TfrmModemConnection frame;
        TFrameRecorder rec;
        rec.Attach(frame);
        frame.LoadSettings();
        QCOMPARE(Control<QLineEdit>(&frame, "pbedtPhoneNo")->text(), "0301234");
        auto* cancel = Control<QPushButton>(&frame, "btnCancel");
        QVERIFY(!cancel->isEnabled());

        QCOMPARE(TryConnect(frame), QString());
        QVERIFY(cancel->isEnabled());
        QTRY_COMPARE(modem.Mode(), TFakeModem::TMode::Dialling);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(frame.IsIdle());
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(rec.failures, QStringList{kSilentCancelMessage});
        QCOMPARE(rec.connected, 0);
        QVERIFY(messages.messages.isEmpty());
        QTRY_VERIFY(modem.DialAborted);
    }

    // Without a phone number nothing is dialled.
    void modemWithoutPhoneNumber() {
        TSettingsSandbox settings;
        TMessageRecorder messages;
        TFakeModem modem;
        SerialPortList::SetExtraPorts({modem.PortPath()});
        SetSetting("Modem", modem.PortPath());
        TfrmModemConnection frame;
        frame.LoadSettings();
        QCOMPARE(Control<QComboBox>(&frame, "cmbxModem")->currentText(), modem.PortPath());
        QCOMPARE(TryConnect(frame), "Keine Rufnummer");
        QCOMPARE(messages.messages,
                 (QList<QPair<QString, TMessageIcon>>{{"Please enter a phone no.", TMessageIcon::None}}));
        QVERIFY(!Control<QPushButton>(&frame, "btnCancel")->isEnabled());
        QVERIFY(frame.IsIdle());
        QVERIFY(modem.Commands.isEmpty());
    }
};

QTEST_MAIN(TstLinkFrames)
#include "tst_LinkFrames.moc"
