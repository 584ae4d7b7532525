// The site book in the start-up window: picking a site shows its tab with its fields, a site is saved
// from the fields shown, a connect over a site's link is remembered and a unit with another serial
// number is reported once per connect, and an imported file names the lines it refused.
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "DataModLanguage.h"
#include "FormAutodetect.h"
#include "FormTamoSetupInit.h"
#include "FrameFixture.h"
#include "FrameModemConnection.h"
#include "FrameSerialConnection.h"
#include "FrameSiteBook.h"
#include "FrameTcpIpConnection.h"
#include "MessageBoxAnswers.h"
#include "ScriptedControlUnit.h"
#include "TamoSettings.h"
#include "TcpPeer.h"
#include "unitFileDialogs.h"
#include "unitTranslationTable.h"

Q_DECLARE_METATYPE(TLinkSettings)

namespace {

using TKind = TLink::TKind;

TSiteEntry Site(const QString& name, const TLinkSettings& link, const QString& serialNo = {}) {
    TSiteEntry entry;
    entry.Name = name;
    entry.Link = link;
    entry.SerialNo = serialNo;
    return entry;
}

TLinkSettings SerialLink(const QString& port) {
    TLinkSettings link;
    link.Kind = TKind::Serial;
    link.ComPort = port;
    return link;
}

TLinkSettings NetworkLink(const QString& host, const QString& port) {
    TLinkSettings link;
    link.Kind = TKind::Network;
    link.Host = host;
    link.Port = port;
    return link;
}

TLinkSettings ModemLink(const QString& phoneNo) {
    TLinkSettings link;
    link.Kind = TKind::Modem;
    link.PhoneNo = phoneNo;
    return link;
}

// The start-up window with its three link frames and the site book, as the program makes them, on
// settings of the test's own.
struct TStartup {
    TSettingsSandbox settings;
    bool languageSet = [] {
        TamoSettings::WriteInteger("Language", 2);
        return true;
    }();
    TfrmSerialConnection* serial = new TfrmSerialConnection;
    TfrmTcpIpConnection* tcpIp = new TfrmTcpIpConnection;
    TfrmModemConnection* modem = new TfrmModemConnection;
    TfrmSiteBook* sites = new TfrmSiteBook({.Serial = serial, .TcpIp = tcpIp, .Modem = modem});
    TfrmTamoSetupInit window{{.Serial = serial, .TcpIp = tcpIp, .Modem = modem, .Sites = sites}};

    // Shown and past its first paint, which loads the serial tab's last-used port.
    void Show() {
        window.show();
        QTRY_VERIFY(!window.windowTitle().isEmpty());
    }
    QTreeWidget* List() const { return Control<QTreeWidget>(sites, "lstSites"); }
    // Clicks the row of the site, as the user picks it.
    void Click(const QString& name) {
        const auto items = List()->findItems(name, Qt::MatchExactly, TfrmSiteBook::ColName);
        QVERIFY2(items.size() == 1, qPrintable(name));
        const QRect row = List()->visualItemRect(items.front());
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, row.center());
    }
    TConnectionFrame* FrameOfTab(int tab) const {
        return tab == TfrmTamoSetupInit::TabSerial  ? static_cast<TConnectionFrame*>(serial)
               : tab == TfrmTamoSetupInit::TabTcpIp ? static_cast<TConnectionFrame*>(tcpIp)
                                                    : static_cast<TConnectionFrame*>(modem);
    }
};

QString DescribeBox(const QMessageBox& box) {
    return box.text();
}

}  // namespace

class TstSiteBookPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        SerialPortList::SetSystemPortsListed(false);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // Whichever tab is shown, picking a site shows the site's own tab with the site's fields, not the
    // last-used ones that showing the tab loads.
    void pickingFillsTheRightTab_data() {
        QTest::addColumn<int>("startTab");
        QTest::addColumn<TLinkSettings>("link");
        QTest::addColumn<int>("tab");
        QTest::newRow("serial, from the modem tab")
            << int(TfrmTamoSetupInit::TabModem) << SerialLink("/dev/ttyS7")
            << int(TfrmTamoSetupInit::TabSerial);
        QTest::newRow("network, from the serial tab")
            << int(TfrmTamoSetupInit::TabSerial) << NetworkLink("10.0.0.5", "4001")
            << int(TfrmTamoSetupInit::TabTcpIp);
        QTest::newRow("network, on its own tab")
            << int(TfrmTamoSetupInit::TabTcpIp) << NetworkLink("converter.local", "telnet")
            << int(TfrmTamoSetupInit::TabTcpIp);
        QTest::newRow("modem, from the network tab")
            << int(TfrmTamoSetupInit::TabTcpIp) << ModemLink("+49 30 1234")
            << int(TfrmTamoSetupInit::TabModem);
    }
    void pickingFillsTheRightTab() {
        QFETCH(int, startTab);
        QFETCH(TLinkSettings, link);
        QFETCH(int, tab);
        TStartup startup;
        TamoSettings::WriteString("TcpIpHost", "192.168.1.1");
        TamoSettings::WriteString("TcpIpPort", "23");
        TamoSettings::WriteString("PhoneNo", "110");
        QVERIFY(startup.sites->Book().Save(Site("Other", NetworkLink("10.9.9.9", "1"))));
        QVERIFY(startup.sites->Book().Save(Site("Picked", link)));
        startup.sites->Refresh();
        startup.Show();
        Control<QTabWidget>(&startup.window, "pgctrlConnections")->setCurrentIndex(startTab);
        startup.Click("Picked");
        QCOMPARE(int(startup.window.ActiveTab()), tab);
        QCOMPARE(startup.FrameOfTab(tab)->CurrentLinkSettings(), link);
        QCOMPARE(startup.sites->PickedSite(), QString("Picked"));
        // Typed over, then picked again: the site's fields are back.
        TLinkSettings typed = link;
        typed.ComPort += "9";
        typed.Port += "9";
        typed.PhoneNo += "9";
        startup.FrameOfTab(tab)->ShowLinkSettings(typed);
        QVERIFY(!(startup.FrameOfTab(tab)->CurrentLinkSettings() == link));
        startup.Click("Picked");
        QCOMPARE(startup.FrameOfTab(tab)->CurrentLinkSettings(), link);
    }

    // "Save as site" takes the fields of the tab shown; a name in use is replaced only when the user
    // agrees.
    void saveAsSiteFromTheFields() {
        TStartup startup;
        QStringList log;
        TMessageBoxAnswers boxes(log, DescribeBox);
        startup.Show();
        Control<QTabWidget>(&startup.window, "pgctrlConnections")
            ->setCurrentIndex(TfrmTamoSetupInit::TabTcpIp);
        Control<QLineEdit>(startup.tcpIp, "pbedtHost")->setText("10.0.0.5");
        Control<QLineEdit>(startup.tcpIp, "pbedtPort")->setText("4001");
        QString name = "Depot";
        startup.sites->RunSaveDialog = [&](TSiteEntry& entry) {
            entry.Name = name;
            entry.Notes = "Tor 3";
            return true;
        };
        auto* save = Control<QPushButton>(startup.sites, "btnSaveSite");
        save->click();
        QCOMPARE(startup.sites->Book().Entries(), QList<TSiteEntry>{[] {
                     TSiteEntry entry = Site("Depot", NetworkLink("10.0.0.5", "4001"));
                     entry.Notes = "Tor 3";
                     return entry;
                 }()});
        QCOMPARE(startup.List()->topLevelItemCount(), 1);

        Control<QLineEdit>(startup.tcpIp, "pbedtPort")->setText("4002");
        boxes.Push(QMessageBox::No);
        save->click();
        QCOMPARE(startup.sites->Book().Find("Depot")->Link.Port, QString("4001"));
        boxes.Push(QMessageBox::Yes);
        save->click();
        QCOMPARE(startup.sites->Book().Find("Depot")->Link.Port, QString("4002"));
        QCOMPARE(log, (QStringList{"A site named \"Depot\" exists already. Replace it?",
                                   "A site named \"Depot\" exists already. Replace it?"}));

        // The simulated unit is no site.
        Control<QTabWidget>(&startup.window, "pgctrlConnections")
            ->setCurrentIndex(TfrmTamoSetupInit::TabSimulation);
        QVERIFY(!save->isEnabled());
    }

    // The station dialled is not the one the site knows: one notice per connect, and the site keeps
    // its serial number until the user confirms the new one.
    void otherSerialNumberGivesOneNotice() {
        TStartup startup;
        TTcpPeer peer;
        TScriptedControlUnit unit;
        unit.SetAnswer("RSN", "RSN=22222");
        peer.Responder = [&unit](const QByteArray& line) { return unit.Answer(line); };
        const TLinkSettings link = NetworkLink("127.0.0.1", QString::number(peer.Port()));
        QVERIFY(startup.sites->Book().Save(Site("Depot", link, "11111")));
        startup.sites->Refresh();
        QStringList log;
        TMessageBoxAnswers boxes(log, DescribeBox);
        startup.Show();
        startup.Click("Depot");
        auto* connect = Control<QPushButton>(&startup.window, "btnConnect");
        const QString notice =
            "The control unit answers with serial number 22222, but the site \"Depot\" was "
            "last connected to the control unit with serial number 11111. You may have "
            "reached another station.\n\nRemember serial number 22222 for this site?";

        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            boxes.Push(answer);
            connect->click();
            QTRY_VERIFY(startup.tcpIp->IsIdle() && connect->isEnabled());
        }
        connect->click();
        QTRY_VERIFY(startup.tcpIp->IsIdle() && connect->isEnabled());
        QCOMPARE(log, (QStringList{notice, notice}));
        const TSiteEntry site = *startup.sites->Book().Find("Depot");
        QCOMPARE(site.SerialNo, QString("22222"));
        QCOMPARE(site.Firmware, QString("4.26"));
        QVERIFY(site.LastConnected.isValid());
        const auto row = startup.List()->findItems("Depot", Qt::MatchExactly, TfrmSiteBook::ColName);
        QCOMPARE(row.front()->text(TfrmSiteBook::ColSerialNo), QString("22222"));
        QCOMPARE(row.front()->text(TfrmSiteBook::ColFirmware), QString("4.26"));
        // The described last-used values stay as they are.
        QCOMPARE(TamoSettings::ReadString("TcpIpHost"), std::optional<QString>("127.0.0.1"));
    }

    // An imported file with mistakes: the good sites are taken, and the message names each refused
    // line with its reason and the site's name.
    void importNamesTheRefusedLines() {
        TStartup startup;
        QTemporaryDir dir;
        const QString path = dir.filePath("team.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "Name,Link,ComPort,TcpIpHost,TcpIpPort,PhoneNo\n"
            "Kiosk,serial,ttyUSB0,,,\n"
            "Fax,fax,,,,\n"
            "Depot,network,,10.0.0.5,,\n"
            "Hafen,modem,,,,0301\n");
        file.close();
        const TFileDialogHook previous = SetFileDialogHook([&](const TFileDialogRequest&) { return path; });
        QStringList log;
        TMessageBoxAnswers boxes(log, DescribeBox);
        boxes.Push(QMessageBox::Ok);
        Control<QPushButton>(startup.sites, "btnImportSites")->click();
        SetFileDialogHook(previous);
        QCOMPARE(log,
                 QStringList{"Sites imported: 2\n\nThese lines were not taken:\n"
                             "Line 3: the link is not \"serial\", \"network\" or \"modem\" (Fax)\n"
                             "Line 4: the port, the host and port, or the phone number is missing (Depot)"});
        QCOMPARE(startup.List()->topLevelItemCount(), 2);
        QCOMPARE(TSiteBook().Entries().size(), 2);
    }
};

QTEST_MAIN(TstSiteBookPanel)
#include "tst_SiteBookPanel.moc"
