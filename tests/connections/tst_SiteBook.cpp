// The site book without widgets: kept in the per-user settings, shown newest first, searched, read
// from and written to shared files, and told what answered at a site; and the connect sequence that
// tells it.
#include <QtTest>

#include "ConnectFixture.h"
#include "ScriptedControlUnit.h"
#include "TamoSettings.h"
#include "TcpPeer.h"
#include "unitSiteBook.h"

// Registering the two enums lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(TSiteBook::TFileFormat)
Q_DECLARE_METATYPE(TSiteImport::TFileRefusal)

namespace {

using TKind = TLink::TKind;

// The meaning of address and port depends on the kind: serial puts address in ComPort and ignores
// port; network uses them as Host and Port; modem swaps them, so Site("Hafen", Modem, "+49 40
// 555", "ttyS0") gives PhoneNo "+49 40 555" and Modem "ttyS0".
TSiteEntry Site(const QString& name, TKind kind, const QString& address, const QString& port = {},
                const QString& notes = {}) {
    TSiteEntry entry;
    entry.Name = name;
    entry.Link.Kind = kind;
    entry.Notes = notes;
    switch (kind) {
        case TKind::Serial:
            entry.Link.ComPort = address;
            break;
        case TKind::Network:
            entry.Link.Host = address;
            entry.Link.Port = port;
            break;
        case TKind::Modem:
            entry.Link.Modem = port;
            entry.Link.PhoneNo = address;
            break;
    }
    return entry;
}

// Reduces entries to their names so order and membership compare in one QCOMPARE.
QStringList Names(const QList<TSiteEntry>& entries) {
    QStringList names;
    for (const TSiteEntry& entry : entries) names.append(entry.Name);
    return names;
}

// Carries milliseconds so the round trip through the settings is checked down to the 250 ms.
const QDateTime kMorning = QDateTime(QDate(2026, 3, 2), QTime(8, 15, 30, 250), Qt::UTC);

// A book with one site of each kind, as a search or a file meets them.
void FillThree(TSiteBook& book) {
    // Each site has something only a search can find: notes here, a serial number on the depot, a
    // phone number on Hafen.
    book.Save(Site("Kiosk Nord", TKind::Serial, "ttyUSB0", {}, "Schlüssel beim Pächter"));
    TSiteEntry depot = Site("Depot Süd", TKind::Network, "10.1.2.3", "4001");
    depot.SerialNo = "4711";
    book.Save(depot);
    book.Save(Site("Hafen", TKind::Modem, "+49 40 555", "ttyS0"));
}

// The network counterpart of TSerialUnit: a TCP peer on loopback answered by the scripted unit.
struct TNetworkUnit {
    TTcpPeer peer;
    TScriptedControlUnit unit;
    TNetworkUnit() {
        peer.Responder = [this](const QByteArray& line) { return unit.Answer(line); };
    }
    std::unique_ptr<TLink> Link() {
        return std::make_unique<TTcpLink>("127.0.0.1", QString::number(peer.Port()));
    }
};

}  // namespace

class TstSiteBook : public QObject {
    Q_OBJECT
private slots:
    // A restart is a new book on the per-user settings; the last-used link values are left alone.
    void entriesSurviveRestart() {
        TSettingsSandbox settings;
        QList<TSiteEntry> before;
        {
            TSiteBook book;
            book.Save(Site("Werk 1", TKind::Serial, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
            book.Save(Site("Depot Süd", TKind::Network, "Converter.example.net", "telnet",
                           "Tor 3, Schlüssel \"rot\"\nzweite Zeile"));
            book.Save(Site("加油站 北京", TKind::Modem, "+86 10 1234", "ttyS1", "Ключ у оператора"));
            // The host differs from the saved "Converter.example.net" only in case, and the
            // connect still lands on "Depot Süd", as the serial number checked below shows.
            book.RecordConnect(Site({}, TKind::Network, "converter.EXAMPLE.net", "telnet").Link, "12345",
                               4.26, kMorning);
            book.Remove("Werk 1");
            // Copied while the first book is alive; the book built afterwards must read back equal
            // entries from the settings alone.
            before = book.Entries();
        }
        TSiteBook again;
        QCOMPARE(again.Entries(), before);
        QCOMPARE(Names(again.Entries()), (QStringList{"Depot Süd", "加油站 北京"}));
        // A lower-case name still finds the site, so Find ignores case, umlaut included.
        QCOMPARE(again.Find("depot süd")->SerialNo, QString("12345"));
        QCOMPARE(again.Find("Depot Süd")->LastConnected, kMorning);
        // Connecting through the book leaves none of the last-used link keys written.
        for (const char* name : {"ComPort", "TcpIpHost", "TcpIpPort", "Modem", "PhoneNo"})
            QVERIFY2(!TamoSettings::ReadString(name), name);
    }

    // A store edited by hand: what cannot be a site, or repeats a name, is left out.
    void damagedStoreEntriesAreSkipped() {
        TSettingsSandbox settings;
        {
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup");
            store.beginGroup(TSiteBook::kGroup);
            store.beginWriteArray("Sites");
            // Only "Good" and "Late" survive: an unknown link, an empty name, a network site
            // without a port and "GOOD" repeating "Good" in another case are dropped, and Late's
            // unreadable LastConnected is kept as an invalid time.
            const QList<QMap<QString, QVariant>> rows = {
                {{"Name", "Good"}, {"Link", "serial"}, {"ComPort", "ttyUSB0"}},
                {{"Name", "Fax"}, {"Link", "fax"}, {"ComPort", "ttyUSB0"}},
                {{"Name", ""}, {"Link", "serial"}, {"ComPort", "ttyUSB1"}},
                {{"Name", "GOOD"}, {"Link", "serial"}, {"ComPort", "ttyUSB2"}},
                {{"Name", "No port"}, {"Link", "network"}, {"TcpIpHost", "10.0.0.1"}},
                {{"Name", "Late"}, {"Link", "modem"}, {"PhoneNo", "0301"}, {"LastConnected", "yesterday"}},
            };
            for (int i = 0; i < rows.size(); ++i) {
                store.setArrayIndex(i);
                for (auto it = rows[i].cbegin(); it != rows[i].cend(); ++it)
                    store.setValue(it.key(), it.value());
            }
            store.endArray();
            store.endGroup();
        }
        TSiteBook book;
        QCOMPARE(Names(book.Entries()), (QStringList{"Good", "Late"}));
        QCOMPARE(book.Find("Good")->Link.ComPort, QString("ttyUSB0"));
        QVERIFY(!book.Find("Late")->LastConnected.isValid());
    }

    // The ten sites connected last come first, newest first; every other site follows by name.
    void recentSitesComeFirst() {
        TSettingsSandbox settings;
        TSiteBook book;
        book.Save(Site("beta", TKind::Serial, "ttyUSB9"));
        // Runs kRecentCount + 2 times, so two connected sites, S00 and S01, fall out of the recent
        // group.
        for (int i = 0; i <= TSiteBook::kRecentCount + 1; ++i) {
            const QString port = QString("ttyUSB%1").arg(i + 10);
            // Zero-padded to two digits so that S09 sorts before S10.
            book.Save(Site(QString("S%1").arg(i, 2, 10, QChar('0')), TKind::Serial, port));
            // Each connect is a minute after the previous one, making S11 the newest.
            book.RecordConnect(Site({}, TKind::Serial, port).Link, {}, 4.26, kMorning.addSecs(60 * i));
        }
        book.Save(Site("Alpha", TKind::Serial, "ttyUSB8"));
        // After the recent group the order ignores case: Alpha, beta, S00, where a case-sensitive
        // sort would put S00 before beta.
        QCOMPARE(Names(book.ShowOrder()), (QStringList{"S11", "S10", "S09", "S08", "S07", "S06", "S05", "S04",
                                                       "S03", "S02", "Alpha", "beta", "S00", "S01"}));
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Search matches name, host, serial number, phone number and notes regardless of case,
        // umlauts included, trims blanks from the text, and returns its hits ordered by name;
        // empty text returns every site.
        QTest::newRow("empty: all") << "" << QStringList{"Depot Süd", "Hafen", "Kiosk Nord"};
        QTest::newRow("name, any case") << "NORD" << QStringList{"Kiosk Nord"};
        QTest::newRow("host") << "10.1.2" << QStringList{"Depot Süd"};
        QTest::newRow("serial number") << "4711" << QStringList{"Depot Süd"};
        QTest::newRow("phone number") << "40 555" << QStringList{"Hafen"};
        QTest::newRow("notes, umlaut in another case") << "PÄCHTER" << QStringList{"Kiosk Nord"};
        QTest::newRow("blanks around") << "  hafen " << QStringList{"Hafen"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TSettingsSandbox settings;
        TSiteBook book;
        FillThree(book);
        QCOMPARE(Names(book.Search(text)), found);
    }

    // A unit that answers with another serial number than the site's is reported, and the site keeps
    // its own until the user confirms the new one.
    void connectRemembersTheUnit_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<QString>("after");
        // A serial number is taken only when the site has none; a different answer is reported
        // with the stored number and does not replace it; an empty answer changes nothing and
        // raises no mismatch.
        QTest::newRow("first connect") << ""
                                       << "12345" << false << "12345";
        QTest::newRow("the same unit") << "12345"
                                       << "12345" << false << "12345";
        QTest::newRow("another unit") << "12345"
                                      << "54321" << true << "12345";
        QTest::newRow("a unit too old to tell") << "12345"
                                                << "" << false << "12345";
    }
    void connectRemembersTheUnit() {
        QFETCH(QString, stored);
        QFETCH(QString, answered);
        QFETCH(bool, mismatch);
        QFETCH(QString, after);
        TSettingsSandbox settings;
        TSiteBook book;
        TSiteEntry depot = Site("Depot", TKind::Network, "10.0.0.5", "4001");
        depot.SerialNo = stored;
        book.Save(depot);
        const TSiteConnectResult result = book.RecordConnect(depot.Link, answered, 4.2, kMorning);
        QCOMPARE(result.Site, QString("Depot"));
        QCOMPARE(result.SerialMismatch, mismatch);
        QCOMPARE(result.StoredSerialNo, mismatch ? stored : QString());
        QCOMPARE(book.Find("Depot")->SerialNo, after);
        // Firmware 4.2 is kept as text with two decimals, "4.20".
        QCOMPARE(book.Find("Depot")->Firmware, QString("4.20"));
        QCOMPARE(book.Find("Depot")->LastConnected, kMorning);
        book.ConfirmSerialNo("Depot", "99999");
        // A fresh book reads the confirmed number, so ConfirmSerialNo writes to the settings at
        // once.
        QCOMPARE(TSiteBook().Find("Depot")->SerialNo, QString("99999"));
    }

    // Two sites behind the same converter: the connect belongs to the one picked, otherwise to the one
    // connected last; a link of no site changes nothing.
    void connectBelongsToThePickedSite() {
        TSettingsSandbox settings;
        TSiteBook book;
        const TSiteEntry first = Site("Halle A", TKind::Network, "10.0.0.5", "4001");
        const TSiteEntry second = Site("Halle B", TKind::Network, "10.0.0.5", "4001");
        book.Save(first);
        book.Save(second);
        // Both sites share one link; the picked name wins even though the link passed is that of
        // Halle A.
        QCOMPARE(book.RecordConnect(first.Link, "1", 4.26, kMorning, "Halle B").Site, QString("Halle B"));
        // Without a pick the connect goes to the site connected last, Halle B from the line above.
        QCOMPARE(book.RecordConnect(first.Link, "1", 4.26, kMorning.addSecs(1)).Site, QString("Halle B"));
        QCOMPARE(book.RecordConnect(first.Link, "1", 4.26, kMorning.addSecs(2), "Halle A").Site,
                 QString("Halle A"));
        const auto before = book.Entries();
        // A host no site uses returns an empty site name and leaves every entry as it was.
        QCOMPARE(
            book.RecordConnect(Site({}, TKind::Network, "10.0.0.6", "4001").Link, "1", 4.26, kMorning).Site,
            QString());
        QCOMPARE(book.Entries(), before);
    }

    // Names and notes with the file's own separators, quotes, line breaks and letters of any script
    // come back as they were, in both formats.
    void fileRoundTrip_data() {
        QTest::addColumn<TSiteBook::TFileFormat>("format");
        QTest::newRow("csv") << TSiteBook::TFileFormat::Csv;
        QTest::newRow("text") << TSiteBook::TFileFormat::Text;
    }
    void fileRoundTrip() {
        QFETCH(TSiteBook::TFileFormat, format);
        TSettingsSandbox settings;
        TSiteBook book;
        // The name holds quotes and a comma; the notes hold a line break, a tab and leading and
        // trailing blanks, all of which must come back unchanged.
        TSiteEntry kiosk = Site("Kiosk \"Nord\", Halle 2", TKind::Network, "10.0.0.7", "4001",
                                "Tor 3,\nSchlüssel \"rot\"\tim Kasten\n  eingerückt  ");
        kiosk.SerialNo = "123456789";
        kiosk.Firmware = "4.26";
        book.Save(kiosk);
        book.Save(
            Site("加油站 北京", TKind::Modem, "+86 10 1234", "ttyS1", "Ключ у оператора; звонить заранее"));
        // Save refuses a tab in a name and returns false, so that site is in neither the book nor
        // the file.
        QVERIFY(!book.Save(Site("Werk\t7", TKind::Serial, "/dev/ttyUSB0")));  // a tab in a name
        // Notes of a single comma and a port path containing a comma.
        book.Save(Site("Ölhafen", TKind::Serial, "/dev/serial/by-id/usb-FTDI,A50285BI-if00-port0", {}, ","));
        const QByteArray file = book.Export(format);
        const TSiteImport read = TSiteBook::Parse(file);
        QCOMPARE(read.FileRefusal, TSiteImport::TFileRefusal::None);
        QVERIFY(read.Problems.isEmpty());
        QCOMPARE(Names(read.Entries), (QStringList{"Kiosk \"Nord\", Halle 2", "Ölhafen", "加油站 北京"}));
        // No site was connected, so the parsed order equals the show order by name.
        QCOMPARE(read.Entries, book.ShowOrder());
        QVERIFY(read.IgnoredColumns.isEmpty());
        if (format == TSiteBook::TFileFormat::Csv) {
            QVERIFY(file.startsWith("\xEF\xBB\xBF"));
            QVERIFY(
                file.contains("\"Kiosk \"\"Nord\"\", Halle 2\",network,,10.0.0.7,4001,,,123456789,4.26,"));
        }
    }

    // A file from a colleague with mistakes: every good line is taken, every bad one is named with its
    // line and its reason, and a broken quote costs only its own line.
    void malformedFileKeepsTheGoodLines() {
        const QByteArray file =
            "Name,Link,ComPort,TcpIpHost,TcpIpPort,Modem,PhoneNo,Notes,Password\r\n"
            "Good 1,serial,ttyUSB0,,,,,first,\r\n"
            "Too few,serial,ttyUSB1\r\n"
            ",network,,10.0.0.1,4001,,,no name,\r\n"
            "Fax,fax,,,,,,unknown link,\r\n"
            "No port,network,,10.0.0.2,,,,,\r\n"
            "Good 2,Network,,10.0.0.3,4001,,,\"two\r\nlines\",1234\r\n"
            "good 1,modem,,,,,0301234,same name,\r\n"
            "Bell\x07,serial,ttyUSB3,,,,,,\r\n"
            "\r\n" +
            QByteArray(TSiteBook::kMaxNameLength + 1, 'x') +
            ",serial,ttyUSB4,,,,,,\r\n"
            "Broken,\"serial,ttyUSB2,,,,,open quote,\r\n"
            "Good 3,modem,,,,,0301235,after the broken line,\r\n";
        const TSiteImport read = TSiteBook::Parse(file);
        QCOMPARE(read.FileRefusal, TSiteImport::TFileRefusal::None);
        QCOMPARE(Names(read.Entries), (QStringList{"Good 1", "Good 2", "Good 3"}));
        QCOMPARE(read.Entries[1].Notes, QString("two\nlines"));
        // An unknown column is reported and ignored rather than refusing the file.
        QCOMPARE(read.IgnoredColumns, QStringList{"Password"});
        const QList<TSiteImportProblem> expected = {
            {3, TSiteRefusal::FieldCount, "Too few"},
            {4, TSiteRefusal::NoName, ""},
            {5, TSiteRefusal::UnknownLink, "Fax"},
            {6, TSiteRefusal::MissingAddress, "No port"},
            {9, TSiteRefusal::DuplicateName, "good 1"},
            {10, TSiteRefusal::BadText, "Bell\x07"},
            {12, TSiteRefusal::TooLong, QString(TSiteBook::kMaxNameLength + 1, 'x')},
            {13, TSiteRefusal::OpenQuote, ""},
        };
        QCOMPARE(read.Problems, expected);
    }

    void fileRefusals_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<TSiteImport::TFileRefusal>("refusal");
        // One byte over kMaxFileSize beyond the header makes the whole file too large.
        QTest::newRow("larger than any site book")
            << QByteArray("Name,Link\r\n") + QByteArray(TSiteBook::kMaxFileSize, 'a')
            << TSiteImport::TFileRefusal::TooLarge;
        // The length 22 is given so the embedded zero byte stays in the array instead of ending
        // the literal.
        QTest::newRow("binary") << QByteArray("Name,Link\r\nA\0B,serial\r\n", 22)
                                << TSiteImport::TFileRefusal::NotText;
        QTest::newRow("not UTF-8") << QByteArray("Name,Link,ComPort\r\n\xC4lhafen,serial,ttyS0\r\n")
                                   << TSiteImport::TFileRefusal::NotText;
        QTest::newRow("no header") << QByteArray("Kiosk,serial,ttyUSB0\r\n")
                                   << TSiteImport::TFileRefusal::NoHeader;
        // An empty file counts as one without a header.
        QTest::newRow("empty") << QByteArray() << TSiteImport::TFileRefusal::NoHeader;
        QTest::newRow("header with an open quote")
            << QByteArray("\"Name,Link\r\nA,serial\r\n") << TSiteImport::TFileRefusal::NoHeader;
    }
    void fileRefusals() {
        QFETCH(QByteArray, file);
        QFETCH(TSiteImport::TFileRefusal, refusal);
        const TSiteImport read = TSiteBook::Parse(file);
        QCOMPARE(read.FileRefusal, refusal);
        QVERIFY(read.Entries.isEmpty());
    }

    // An imported site replaces the one of its name; what the unit told over the same link stays
    // unless the file tells otherwise, and nothing of it stays when the link changed.
    void mergeKeepsWhatTheUnitTold_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("serialInFile");
        QTest::addColumn<QString>("serialAfter");
        QTest::addColumn<bool>("keepsConnectTime");
        // Hosts compare regardless of case; a serial number in the file replaces the known one; a
        // different host drops both the serial number and the connect time.
        QTest::newRow("same link") << "10.0.0.5"
                                   << ""
                                   << "111" << true;
        QTest::newRow("same link, host in other case") << "CONVERTER"
                                                       << ""
                                                       << "111" << true;
        QTest::newRow("same link, file knows better") << "10.0.0.5"
                                                      << "222"
                                                      << "222" << true;
        QTest::newRow("another link") << "10.0.0.9"
                                      << ""
                                      << "" << false;
    }
    void mergeKeepsWhatTheUnitTold() {
        QFETCH(QString, host);
        QFETCH(QString, serialInFile);
        QFETCH(QString, serialAfter);
        QFETCH(bool, keepsConnectTime);
        TSettingsSandbox settings;
        TSiteBook book;
        const TSiteEntry local =
            Site("Depot", TKind::Network, host == "CONVERTER" ? "converter" : "10.0.0.5", "4001");
        book.Save(local);
        book.RecordConnect(local.Link, "111", 4.2, kMorning);
        // The name differs only in case, so it replaces "Depot" and brings its own spelling and
        // notes.
        TSiteEntry imported = Site("DEPOT", TKind::Network, host, "4001", "from the team");
        imported.SerialNo = serialInFile;
        // Merge returns how many sites it took, here 1.
        QCOMPARE(book.Merge({imported}), 1);
        const TSiteEntry after = *TSiteBook().Find("Depot");
        QCOMPARE(after.Name, QString("DEPOT"));
        QCOMPARE(after.Notes, QString("from the team"));
        QCOMPARE(after.SerialNo, serialAfter);
        QCOMPARE(after.LastConnected.isValid(), keepsConnectTime);
        // Replacing left one entry, not a second site beside the first.
        QCOMPARE(book.Entries().size(), 1);
    }

    // The connect sequence asks a unit for its serial number only for the site book, and only a unit
    // that can tell it; a unit that refuses it is connected all the same. The book hears of it from
    // the proceed timer before the connection is handed over.
    void connectTellsTheUnit_data() {
        QTest::addColumn<bool>("bookAttached");
        QTest::addColumn<QByteArray>("versionInfo");
        QTest::addColumn<QByteArray>("serialAnswer");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("serialNo");
        // RSN is asked only with a book attached and a unit newer than 04.00; an ERROR answer
        // still leaves the unit connected with no serial number.
        const QByteArray current = "TAMO-CMD-01V04.26";
        QTest::newRow("serial number told") << true << current << QByteArray("RSN=12345")
                                            << QList<QByteArray>{"RVI", "RVR", "RSN"} << "12345";
        QTest::newRow("unit too old to tell")
            << true << QByteArray("TAMO-CMD-01V04.00") << QByteArray("RSN=12345")
            << QList<QByteArray>{"RVI", "RVR"} << "";
        QTest::newRow("unit refuses")
            << true << current << QByteArray("ERROR 1") << QList<QByteArray>{"RVI", "RVR", "RSN"} << "";
        QTest::newRow("no site book")
            << false << current << QByteArray("RSN=12345") << QList<QByteArray>{"RVI", "RVR"} << "";
    }
    void connectTellsTheUnit() {
        QFETCH(bool, bookAttached);
        QFETCH(QByteArray, versionInfo);
        QFETCH(QByteArray, serialAnswer);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, serialNo);
        TSettingsSandbox settings;
        TNetworkUnit far;
        far.unit.VersionInfo = versionInfo;
        far.unit.SetAnswer("RSN", serialAnswer);
        TConnectRecorder rec;
        QStringList events;
        if (bookAttached) {
            // Setting OnIdentified is what attaches a book; left unset, the sequence never asks
            // for RSN.
            rec.controller.OnIdentified = [&](const TLinkSettings& link, const QString& serial,
                                              double firmware) {
                // Firmware is formatted with two decimals so 4.26 compares as text.
                events << QString("%1 %2 %3 %4").arg(link.Host, link.Port, serial).arg(firmware, 0, 'f', 2);
            };
        }
        rec.duringConnection = [&](TTamoServiceProtokoll*) { events << "connected"; };
        QCOMPARE(rec.TryConnect(far.Link()), QString());
        QTRY_COMPARE(rec.idle, 1);
        // A refused request may be repeated by the engine; the sequence is what counts here.
        QList<QByteArray> sent = far.unit.Lines;
        // std::unique drops only adjacent repeats, so RVI, RVR, RSN, RSN becomes RVI, RVR, RSN.
        sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
        QCOMPARE(sent, lines);
        QStringList expected;
        if (bookAttached)
            expected << QString("127.0.0.1 %1 %2 %3")
                            .arg(far.peer.Port())
                            .arg(serialNo, versionInfo.endsWith("04.00") ? "4.00" : "4.26");
        expected << "connected";
        // The identification event must come before "connected", since the book is told before the
        // connection is handed over.
        QCOMPARE(events, expected);
        QVERIFY(rec.failures.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSiteBook)
#include "tst_SiteBook.moc"
