// The command line of tamo-setup-cli read in process: what each line asks for, and what it is
// refused for before anything is opened.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "CliOptions.h"
#include "CliOutput.h"
#include "CliTexts.h"
#include "unitSiteBook.h"
#include "unitTranslationTable.h"

using TKind = TCliLinkOptions::TKind;

// Reads command lines in process with ParseCliArguments and checks what comes out: the link kind
// and its fields, the command, its positionals and options. It also covers serial settings, the
// language taken from a locale, sites from the site book, and where progress output goes.
class TstCliOptions : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the arguments, the link kind as an int, the command name and its positionals.
    // The options are joined as sorted "key=value" pairs, and the link is the text built by the
    // switch in accepted(). A switch appears with an empty value, as in "yes=".
    void accepted_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("positionals");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("link");
        // The settings after the colon give baud, data bits, parity, and stop bits. A lower-case
        // parity letter comes back upper case, so "e" is shown as E.
        QTest::newRow("serial with settings") << QStringList{"--serial", "/dev/ttyUSB0:19200,7,e,2", "info"}
                                              << int(TKind::Serial) << "info" << QStringList{} << ""
                                              << "/dev/ttyUSB0 19200 7 E 2";
        // Text after a colon that is not a settings list stays part of the path, and the defaults
        // 9600 8 N 1 apply.
        QTest::newRow("serial path with colons")
            << QStringList{"--serial=/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "info"}
            << int(TKind::Serial) << "info" << QStringList{} << ""
            << "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0 9600 8 N 1";
        // Only the trailing ":4800,8,N,1" is read as settings; the colons inside the path are
        // kept.
        QTest::newRow("serial path with colons and settings")
            << QStringList{"--serial=/dev/serial/by-path/pci-0000:00:14.0-port0:4800,8,N,1", "info"}
            << int(TKind::Serial) << "info" << QStringList{} << ""
            << "/dev/serial/by-path/pci-0000:00:14.0-port0 4800 8 N 1";
        // The link option may come after the command.
        QTest::newRow("serial plain") << QStringList{"info", "--serial", "/dev/pts/7"} << int(TKind::Serial)
                                      << "info" << QStringList{} << ""
                                      << "/dev/pts/7 9600 8 N 1";
        // --json is not among the command's options, and the port is kept as text.
        QTest::newRow("tcp") << QStringList{"--tcp", "127.0.0.1:5000", "--json", "values", "--tank", "3"}
                             << int(TKind::Tcp) << "values" << QStringList{} << "tank=3"
                             << "127.0.0.1 5000";
        // A bracketed IPv6 host loses its brackets, and a service name stands as the port.
        QTest::newRow("tcp service name") << QStringList{"--tcp", "[::1]:telnet", "info"} << int(TKind::Tcp)
                                          << "info" << QStringList{} << ""
                                          << "::1 telnet";
        // A phone number with a blank is kept whole as one value.
        QTest::newRow("modem") << QStringList{"--modem", "/dev/ttyS1", "--phone", "0123 456", "save", "a.xtm"}
                               << int(TKind::Modem) << "save" << QStringList{"a.xtm"} << ""
                               << "/dev/ttyS1 0123 456";
        // "table get" is a two-word command, and both words after it are positionals. The firmware
        // is shown with two decimals.
        QTest::newRow("sim firmware before the command")
            << QStringList{"--sim", "--firmware", "4.19", "table", "get", "4", "t.txt"} << int(TKind::Sim)
            << "table get" << QStringList{"4", "t.txt"} << ""
            << "4.19";
        // After `check` the firmware is the target's, not the simulated unit's.
        QTest::newRow("check firmware")
            << QStringList{"check", "a.xtm", "--firmware", "3.10"} << int(TKind::None) << "check"
            << QStringList{"a.xtm"} << "firmware=3.10"
            << "";
        // After `load` the firmware names the dry run's target; without `--dry-run` it stays the
        // simulated unit's, as it always was.
        QTest::newRow("load dry run firmware")
            << QStringList{"load", "c.xtm", "--firmware=4.07", "--dry-run"} << int(TKind::None) << "load"
            << QStringList{"c.xtm"} << "dry-run=,firmware=4.07"
            << "";
        // With --sim, a firmware after `load` goes to the simulated unit, so it does not appear
        // among the options.
        QTest::newRow("load sim firmware after the command")
            << QStringList{"--sim", "load", "c.xtm", "--firmware", "4.07", "--yes"} << int(TKind::Sim)
            << "load" << QStringList{"c.xtm"} << "yes="
            << "4.07";
        // Without --firmware the simulated unit has 4.26, as the link column shows.
        QTest::newRow("table put type")
            << QStringList{"--sim", "table", "put", "3", "f.txt", "--type", "2"} << int(TKind::Sim)
            << "table put" << QStringList{"3", "f.txt"} << "type=2"
            << "4.26";
        // The site kind holds only the name here; its link fields are filled in later by
        // ResolveCliSite.
        QTest::newRow("site") << QStringList{"--site", "Depot Nord", "load", "c.xtm", "--yes"}
                              << int(TKind::Site) << "load" << QStringList{"c.xtm"} << "yes="
                              << "Depot Nord";
        // The "--retry=2" form works like "--retry 2", and it may come before the positional.
        QTest::newRow("save retry") << QStringList{"--sim", "save", "--retry=2", "b.xtm"} << int(TKind::Sim)
                                    << "save" << QStringList{"b.xtm"} << "retry=2"
                                    << "4.26";
    }
    void accepted() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, command);
        QFETCH(QStringList, positionals);
        QFETCH(QString, options);
        QFETCH(QString, link);
        TCliInvocation call;
        QString error;
        QVERIFY2(ParseCliArguments(arguments, call, error), qPrintable(error));
        QCOMPARE(int(call.Link.Kind), kind);
        QCOMPARE(call.Command->Name(), command);
        QCOMPARE(call.Arguments, positionals);
        QStringList given;
        // QHash iteration order is unspecified, so the pairs are collected first and sorted below.
        for (auto it = call.Options.cbegin(); it != call.Options.cend(); ++it)
            given << it.key() + "=" + it.value();
        // In the order of their names: a hash keeps none.
        given.sort();
        QCOMPARE(given.join(','), options);
        const TCliLinkOptions& l = call.Link;
        QString shown;
        // Only the fields of the parsed kind are rendered. For None the text stays empty, which
        // matches the rows with "" as link.
        switch (l.Kind) {
            case TKind::Serial:
                // Parity is held as a character, so QChar makes arg() print the letter and not its
                // code.
                shown = QString("%1 %2 %3 %4 %5")
                            .arg(l.SerialPath)
                            .arg(l.Serial.Baud)
                            .arg(l.Serial.DataBits)
                            .arg(QChar(l.Serial.Parity))
                            .arg(l.Serial.StopBits);
                break;
            case TKind::Tcp:
                shown = l.Host + " " + l.Port;
                break;
            case TKind::Modem:
                shown = l.ModemDevice + " " + l.Phone;
                break;
            case TKind::Sim:
                // Two decimals make 4.19 come back as "4.19" and not as a longer float text.
                shown = QString::number(l.SimFirmware, 'f', 2);
                break;
            case TKind::Site:
                shown = l.SiteName;
                break;
            case TKind::None:
                break;
        }
        QCOMPARE(shown, link);
    }

    // Each row gives arguments the parser must refuse and the CliTexts key of the message it must
    // give.
    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("key");
        QTest::newRow("no command") << QStringList{"--sim"} << "ErrNoCommand";
        QTest::newRow("unknown option") << QStringList{"--sim", "--fast", "info"} << "ErrUnknownOption";
        QTest::newRow("option of another command")
            << QStringList{"--sim", "info", "--tank", "1"} << "ErrUnknownOption";
        QTest::newRow("value missing") << QStringList{"--sim", "values", "--tank"} << "ErrMissingValue";
        // A switch takes no value, even when it is attached with '='.
        QTest::newRow("value on a switch") << QStringList{"--sim=1", "info"} << "ErrNoValue";
        QTest::newRow("too many arguments") << QStringList{"--sim", "save", "a", "b"} << "ErrArguments";
        QTest::newRow("two links") << QStringList{"--sim", "--serial", "/dev/ttyS0", "info"} << "ErrOneLink";
        QTest::newRow("phone without modem")
            << QStringList{"--sim", "--phone", "1", "info"} << "ErrPhoneWithoutModem";
        QTest::newRow("modem without phone")
            << QStringList{"--modem", "/dev/ttyS0", "info"} << "ErrModemWithoutPhone";
        QTest::newRow("firmware without sim")
            << QStringList{"--tcp", "h:1", "--firmware", "4.10", "info"} << "ErrFirmwareWithoutSim";
        // "4.1" is refused here, while every accepted firmware row has two digits after the point.
        QTest::newRow("firmware form") << QStringList{"--sim", "--firmware", "4.1", "info"} << "ErrFirmware";
        // Over a TCP link, a firmware after `load` is refused when there is neither --dry-run nor
        // --sim.
        QTest::newRow("load firmware without dry run or sim")
            << QStringList{"--tcp", "h:1", "load", "c.xtm", "--firmware", "4.10", "--yes"}
            << "ErrLoadFirmware";
        QTest::newRow("tcp without port") << QStringList{"--tcp", "localhost", "info"} << "ErrTcpAddress";
        QTest::newRow("serial settings")
            << QStringList{"--serial", "/dev/x:9600,8,X,1", "info"} << "ErrSerialSettings";
        // Only get and put follow `table` in the shown rows, so "copy" is an unknown command.
        QTest::newRow("table direction")
            << QStringList{"--sim", "table", "copy", "1", "2"} << "ErrUnknownCommand";
        QTest::newRow("site and another link")
            << QStringList{"--site", "Depot", "--tcp", "h:1", "info"} << "ErrOneLink";
        // A site name made only of a blank counts as a missing value.
        QTest::newRow("site without a name") << QStringList{"--site", " ", "info"} << "ErrMissingValue";
        QTest::newRow("site with a phone number")
            << QStringList{"--site", "Depot", "--phone", "1", "info"} << "ErrPhoneWithoutModem";
        // --yes belongs to load, so save treats it as unknown.
        QTest::newRow("yes of load on save")
            << QStringList{"--sim", "save", "f", "--yes"} << "ErrUnknownOption";
    }
    // The message may carry filled-in placeholders. So only the part of the text before its first
    // '%' is compared: for "Unknown option %1" the error must start with "Unknown option ". A text
    // without '%' must match as a whole prefix.
    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, key);
        TCliInvocation call;
        QString error;
        QVERIFY(!ParseCliArguments(arguments, call, error));
        // CliTexts::Text takes a C string key, hence the Latin-1 conversion.
        const QString text = CliTexts::Text(key.toLatin1().constData());
        QVERIFY2(error.startsWith(text.left(text.indexOf('%') < 0 ? text.size() : text.indexOf('%'))),
                 qPrintable(error));
    }

    // Values a command refuses when it is made: nothing is opened for them.
    void valuesRefusedByTheCommand_data() {
        // Every row parses; the refusal must come only from Make.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("tank 0") << QStringList{"--sim", "values", "--tank", "0"};
        QTest::newRow("watch 0") << QStringList{"--sim", "values", "--watch", "0"};
        QTest::newRow("retry negative") << QStringList{"--sim", "save", "f", "--retry", "-1"};
        // Tank 17 is refused while tanks 1, 3 and 4 are accepted in other rows.
        QTest::newRow("table tank 17") << QStringList{"--sim", "table", "put", "17", "f"};
        QTest::newRow("table tank text") << QStringList{"--sim", "table", "get", "one", "f"};
        // Type 3 is refused while type 2 is accepted in accepted_data.
        QTest::newRow("table type 3") << QStringList{"--sim", "table", "put", "1", "f", "--type", "3"};
        QTest::newRow("target firmware") << QStringList{"check", "f", "--firmware", "x"};
        // The same "4.1" form the parser refuses after --sim is let through by the parser after
        // `load --dry-run`, and Make refuses it instead.
        QTest::newRow("dry run firmware") << QStringList{"load", "f", "--dry-run", "--firmware", "4.1"};
    }
    void valuesRefusedByTheCommand() {
        QFETCH(QStringList, arguments);
        TCliInvocation call;
        QString error;
        // The parse must succeed first, so that a failure below is the command's own.
        QVERIFY2(ParseCliArguments(arguments, call, error), qPrintable(error));
        TCliOutput output;
        QVERIFY(!call.Command->Make(call, output, error));
        QVERIFY(!error.isEmpty());
    }

    // stopBits is the StopBits value expected from a valid text. Invalid rows give 0, which is
    // never compared.
    void serialSettings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("stopBits");
        QTest::newRow("usual") << "9600,8,N,1" << true << 1;
        QTest::newRow("blanks and case") << "19200, 7, e, 2" << true << 2;
        // One and a half stop bits is stored as 3.
        QTest::newRow("one and a half") << "1200,5,O,1.5" << true << 3;
        QTest::newRow("baud zero") << "0,8,N,1" << false << 0;
        QTest::newRow("nine bits") << "9600,9,N,1" << false << 0;
        QTest::newRow("parity word") << "9600,8,NONE,1" << false << 0;
        QTest::newRow("three fields") << "9600,8,N" << false << 0;
        QTest::newRow("stop bits 3") << "9600,8,N,3" << false << 0;
    }
    void serialSettings() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, stopBits);
        // Parse returns an empty optional for any text it refuses.
        const auto settings = TSerialLineSettings::Parse(text);
        QCOMPARE(settings.has_value(), valid);
        if (settings)
            QCOMPARE(settings->StopBits, stopBits);
    }

    // Only the language part before '_' decides: a region, codeset or modifier does not change it.
    // C, POSIX, an empty locale and a language without texts, such as Dutch, all give English.
    void languageOfTheEnvironment_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");
        QTest::newRow("german") << "de_DE.UTF-8" << TamoLanguage::German;
        QTest::newRow("austrian") << "de_AT" << TamoLanguage::German;
        QTest::newRow("chinese") << "zh_CN.GB18030" << TamoLanguage::Chinese;
        QTest::newRow("turkish") << "tr_TR.UTF-8" << TamoLanguage::Turkish;
        QTest::newRow("italian") << "it" << TamoLanguage::Italian;
        QTest::newRow("spanish") << "es_MX.UTF-8@euro" << TamoLanguage::Spanish;
        QTest::newRow("russian") << "ru_RU.KOI8-R" << TamoLanguage::Russian;
        QTest::newRow("french") << "fr_CA.UTF-8" << TamoLanguage::French;
        QTest::newRow("c") << "C" << TamoLanguage::English;
        QTest::newRow("posix") << "POSIX" << TamoLanguage::English;
        QTest::newRow("empty") << "" << TamoLanguage::English;
        QTest::newRow("dutch") << "nl_NL.UTF-8" << TamoLanguage::English;
    }
    void languageOfTheEnvironment() {
        QFETCH(QString, locale);
        QFETCH(int, language);
        QCOMPARE(CliTexts::LanguageForLocale(locale), language);
    }

    // A site of the book becomes the link its fields describe; the book is only read.
    void siteOfTheBook_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("link");
        QTest::newRow("serial") << "Depot Nord" << true << int(TKind::Serial) << "/dev/ttyUSB3 9600";
        // The lookup ignores case.
        QTest::newRow("name in other case")
            << "depot nord" << true << int(TKind::Serial) << "/dev/ttyUSB3 9600";
        QTest::newRow("network") << "Hafen" << true << int(TKind::Tcp) << "192.0.2.7 4001";
        QTest::newRow("modem") << "Alm" << true << int(TKind::Modem) << "/dev/ttyACM0 0049 8031 1";
        // An unknown name leaves the kind at Site, and the error names the site.
        QTest::newRow("unknown") << "Depot Süd" << false << int(TKind::Site) << "";
    }
    void siteOfTheBook() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(int, kind);
        QFETCH(QString, link);
        // The book is written into an INI file in a temporary directory. The QSettings is
        // destroyed at the end of the block, which writes the file before its bytes are taken.
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.conf");
        {
            QSettings store(path, QSettings::IniFormat);
            TSiteBook book(&store);
            // The name comes first, and the five other members start empty; only the link is set
            // below.
            TSiteEntry serial{"Depot Nord", {}, {}, {}, {}, {}};
            serial.Link.Kind = TLink::TKind::Serial;
            serial.Link.ComPort = "/dev/ttyUSB3";
            TSiteEntry network{"Hafen", {}, {}, {}, {}, {}};
            network.Link.Kind = TLink::TKind::Network;
            network.Link.Host = "192.0.2.7";
            network.Link.Port = "4001";
            TSiteEntry modem{"Alm", {}, {}, {}, {}, {}};
            modem.Link.Kind = TLink::TKind::Modem;
            modem.Link.Modem = "/dev/ttyACM0";
            modem.Link.PhoneNo = "0049 8031 1";
            for (const TSiteEntry& entry : {serial, network, modem}) QVERIFY(book.Save(entry));
        }
        // An unreadable file gives an empty array, which the next check turns into a failure.
        const QByteArray before = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());

        TCliInvocation call;
        QString error;
        // Parsing only records the site name; resolving replaces the link with the one from the
        // book.
        QVERIFY(ParseCliArguments({"--site", name, "info"}, call, error));
        {
            // A fresh QSettings on the same file reads the book as the tool would.
            QSettings store(path, QSettings::IniFormat);
            QCOMPARE(ResolveCliSite(call.Link, error, &store), found);
        }
        QCOMPARE(int(call.Link.Kind), kind);
        if (!found) {
            QVERIFY2(error.contains(name), qPrintable(error));
        } else if (call.Link.Kind == TKind::Serial) {
            // A serial site without settings comes out with baud 9600.
            QCOMPARE(call.Link.SerialPath + " " + QString::number(call.Link.Serial.Baud), link);
        } else if (call.Link.Kind == TKind::Tcp) {
            QCOMPARE(call.Link.Host + " " + call.Link.Port, link);
        } else {
            QCOMPARE(call.Link.ModemDevice + " " + call.Link.Phone, link);
        }
        // The bytes must be unchanged, which shows the book was only read.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Progress goes to standard error only when that is a terminal; results go to standard output.
    void progressOnlyWhenShown() {
        // Both states of ProgressShown are run on fresh temporary files.
        for (const bool shown : {false, true}) {
            FILE* out = std::tmpfile();
            FILE* err = std::tmpfile();
            QVERIFY(out && err);
            {
                // The block ends the TCliOutput before the files are read back.
                TCliOutput output(out, err);
                output.ProgressShown = shown;
                output.Progress("row 1");
                output.Progress("row 2");
                output.Line("done");
            }
            // Rewinds, reads and closes the file, so each temporary file is closed exactly once,
            // here.
            const auto contents = [](FILE* file) {
                std::rewind(file);
                QByteArray bytes;
                char buffer[256];
                while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
                    bytes.append(buffer, qsizetype(n));
                std::fclose(file);
                return bytes;
            };
            QCOMPARE(contents(out), QByteArray("done\n"));
            // Each progress line follows a carriage return and erase-line sequence, and the line
            // ends erased. When progress is not shown, nothing reaches standard error.
            QCOMPARE(contents(err), shown ? QByteArray("\r\x1b[Krow 1\r\x1b[Krow 2\r\x1b[K") : QByteArray());
        }
    }
};

// A test main without a GUI application object.
QTEST_GUILESS_MAIN(TstCliOptions)
#include "tst_CliOptions.moc"
