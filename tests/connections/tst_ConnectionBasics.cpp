// The small rules of the links: version texts, port list entries, port and phone number parsing, the
// trace's masking and the texts of the modem's failure codes.
#include <QSerialPort>
#include <QtTest>

#include "ConnectFixture.h"
#include "FileVersion.h"
#include "Links.h"
#include "ModemLink.h"
#include "PortTrace.h"
#include "PtyPeer.h"
#include "ScriptedPort.h"
#include "SerialPortList.h"
#include "TamoSettings.h"
#include "ThreadAutodetect.h"

// Checks the small, mostly pure helpers of the connection code with Qt Test, most slots driven by
// a _data table whose rows QFETCH reads back. Version texts and numbers, port list entries built
// from pseudo-terminals, TCP port and dial string parsing, trace masking, modem failure texts and
// control unit answers are compared with fixed expected values. Slots that change shared list
// state, the extra ports and whether system ports are listed, reset it to empty and true after use
// so other slots see the default lists. Slots that write settings or read the trace file do so
// inside a TSettingsSandbox or TTraceSandbox.
class TstConnectionBasics : public QObject {
    Q_OBJECT
private slots:
    void fileVersionText() {
        // An empty path gives the same text as the running program's own path, and true appends a
        // fourth part; a system binary without version data and a nonexistent path both fall back
        // to the fixed text.
        QCOMPARE(GetFileVersionText(QString(), false), QString("4.26.0"));
        QCOMPARE(GetFileVersionText(QString(), true), QString("4.26.0.255"));
        QCOMPARE(GetFileVersionText(QCoreApplication::applicationFilePath(), true), QString("4.26.0.255"));
        QCOMPARE(GetFileVersionText("/bin/sh", false), QString("No version specification"));
        QCOMPARE(GetFileVersionText("/no/such/file", true), QString("No version specification"));
        // Without an argument the program's own version is folded to major plus minor/100, here 4
        // + 26/100.
        QCOMPARE(ProgramVersionNumber(), 4.26);
    }

    void programVersionNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        // The release part is dropped, so "4.9.5" gives 4.09 and "4.10.1" gives 4.10 rather than
        // 4.01; text without a minor part, or no version at all, gives 0.
        QTest::newRow("minor one digit") << "4.7.0" << 4.07;
        QTest::newRow("release ignored") << "4.9.5" << 4.09;
        QTest::newRow("two digits") << "4.26.0" << 4.26;
        QTest::newRow("ten") << "4.10.1" << 4.10;
        QTest::newRow("no minor") << "4" << 0.0;
        QTest::newRow("no version") << "No version specification" << 0.0;
    }
    void programVersionNumber() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(ProgramVersionNumber(text), number);
    }

    void portNameFromEntryText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("port");
        QTest::newRow("windows port") << "COM3"
                                      << "COM3";
        QTest::newRow("linux port") << "ttyUSB0"
                                    << "ttyUSB0";
        QTest::newRow("pty path") << "/dev/pts/4"
                                  << "/dev/pts/4";
        // The placeholder is recognised in translation too; it, the none text, a busy entry and
        // empty text all yield an empty port name, even where a real name is part of the text.
        QTest::newRow("please select") << "(Please select)"
                                       << "";
        QTest::newRow("translated please select") << "(Bitte wählen)"
                                                  << "";
        QTest::newRow("none") << "none"
                              << "";
        QTest::newRow("busy one digit") << "COM3 (busy)"
                                        << "";
        QTest::newRow("busy linux") << "ttyUSB0 (busy)"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void portNameFromEntryText() {
        QFETCH(QString, text);
        QFETCH(QString, port);
        // The busy suffix and the none text are passed in, so they are matched as given.
        QCOMPARE(SerialPortList::PortNameFromEntryText(text, " (busy)", "none"), port);
    }

    // Pseudo-terminals stand in for serial ports: a free one is listed by its path, one held by another
    // port carries " (busy)", a vanished one is left out.
    void serialChoicesMarkBusyAndSkipMissing() {
        // Two real pseudo-terminals, one to stay free and one to be held; the test cannot go on
        // unless both opened.
        TPtyPeer free;
        TPtyPeer held;
        QVERIFY(free.IsValid() && held.IsValid());
        // Holding the second one open through another QSerialPort is what makes the list mark it
        // busy.
        QSerialPort holder;
        holder.setPortName(held.SlavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        // The path that does not exist is added on purpose; it must be dropped from the result.
        SerialPortList::SetExtraPorts({free.SlavePath(), held.SlavePath(), "/dev/pts/no-such-pty"});
        const QList<TPortEntry> entries = SerialPortList::SerialChoices(ConnectionTexts::Serial);
        // Cleared at once so that later slots list no extra ports.
        SerialPortList::SetExtraPorts({});

        // A free entry carries its path as both text and port; a busy entry keeps its text but has
        // an empty port.
        QVERIFY(entries.contains(TPortEntry{free.SlavePath(), free.SlavePath()}));
        QVERIFY(entries.contains(TPortEntry{held.SlavePath() + " (busy)", QString()}));
        QCOMPARE(SerialPortList::IndexOfText(entries, "/dev/pts/no-such-pty"), -1);
        QCOMPARE(entries[SerialPortList::IndexOfPort(entries, free.SlavePath())].Text, free.SlavePath());
        // An empty port never matches, even though the busy entry's port is empty.
        QCOMPARE(SerialPortList::IndexOfPort(entries, QString()), -1);
    }

    // LoadSettings: "(Please select)" first and selected unless the stored entry is still in the list.
    void loadSettingsSelectsStoredEntry_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("serialSelected");
        QTest::addColumn<int>("modemSelected");
        // Indices count from the placeholder at 0, then the free port at 1 and the held one at 2;
        // a port that is now busy falls back to 0 in the serial list but is still selected in the
        // modem list.
        QTest::newRow("absent") << QString() << 0 << 0;
        QTest::newRow("free port") << "free" << 1 << 1;
        QTest::newRow("port now busy") << "held" << 0 << 2;
        QTest::newRow("port gone") << "/dev/pts/gone" << 0 << 0;
    }
    void loadSettingsSelectsStoredEntry() {
        QFETCH(QString, stored);
        QFETCH(int, serialSelected);
        QFETCH(int, modemSelected);
        TSettingsSandbox settings;
        TPtyPeer free;
        TPtyPeer held;
        QSerialPort holder;
        holder.setPortName(held.SlavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        // The rows name the pseudo-terminals symbolically because their paths are known only at
        // run time; other values are stored as given.
        const QString value = stored == "free"   ? free.SlavePath()
                              : stored == "held" ? held.SlavePath()
                                                 : stored;
        // The absent row writes nothing, so both lists start without a stored entry.
        if (!value.isEmpty()) {
            TamoSettings::WriteString("ComPort", value);
            TamoSettings::WriteString("Modem", value);
        }
        // Hiding system ports makes the serial size of 3 count only the placeholder and the two
        // pseudo-terminals.
        SerialPortList::SetSystemPortsListed(false);
        SerialPortList::SetExtraPorts({free.SlavePath(), held.SlavePath()});
        const auto serial = SerialPortList::SerialLoadSettings(ConnectionTexts::Serial);
        const auto modem = SerialPortList::ModemLoadSettings(ConnectionTexts::Modem);
        SerialPortList::SetExtraPorts({});
        SerialPortList::SetSystemPortsListed(true);
        QCOMPARE(serial.Entries.first(), (TPortEntry{"(Please select)", QString()}));
        QCOMPARE(serial.Entries.size(), 3);
        QCOMPARE(serial.Selected, serialSelected);
        QCOMPARE(modem.Entries.first(), (TPortEntry{"(Please select)", QString()}));
        QCOMPARE(modem.Selected, modemSelected);
    }

    // With no system ports and only a path that does not exist, each list holds one none entry
    // with no port instead of being empty; the modem list is checked with no extra ports at all.
    void emptyListsSayNone() {
        SerialPortList::SetSystemPortsListed(false);
        SerialPortList::SetExtraPorts({"/dev/pts/no-such-pty"});
        QCOMPARE(SerialPortList::SerialChoices(ConnectionTexts::Serial),
                 (QList<TPortEntry>{{"none", QString()}}));
        SerialPortList::SetExtraPorts({});
        QCOMPARE(SerialPortList::ModemChoices(ConnectionTexts::Modem),
                 (QList<TPortEntry>{{"none", QString()}}));
        SerialPortList::SetSystemPortsListed(true);
    }

    void resolvePort_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        // Surrounding blanks are trimmed and a service name is looked up, telnet giving 23; 0
        // means no port, and zero, 70000, a negative number, an unknown service and empty text all
        // give it.
        QTest::newRow("number") << "2001" << 2001;
        QTest::newRow("blanks") << " 4001 " << 4001;
        QTest::newRow("service name") << "telnet" << 23;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("too large") << "70000" << 0;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("unknown service") << "no-such-service" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void resolvePort() {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(int(TTcpLink::ResolvePort(text)), port);
    }

    void dialString_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("dial");
        QTest::newRow("digits") << "0301234567"
                                << "0301234567";
        // The expected literal is split over two lines but is the one string "+49301234567":
        // blanks, brackets, hyphen and slash are dropped, "+" is kept.
        QTest::newRow("separators") << "+49 (30) 123-45/67"
                                    << "+4930123456"
                                       "7";
        // A lower-case w becomes W while ",", "#" and "*" pass unchanged; a ";" or a line break,
        // which would let a second command follow, and blank-only text empty the whole result.
        QTest::newRow("modifiers") << "0w,123#*"
                                   << "0W,123#*";
        QTest::newRow("another command") << "123;ATZ"
                                         << "";
        QTest::newRow("line break") << "123\rATH"
                                    << "";
        QTest::newRow("only blanks") << "   "
                                     << "";
    }
    void dialString() {
        QFETCH(QString, phone);
        QFETCH(QString, dial);
        QCOMPARE(TModemDialler::DialString(phone), dial);
    }

    void tracePrintable_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("shown");
        // After a Z3 or Z4 prefix in either case the whole value is replaced by ***, so
        // "Z3=1=12345" shows as "Z3=***"; Z5 is left as it is, and a tab is shown as <09>.
        QTest::newRow("plain") << QByteArray("RVI=TAMO") << "RVI=TAMO";
        QTest::newRow("password check") << QByteArray("Z3=1=12345") << "Z3=***";
        QTest::newRow("password change") << QByteArray("Z4=secret") << "Z4=***";
        QTest::newRow("lower case") << QByteArray("z4=secret") << "z4=***";
        QTest::newRow("override") << QByteArray("\tprt=1") << "<09>prt=1";
        QTest::newRow("no password in Z5") << QByteArray("Z5=1") << "Z5=1";
    }
    void tracePrintable() {
        QFETCH(QByteArray, line);
        QFETCH(QString, shown);
        QCOMPARE(PortTrace::Printable(line), shown);
    }

    // Lines in both directions reach the trace file with their time stamp; an answer split over two
    // reads is one entry; the password never appears.
    void tracingPortWritesLines() {
        TTraceSandbox traceFile;
        TScriptedPort inner;
        {
            // The tracing port wraps the scripted port under the name COMX and is destroyed at the
            // end of this block, before the file is read; the unterminated "RH" left over is
            // expected as the last entry "< RH...".
            TTracingPort port(&inner, "COMX");
            port.PutString("Z3=1=54321\r\n");
            // The answer arrives as "O" and then "K\r\n" in two reads, yet must become a single
            // entry "< OK".
            inner.Receive("O");
            port.ReadAll();
            inner.Receive("K\r\n");
            port.ReadAll();
            port.PutString("RH\r\n");
            // One read holds a full line and the start of the next; the full line becomes an entry
            // of its own.
            inner.Receive("RH=  7\r\nRH");
            port.ReadAll();
        }
        const QString text = traceFile.Text();
        // The password digits must appear nowhere in the file.
        QVERIFY(!text.contains("54321"));
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QStringList entries;
        static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} COMX ");
        for (const QString& line : lines) {
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
            // Only the text after "COMX " is kept, 5 being that marker's length.
            entries.append(line.mid(line.indexOf("COMX ") + 5));
        }
        // The first entry is written when tracing starts, before any line is sent.
        QCOMPARE(entries, (QStringList{"= trace on", "> Z3=***", "< OK", "> RH", "< RH=  7", "< RH..."}));
    }

    void modemFailureTexts_data() {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
        // Code 1 yields the cancel marker text; 0x40 and 0x4000 share the no-response text, and
        // 0x80000005 and 0x8000004B share the not-available text.
        QTest::newRow("normal") << quint32(1) << "#~ cancelled ~#";
        QTest::newRow("busy") << quint32(0x20) << "The remote device is busy.";
        QTest::newRow("no answer") << quint32(0x40) << "The remote device does not respond.";
        QTest::newRow("no response") << quint32(0x4000) << "The remote device does not respond.";
        QTest::newRow("no dialtone") << quint32(0x1000) << "No dialtone.";
        QTest::newRow("unavailable") << quint32(0x80000005) << "The selected modem is not available.";
        QTest::newRow("not found") << quint32(0x8000004B) << "The selected modem is not available.";
        QTest::newRow("bad number") << quint32(0x80) << "The phone number is not valid.";
    }
    void modemFailureTexts() {
        QFETCH(quint32, code);
        QFETCH(QString, text);
        // The link is never opened; OpenFailure is called directly with each code.
        TModemLink link("ttyS0", "ttyS0", "123");
        const TLinkFailure failure = link.OpenFailure(code);
        QCOMPARE(failure.ExceptionText, text);
        // Only the exception text is set; Message stays empty for every code.
        QVERIFY(failure.Message.isEmpty());
    }

    void controlUnitAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("found");
        // An answer counts when it starts with "RVI=" in either case; the bare echo, a truncated
        // text and an error do not.
        QTest::newRow("version") << "RVI=TAMO-CMD-01V04.26\r\n" << true;
        QTest::newRow("lower case") << "rvi=tamo\r\n" << true;
        QTest::newRow("echo") << "RVI\r\n" << false;
        QTest::newRow("short") << "RV" << false;
        QTest::newRow("other") << "ERROR\r\n" << false;
    }
    void controlUnitAnswer() {
        QFETCH(QString, answer);
        QFETCH(bool, found);
        QCOMPARE(TThreadAutodetect::IsControlUnitAnswer(answer), found);
    }

    void workerNeedsBothCallbacks() {
        // Runs the construction and returns the Exception's message, or an empty string when
        // nothing was thrown, so a missing throw fails the comparison.
        const auto message = [](auto make) {
            try {
                make();
            } catch (const Exception& e) {
                return e.Message();
            }
            return QString();
        };
        // A nullptr in either callback makes the constructor throw, and the message names the
        // callback that is missing.
        QCOMPARE(message([] { TThreadAutodetect({}, false, nullptr, [](const Exception&) {}); }),
                 QString("TThreadAutodetect: DoOnTerminate darf nicht nil sein."));
        QCOMPARE(message([] {
                     TThreadAutodetect(
                         {}, false, [] {}, nullptr);
                 }),
                 QString("TThreadAutodetect: DoOnException darf nicht nil sein."));
        QCOMPARE(ETerminateException().Message(), QString("Thread is terminiated."));
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstConnectionBasics)
#include "tst_ConnectionBasics.moc"
