// Every window of the program, in every state that changes what it shows (each tab, page, frame and
// terminal kind), in each of the nine languages: no text may be cut, no window may need a scroll bar,
// and a window keeps one size within a language. A window added to the program gets a row in
// WindowStates() below.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <array>
#include <functional>
#include <map>

#include "DataModLanguage.h"
#include "FormAlarmKonfig.h"
#include "FormAlarmTest.h"
#include "FormAutodetect.h"
#include "FormCalcPeiltab.h"
#include "FormDichteAlarmKonfig.h"
#include "FormDichteAlarmTest.h"
#include "FormEditComSettings.h"
#include "FormEditInputBoxConfig.h"
#include "FormEditOutputEventConfig.h"
#include "FormEnvmentAlarmTest.h"
#include "FormFreieProdQualitaet.h"
#include "FormInputTankNum.h"
#include "FormMessauswErweitert.h"
#include "FormMudLayerSupp.h"
#include "FormPassword.h"
#include "FormSaveSite.h"
#include "FormSprachauswahl.h"
#include "FormSucheMesswertgeber.h"
#include "FormTamoSetup.h"
#include "FormTamoSetupInit.h"
#include "FormWaitTime.h"
#include "FormXMLConfigCompare.h"
#include "FormXMLConfigLoad.h"
#include "FormXMLConfigSave.h"
#include "FrameAktuelleMesswerte.h"
#include "FrameDatumUhrzeit.h"
#include "FrameInputBox.h"
#include "FrameLoadSave.h"
#include "FrameMessauswertung.h"
#include "FrameMesswertgeber.h"
#include "FrameModemConnection.h"
#include "FrameOutputBox.h"
#include "FrameOutputEvents.h"
#include "FramePeiltabellen.h"
#include "FrameSerialConnection.h"
#include "FrameSimDevice.h"
#include "FrameSiteBook.h"
#include "FrameTanknummer.h"
#include "FrameTcpIpConnection.h"
#include "LayoutCheck.h"
#include "ScriptedPort.h"
#include "SerialPortList.h"
#include "TamoDomain.h"
#include "unitMessageDialogs.h"
#include "unitTamoServiceSimDevice.h"
#include "unitTranslationTable.h"
#include "unit_About.h"

namespace {

// The one firmware version given to the simulated unit, the main window, the page dialogs and the
// other dialogs that take one, so all of them agree.
constexpr double kFirmware = 4.26;
// The tank every dialog is set to; TWideUnit::Answer takes its field, " 1", out of each request
// before the lookup.
constexpr int kTank = 1;
// How long Settle waits for a window before it records it as never settled.
constexpr int kSettleMs = 5000;
// Half a pixel each way when a size is odd.
constexpr int kCentreTolerance = 2;
// The smallest screen the program is used on.
constexpr QSize kLaptopScreen(1366, 768);

// The texts of one table in the active language, to find the widest of several.
struct TTexts {
    // A translation table loaded from a resource under the given file name; the active language is
    // set again before each lookup, because windowsFit changes it between rows.
    TTranslationTable table;
    explicit TTexts(const QString& file) : table(file, QStringLiteral("LayoutTest")) {
        table.LoadFromResource();
    }
    QString Text(const QString& key) {
        table.SetActiveLanguage(TdtmdlLanguage::ActiveLanguage());
        return table.Text(key);
    }
    // The key whose text is widest in the language now active.
    QString Widest(const QStringList& keys, const QFontMetrics& metrics) {
        table.SetActiveLanguage(TdtmdlLanguage::ActiveLanguage());
        QString widest;
        // Width starts below zero so the first key is taken even when its text measures nothing;
        // on a tie the earlier key stays.
        int width = -1;
        for (const QString& key : keys) {
            const int w = metrics.horizontalAdvance(table.Text(key));
            if (w > width) {
                width = w;
                widest = key;
            }
        }
        return widest;
    }
};

// A control unit that answers the current values page with the widest it can show: the largest
// numbers the wire carries and, among the states and alarms, the one whose text is widest in the
// language being checked.
struct TWideUnit {
    // The engine writes its requests to this scripted port, and the port answers each written line
    // through Answer.
    TScriptedPort port;
    TTamoServiceProtokoll engine;
    // The current values page's texts and the density display's texts, searched for the widest
    // state and alarm texts.
    TTexts values{QStringLiteral("FrameAktuelleMesswerte.sil")};
    TTexts densities{QStringLiteral("FrameDichteDisplay.sil")};
    // Request, with the tank field taken out, mapped to the text sent after "="; every Prepare
    // rebuilds it for the language then active.
    QMap<QByteArray, QByteArray> answers;

    TWideUnit() {
        engine.SetPort(&port);
        // The responder captures this, so the unit must stay where it was built; it lives as a
        // member of TProgram.
        port.Responder = [this](const QByteArray& line) { return Answer(line); };
    }

    // Chooses the widest texts of the active language for the field's font.
    void Prepare(const QFontMetrics& metrics) {
        QStringList statusKeys;
        // The candidates for the status field are Status0Text to Status13Text, Status99Text and
        // StatusElseText.
        for (int code = 0; code <= 13; ++code) statusKeys << QStringLiteral("Status%1Text").arg(code);
        statusKeys << QStringLiteral("Status99Text") << QStringLiteral("StatusElseText");
        const QString status = values.Widest(statusKeys, metrics);
        // The code is cut out of the key's name: "Status12Text".mid(6) is "12Text" and chopped(4)
        // leaves "12"; when the catch-all text is widest, 42, which is none of the named codes, is
        // sent.
        const QString statusCode = status == "StatusElseText" ? "42" : status.mid(6).chopped(4);
        // Each code is found through the key whose text is widest; at() cannot throw, because
        // Widest only returns keys taken from the same map.
        const std::map<QString, QByteArray> levelCodes{{"kein Alarm", "0"}, {"sehr niedrig", "1"},
                                                       {"niedrig", "2"},    {"hoch", "3"},
                                                       {"Sehr hoch", "4"},  {"Unbekannter Alarmcode", "7"}};
        QStringList levelKeys;
        for (const auto& [key, code] : levelCodes) levelKeys << key;
        const QByteArray level = levelCodes.at(values.Widest(levelKeys, metrics));
        const std::map<QString, QByteArray> waterCodes{
            {"kein Alarm", "0"}, {"hoch", "1"}, {"Sehr hoch", "2"}, {"Unbekannter Alarmcode", "7"}};
        QStringList waterKeys;
        for (const auto& [key, code] : waterCodes) waterKeys << key;
        const QByteArray water = waterCodes.at(values.Widest(waterKeys, metrics));
        // Density codes are searched in the density display's table, not in the values table.
        const std::map<QString, QByteArray> densityCodes{
            {"kein Alarm", "0"}, {"niedrig", "2"}, {"hoch", "3"}, {"- undefiniert -", "7"}};
        QStringList densityKeys;
        for (const auto& [key, code] : densityCodes) densityKeys << key;
        const QByteArray density = densityCodes.at(densities.Widest(densityKeys, metrics));
        // Interstitial and sump bits: the widest level text among theirs, with the alarm bit when
        // "Alarm" is wider than "No Alarm".
        const int alarmBit = values.Widest({"Alarm", "kein Alarm"}, metrics) == "Alarm" ? 0x80 : 0;
        const QString interstitial = values.Widest({"niedrig", "hoch", "kein Alarm"}, metrics);
        const int interstitialBits = (interstitial == "niedrig" ? 0x04 : interstitial == "hoch" ? 0x08 : 0);
        const QString sump = values.Widest({"hoch", "Sehr hoch", "kein Alarm"}, metrics);
        const int sumpBits = (sump == "hoch" ? 0x08 : sump == "Sehr hoch" ? 0x10 : 0);
        // Pads a bit value to three characters: 0x08 | 0x80 = 136 gives "136", 4 gives "  4".
        const auto bits = [](int value) { return QByteArray::number(value).rightJustified(3, ' '); };

        // Replaces the whole map each time; RTTp gets one of two codes, picked by which of two
        // texts is wider in the active language.
        answers = {
            {"Z1", "1"},
            {"XRFB", "5"},
            {"XRFF", "5"},
            {"T", "-99.9"},
            {"VR", "99999999"},
            {"VT", "99999999"},
            {"VG", "-99999999"},
            {"AP", level},
            {"AW", water},
            {"Ab", bits(interstitialBits | alarmBit)},
            {"Ac", bits(sumpBits | alarmBit)},
            {"Ad", bits(sumpBits | alarmBit)},
            {"Al", "00510"},
            {"Am", "00510"},
            {"Ap", level},
            {"Wa", "  9999.999"},
            {"DP2", "09999"},
            {"DM2", "999.99"},
            {"DR2", "999.99"},
            {"DT2", "-99.999"},
            {"ADP", density},
            {"DP1", "09999"},
            {"DM1", "999.99"},
            {"DR1", "999.99"},
            {"DT1", "-99.999"},
            {"ADS", density},
            {"Dl", "- 99999=- 99999= 10"},
            {"Dm", "- 99999=- 99999= 10"},
            {"Ds", " 9999.9=-99.9"},
            {"RTTp", metrics.horizontalAdvance(values.Text("unbekannt")) > metrics.horizontalAdvance("DRK-V")
                         ? "  4"
                         : "  1"},
            {"Dp", "- 999.9999=-99.9"},
        };
        // Both probe lists hold 32 values after "32=", joined by "$" with none before the first:
        // "32=99999$99999$…".
        QByteArray positions = "32=";
        QByteArray temperatures = "32=";
        for (int sensor = 0; sensor < 32; ++sensor) {
            positions += QByteArray(sensor ? "$" : "") + "99999";
            temperatures += QByteArray(sensor ? "$" : "") + "- 99.99";
        }
        answers.insert("TPt", positions);
        answers.insert("TVt", temperatures);
        // Every sensor letter gets the same status code, padded to two digits so "7" becomes "07",
        // and the same largest counts and levels.
        for (const char letter : {'a', 'b', 'c', 'd', 'l', 'm', 's', 'p', 't'}) {
            const QByteArray x(1, letter);
            answers.insert("S" + x, statusCode.toLatin1().rightJustified(2, '0'));
            answers.insert("XRFB" + x, "5");
            answers.insert("XRFF" + x, "5");
            answers.insert("DA" + x, "999999");
            answers.insert("L" + x, " 99999.999");
        }
    }

    QByteArray Answer(const QByteArray& line) const {
        QByteArray request = line;
        // "AP 1" loses " 1" and is found as "AP", and the answer repeats the line as written: "AP
        // 1=<level>\r\n"; a request not in the map gets "ERROR 1\r\n".
        const QByteArray tankField = " " + QByteArray::number(kTank);
        if (const qsizetype at = request.indexOf(tankField); at >= 0)
            request.remove(at, tankField.size());
        const auto found = answers.constFind(request);
        return (found == answers.constEnd() ? QByteArray("ERROR 1") : line + "=" + *found) + "\r\n";
    }
};

// The program's windows, created as the program creates them.
struct TProgram {
    // Settings go to a temporary directory removed with the program, so no run sees settings
    // another left.
    QTemporaryDir settingsDir;
    // Before any window reads the settings (the site book reads its sites when it is made).
    bool settingsInPlace = [this] {
        // A member initialiser rather than constructor code, because members are built in
        // declaration order: placed after settingsDir it runs once the directory exists and before
        // any window below is built.
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        return true;
    }();
    TdtmdlLanguage languageModule;
    TTamoServiceSimDevice sim;
    TWideUnit wide;
    // The connection frames come before the site book and the start-up window, which take them,
    // since declaration order is build order.
    TfrmSerialConnection* serial = new TfrmSerialConnection;
    TfrmTcpIpConnection* tcpIp = new TfrmTcpIpConnection;
    TfrmModemConnection* modem = new TfrmModemConnection;
    TfrmSiteBook* sites = new TfrmSiteBook({.Serial = serial, .TcpIp = tcpIp, .Modem = modem});
    TfrmTamoSetupInit startup{
        {.Serial = serial, .TcpIp = tcpIp, .Modem = modem, .Simulation = new TfrmSimDevice, .Sites = sites}};
    TfrmTamoSetup mainWindow;
    TfrmMessauswertung* controlUnit = new TfrmMessauswertung;
    TfrmMesswertgeber* probes = new TfrmMesswertgeber;
    TfrmAutodetect autodetect;
    TfrmEditComSettings comSettings;
    TfrmMessauswErweitert advanced;
    TfrmPassword passwords;
    TfrmSucheMesswertgeber probeSearch;
    TfrmFreieProdQualitaet productWizard;
    TfrmCalcPeiltab calculation;
    TfrmAlarmKonfig alarms;
    TfrmDichteAlarmKonfig densityAlarms;
    // Texts of caught message boxes and of windows that never settled, cleared before each state
    // and reported as faults after it.
    QStringList messages;
    // The hook in place before the constructor set its own, put back by the destructor.
    TMessageBoxHook previousHook;
    // A window the state creates afresh (the program does so each time it is opened).
    std::unique_ptr<QWidget> fresh;

    TProgram() {
        // Stores the start-up language before any window reads it; the start-up window applies it
        // at its first paint.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "BRELOM", "TAMO-Setup")
            .setValue("Language", 2);
        // Every message box a window raises is answered Ok at once instead of waiting for a user,
        // and its text becomes a fault of the state that raised it.
        previousHook =
            SetMessageBoxHook([this](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
                messages << "unexpected message: " + box.text();
                return QMessageBox::Ok;
            });
        sim.SetSoftwareVersion(kFirmware);
        // The simulated unit answers after 1 ms, so page reads take little of each Settle's time.
        sim.AnswerTimer().setInterval(1);
        // The current values, probes and tank tables pages are each registered with a tank number
        // frame of their own.
        mainWindow.RegisterPage(TfrmTamoSetup::PageAktuelleMesswerte, new TfrmAktuelleMesswerte,
                                new TfrmTanknummer);
        mainWindow.RegisterPage(TfrmTamoSetup::PageMessauswertung, controlUnit);
        mainWindow.RegisterPage(TfrmTamoSetup::PageDatumUhrzeit, new TfrmDatumUhrzeit);
        mainWindow.RegisterPage(TfrmTamoSetup::PageMesswertgeber, probes, new TfrmTanknummer);
        mainWindow.RegisterPage(TfrmTamoSetup::PagePeiltabellen, new TfrmPeiltab, new TfrmTanknummer);
        mainWindow.RegisterPage(TfrmTamoSetup::PageInputBox, new TfrmInputBox);
        mainWindow.RegisterPage(TfrmTamoSetup::PageOutputBox, new TfrmOutputBox);
        mainWindow.RegisterPage(TfrmTamoSetup::PageOutputEvents, new TfrmOutputEvents);
        mainWindow.RegisterPage(TfrmTamoSetup::PageLoadSave, new TfrmLoadSave);
        mainWindow.SetFirmwareVersion(kFirmware);
        // The control unit page's hooks for the password and probe search dialogs are emptied, so
        // nothing the page does during a check opens those dialogs.
        controlUnit->OpenPassword = [](TTamoServiceProtokoll*, double) {};
        controlUnit->OpenProbeSearch = [](TTamoServiceProtokoll*, double) {};
        startup.SetMainWindow(&mainWindow);
        serial->SetAutodetectDialog(&autodetect);
        // The four page dialogs all read from the simulated unit at the shared firmware version.
        for (TfrmPageDialog* dialog : PageDialogs()) {
            dialog->SetProtocol(&sim);
            dialog->SetFirmwareVersion(kFirmware);
        }
        alarms.SetTankNum(kTank);
        densityAlarms.SetTankNum(kTank);
        densityAlarms.SetProbeType(ProbeTamoStick);
        probeSearch.SetProtocol(&sim);
        probeSearch.SetFirmwareVersion(kFirmware);
        productWizard.SetFirmwareVersion(kFirmware);
        calculation.SetFirmwareVersion(kFirmware);
    }
    ~TProgram() {
        // The window made afresh goes first, while everything it may refer to still exists.
        fresh.reset();
        // Hidden before they go, as the program leaves them: a dialog destroyed while it shows a
        // field with the focus hears of that field's last edit.
        for (QWidget* window : std::initializer_list<QWidget*>{&calculation, &productWizard, &comSettings,
                                                               &autodetect, &startup})
            window->close();
        // Each window is closed before its protocol is taken away.
        mainWindow.close();
        mainWindow.SetProtocol(nullptr);
        for (TfrmPageDialog* dialog : PageDialogs()) {
            dialog->close();
            dialog->SetProtocol(nullptr);
        }
        probeSearch.close();
        probeSearch.SetProtocol(nullptr);
        // Put back last, so a box raised while closing still lands in messages.
        SetMessageBoxHook(std::move(previousHook));
    }

    // The four dialogs that take a protocol and firmware version through TfrmPageDialog, listed
    // once for set-up and tear-down.
    std::array<TfrmPageDialog*, 4> PageDialogs() { return {&advanced, &passwords, &alarms, &densityAlarms}; }

    // More sites than the recent ones, so the search field shows, with the widest texts the columns
    // meet: long names, addresses and serial numbers, firmware and notes.
    void FillSiteBook() {
        // Fills once per program: after the first call the book holds more than kRecentCount
        // entries and later calls return at once.
        if (sites->Book().Entries().size() > TSiteBook::kRecentCount)
            return;
        // i runs from 0 to kRecentCount inclusive, saving kRecentCount + 1 entries, one more than
        // the recent ones; the link kind cycles 0, 1, 2.
        for (int i = 0; i <= TSiteBook::kRecentCount; ++i) {
            TSiteEntry entry;
            entry.Name = QString("Tankstelle Nord-West %1, Halle 12").arg(i);
            entry.Link.Kind = static_cast<TLink::TKind>(i % 3);
            entry.Link.ComPort = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
            entry.Link.Host = "converter-station-42.example.net";
            entry.Link.Port = "65535";
            entry.Link.PhoneNo = "+49 30 1234567890";
            entry.SerialNo = "123456789";
            entry.Firmware = "4.26";
            entry.Notes = "Key at the kiosk; converter behind the office door";
            sites->Book().Save(entry);
        }
        // The book's view is refreshed so it lists the entries just saved.
        sites->Refresh();
    }

    // Waits until the window has settled; a window that never does is reported with the faults.
    void Settle(const std::function<bool()>& settled, const QString& what) {
        // qWaitFor keeps processing events while it polls; a timeout is recorded rather than
        // failing at once, so the other states are still checked.
        if (!QTest::qWaitFor(settled, kSettleMs))
            messages << "never settled: " + what;
    }

    bool MainWindowSettled() const {
        // Settled means nothing is being read or changed and no failure is waiting to be shown.
        return mainWindow.State() == TfrmTamoSetup::TState::Unchanged && !mainWindow.FailurePending();
    }
    // The main window on page `index`, read from the unit given.
    QWidget* ShowPage(int index, TTamoServiceProtokoll* protocol) {
        // When the unit changes, the page change is done first on the simulated unit, then the
        // window is closed and handed the new protocol, and the steps below show it again.
        if (mainWindow.Protocol() != protocol) {
            // The window reads the page it shows first: that page changes while the unit answering it
            // is still there.
            if (mainWindow.isVisible() && mainWindow.Protocol() == &sim &&
                mainWindow.ActivePageIndex() != index) {
                mainWindow.RequestPageChange(index);
                Settle([this, index] { return mainWindow.ActivePageIndex() == index && MainWindowSettled(); },
                       "page read");
            }
            mainWindow.close();
            mainWindow.SetProtocol(protocol);
        }
        if (!mainWindow.isVisible()) {
            mainWindow.show();
            Settle([this] { return MainWindowSettled(); }, "main window shown");
        }
        if (mainWindow.ActivePageIndex() != index) {
            mainWindow.RequestPageChange(index);
            Settle([this, index] { return mainWindow.ActivePageIndex() == index && MainWindowSettled(); },
                   "page read");
        }
        return &mainWindow;
    }
    // The current values page with a terminal of this kind on the unit that sends the widest values.
    QWidget* ShowValues(int kind) {
        // The widest texts are chosen with the main window's font before the window is pointed at
        // the engine, because Prepare replaces every answer.
        wide.Prepare(mainWindow.fontMetrics());
        ShowPage(TfrmTamoSetup::PageAktuelleMesswerte, &wide.engine);
        mainWindow.RequestTankChange(kTank, kind);
        auto* status = mainWindow.findChild<QLineEdit*>("pbedtStatusText");
        // The status field stays empty until the terminal's first answers arrive, so its text
        // marks the first read.
        Settle([this, status] { return !status->text().isEmpty() && MainWindowSettled(); }, "terminal read");
        // A whole cycle after the first answer, so that every field shows its value.
        const auto cycles = [this] { return wide.port.Written.count("Z1\r\n"); };
        const qsizetype started = cycles();
        Settle([&] { return cycles() >= started + 2; }, "a whole cycle");
        return &mainWindow;
    }
    // Shows the dialog, waits for its first read, and switches frame through the password bar only
    // when it opened on another one.
    QWidget* ShowPageDialog(TfrmPageDialog& dialog, int frame) {
        dialog.show();
        const auto settled = [&dialog] {
            return dialog.State() == TfrmPageDialog::TState::Unchanged && !dialog.FailurePending();
        };
        Settle(settled, "dialog read");
        if (dialog.ActiveFrameIndex() != frame) {
            // frame indexes these three names, so only 0 to 2 can be asked for; when no such
            // button is found nothing is clicked and Settle reports the frame as never read.
            static const char* const passwordBar[] = {"lmdshpbtnPasswd", "lmdshpbtnPasswdChg",
                                                      "lmdshpbtnPasswdOvr"};
            if (auto* button = dialog.findChild<QToolButton*>(passwordBar[frame]))
                button->click();
            Settle([&] { return dialog.ActiveFrameIndex() == frame && settled(); }, "frame read");
        }
        return &dialog;
    }
    // An alarm test for the terminal on the simulated unit, with "no alarm" selected as it opens.
    QWidget* ShowAlarmTest(TAlarmTestDialog* test) {
        // Handing the test to fresh first destroys the previous fresh window, and the test is
        // owned before it is set up.
        fresh.reset(test);
        test->SetProtocol(&sim);
        test->SetTankNum(kTank);
        test->show();
        return test;
    }
    // Selects the tab on the first tab widget found in the window; a window without one cannot be
    // shown this way.
    QWidget* ShowTab(QWidget& window, int tab) {
        window.show();
        window.findChild<QTabWidget*>()->setCurrentIndex(tab);
        return &window;
    }
};

// One state of one window. The start-up and main windows keep one size within a language.
struct TWindowState {
    // Window names the window in faults and for the one-size rule; State is empty for windows with
    // a single state; Show brings the state up and returns the window to check.
    QString Window;
    QString State;
    std::function<QWidget*(TProgram&)> Show;
};

// Compares against the window names written in WindowStates, so renaming a window there turns the
// size rule off for it.
bool KeepsOneSize(const QString& window) {
    return window == QLatin1String("start-up window") || window == QLatin1String("main window");
}

// The states run in this order on one program, so a state may rely on what earlier ones left: the
// site book stays filled, and each fresh window replaces the one before.
std::vector<TWindowState> WindowStates() {
    std::vector<TWindowState> states;
    static const char* const kTabs[] = {"serial", "network", "modem", "simulation"};
    for (int tab = 0; tab < 4; ++tab)
        states.push_back({"start-up window", QString("%1 tab").arg(kTabs[tab]),
                          [tab](TProgram& p) { return p.ShowTab(p.startup, tab); }});
    // The book is filled before the network tab is shown, so its list has more sites than the
    // recent ones.
    states.push_back({"start-up window", "site book with search", [](TProgram& p) {
                          p.FillSiteBook();
                          return p.ShowTab(p.startup, 1);
                      }});
    states.push_back({"language dialog", "", [](TProgram& p) -> QWidget* {
                          auto* dialog = new TfrmSprachauswahl;
                          p.fresh.reset(dialog);
                          // The dialog opens with the language under check ticked.
                          dialog->CheckLanguage(TdtmdlLanguage::ActiveLanguage());
                          dialog->show();
                          return dialog;
                      }});
    states.push_back({"autodetect dialog", "checking a stable adapter name", [](TProgram& p) {
                          p.autodetect.show();
                          // The scan's signal is sent straight from here with a long stable name,
                          // so the dialog shows that line without a real scan.
                          emit p.autodetect.Scan().CheckingPort(
                              3, SerialPortList::kStableNameFolder +
                                     "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
                          return &p.autodetect;
                      }});
    states.push_back({"save site dialog", "", [](TProgram& p) -> QWidget* {
                          auto* dialog = new TfrmSaveSite;
                          p.fresh.reset(dialog);
                          dialog->show();
                          return dialog;
                      }});
    states.push_back({"serial settings dialog", "", [](TProgram& p) {
                          p.comSettings.show();
                          return &p.comSettings;
                      }});
    states.push_back({"about box", "", [](TProgram& p) -> QWidget* {
                          p.fresh = std::make_unique<Tfrm_About>();
                          p.fresh->show();
                          return p.fresh.get();
                      }});
    states.push_back({"waiting dialog", "", [](TProgram& p) -> QWidget* {
                          auto* wait = new TfrmWaitTime;
                          p.fresh.reset(wait);
                          wait->setWindowTitle("TAMO-Setup");
                          wait->SetMessage("The control unit is performing a reset.");
                          wait->SetSteps(150);
                          wait->show();
                          return wait;
                      }});
    // Terminal kinds 0 to 8, nine states, each read through the wide unit.
    for (int kind = 0; kind <= 8; ++kind)
        states.push_back({"main window", QString("current values, terminal kind %1").arg(kind),
                          [kind](TProgram& p) { return p.ShowValues(kind); }});
    const std::pair<int, const char*> pages[] = {{TfrmTamoSetup::PageMessauswertung, "control unit"},
                                                 {TfrmTamoSetup::PageDatumUhrzeit, "date and time"},
                                                 {TfrmTamoSetup::PageMesswertgeber, "probes"},
                                                 {TfrmTamoSetup::PagePeiltabellen, "tank tables"},
                                                 {TfrmTamoSetup::PageInputBox, "input box"},
                                                 {TfrmTamoSetup::PageOutputBox, "output box"},
                                                 {TfrmTamoSetup::PageOutputEvents, "output events"},
                                                 {TfrmTamoSetup::PageLoadSave, "save and load"}};
    // The other pages of the main window, each read from the simulated unit.
    for (const auto& [index, name] : pages)
        states.push_back({"main window", QString("%1 page").arg(name),
                          [index](TProgram& p) { return p.ShowPage(index, &p.sim); }});
    states.push_back(
        {"advanced settings dialog", "", [](TProgram& p) { return p.ShowPageDialog(p.advanced, 0); }});
    // One state per password frame, each reached through the password bar.
    for (int frame : {TfrmPassword::FrameCheck, TfrmPassword::FrameChange, TfrmPassword::FrameOveride})
        states.push_back({"password dialog", QString("frame %1").arg(frame),
                          [frame](TProgram& p) { return p.ShowPageDialog(p.passwords, frame); }});
    // Tabs 0 to 8 of the probe search dialog, one state each.
    for (int kind = 0; kind <= 8; ++kind)
        states.push_back({"probe search dialog", QString("tab %1").arg(kind),
                          [kind](TProgram& p) { return p.ShowTab(p.probeSearch, kind); }});
    states.push_back({"product quality wizard", "", [](TProgram& p) {
                          p.productWizard.show();
                          return &p.productWizard;
                      }});
    states.push_back({"mud-layer dialog", "", [](TProgram& p) -> QWidget* {
                          // Made afresh with the simulated unit and the shared tank.
                          p.fresh = std::make_unique<TfrmSetMudLayerSupp>(&p.sim, kTank, 0);
                          p.fresh->show();
                          return p.fresh.get();
                      }});
    // The dialogs with the most the lists hold: an input and an event whose source type offers the
    // most triggers.
    states.push_back({"input dialog", "", [](TProgram& p) -> QWidget* {
                          p.fresh = std::make_unique<TfrmEditInputBoxConfig>(
                              8, 8, TInputConfig{5, 0xFFFF, 15, 1}, kFirmware);
                          p.fresh->show();
                          return p.fresh.get();
                      }});
    states.push_back({"event dialog", "", [](TProgram& p) -> QWidget* {
                          p.fresh = std::make_unique<TfrmEditOutputEventConfig>(
                              64, TEventConfig{1, 1, 0xFFFF, 16369, 8, 255}, kFirmware);
                          p.fresh->show();
                          return p.fresh.get();
                      }});
    // Shown without a file, so that nothing is opened.
    states.push_back({"load dialog", "", [](TProgram& p) -> QWidget* {
                          p.fresh = std::make_unique<TfrmXMLConfigLoad>();
                          p.fresh->show();
                          return p.fresh.get();
                      }});
    // A file that differs from the unit in a value, a tank table's rows and a kind of section the unit
    // does not hold; the sections that are the same are listed as well.
    states.push_back({"comparison window", "", [](TProgram& p) -> QWidget* {
                          const char* const unit =
                              "<TAMO_CONFIGURATION><CONTROL_UNIT><SOFTWARE_VERSION>4.26</SOFTWARE_VERSION>"
                              "<SERIALNO>123456789</SERIALNO><HOSTCODE>12</HOSTCODE></CONTROL_UNIT>"
                              "<DATE_TIME><DAYLIGHT_SAVING>True</DAYLIGHT_SAVING></DATE_TIME><TAMO_STICK>"
                              "<PROBE_TERMINAL_NO>1</PROBE_TERMINAL_NO><PROBE><OFFSET>120</OFFSET></PROBE>"
                              "<TANKTABLE><TKTAB_TYPE>1</TKTAB_TYPE><VOL_UNITS>Liter</VOL_UNITS>"
                              "<ROW>    0;       0</ROW><ROW>  100;    1250</ROW></TANKTABLE></TAMO_STICK>"
                              "</TAMO_CONFIGURATION>";
                          // The file is the unit's XML with host code 12 changed to 21, the 1250
                          // row changed to 1300 with a 200 row added, and an output box section
                          // the unit lacks.
                          const QByteArray file =
                              QByteArray(unit)
                                  .replace("<HOSTCODE>12", "<HOSTCODE>21")
                                  .replace("1250</ROW>", "1300</ROW><ROW>  200;    2600</ROW>")
                                  .replace("</TAMO_CONFIGURATION>",
                                           "<OUTPUT_BOX><NUMBER>1</NUMBER><SERIALNO>1300001</SERIALNO>"
                                           "</OUTPUT_BOX></TAMO_CONFIGURATION>");
                          // pugixml parses both texts into the documents that Prepare receives by
                          // pointer.
                          pugi::xml_document unitDoc;
                          pugi::xml_document fileDoc;
                          unitDoc.load_string(unit);
                          fileDoc.load_buffer(file.constData(), size_t(file.size()));
                          auto* window = new TfrmXMLConfigCompare;
                          p.fresh.reset(window);
                          window->Prepare({.FileName = p.settingsDir.filePath("Tankstelle Nord-West 12.xtm"),
                                           .FileDoc = &fileDoc,
                                           .UnitDoc = &unitDoc,
                                           .Protocol = &p.sim,
                                           .Firmware = kFirmware,
                                           .MayLoad = {}});
                          // Unticking this filter lists the sections that agree as well.
                          window->findChild<QCheckBox*>("chkOnlyDiffering")->setChecked(false);
                          window->show();
                          return window;
                      }});
    states.push_back({"tank table calculation dialog", "", [](TProgram& p) {
                          p.calculation.show();
                          return &p.calculation;
                      }});
    for (int kind : {ProbeTamoStick, ProbeInterstitial, ProbeManholeSump, ProbeDispenserSump, ProbePressure})
        states.push_back({"alarm dialog", QString("terminal kind %1").arg(kind), [kind](TProgram& p) {
                              // Opened afresh for each terminal, as the probes page does.
                              p.alarms.close();
                              // The probe type is set between closing and showing, so the dialog's
                              // next read is for this kind.
                              p.alarms.SetProbeType(kind);
                              return p.ShowPageDialog(p.alarms, 0);
                          }});
    states.push_back(
        {"density alarm dialog", "", [](TProgram& p) { return p.ShowPageDialog(p.densityAlarms, 0); }});
    states.push_back({"tank alarm test", "", [](TProgram& p) { return p.ShowAlarmTest(new TfrmAlarmTest); }});
    // Four sensor kinds, each on a new test window.
    for (int kind : {ProbeInterstitial, ProbeManholeSump, ProbeDispenserSump, ProbePressure})
        states.push_back({"sensor alarm test", QString("terminal kind %1").arg(kind), [kind](TProgram& p) {
                              auto* test = new TfrmEnvmentAlarmTest;
                              test->SetProbeType(kind);
                              return p.ShowAlarmTest(test);
                          }});
    states.push_back(
        {"density alarm test", "", [](TProgram& p) { return p.ShowAlarmTest(new TfrmDichteAlarmTest); }});
    states.push_back({"tank number question", "", [](TProgram& p) -> QWidget* {
                          p.fresh = std::make_unique<TfrmInputTankNum>();
                          p.fresh->show();
                          return p.fresh.get();
                      }});
    // While it reads: the status line names the request under way.
    states.push_back({"configuration save dialog", "reading", [](TProgram& p) -> QWidget* {
                          auto* save = new TfrmXMLConfigSave;
                          p.fresh.reset(save);
                          save->Prepare(p.settingsDir.filePath("layout.xml"), &p.sim, kFirmware);
                          save->show();
                          // The progress bar moves once the save has begun reading, so waiting for
                          // a value above 0 catches the dialog mid-read.
                          auto* progress = save->findChild<QProgressBar*>("prgrsbrFortschritt");
                          p.Settle([progress] { return progress->value() > 0; },
                                   "configuration save reading");
                          return save;
                      }});
    return states;
}

}  // namespace

// Shows every window state under each language, one data row per language, and checks each with
// LayoutFaults, the laptop screen size, caught messages, the one-size rule and centring.
class TstWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The default locale is fixed so that number and date formats do not depend on the machine
        // running the check.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // No port of this computer makes a list longer than another's.
        SerialPortList::SetSystemPortsListed(false);
        // One program serves every row, so each row starts from what the last one left.
        m_program = std::make_unique<TProgram>();
        // The start-up window applies the stored language at its first paint.
        m_program->startup.show();
        // Waits until the title has its expected prefix, the sign that the first paint applied the
        // stored language.
        QTRY_VERIFY(m_program->startup.windowTitle().startsWith("TAMO-Setup "));
        // Every window has been shown once in English, as in a program started in English and then
        // switched: a window that sizes its controls only when first shown is caught in the others.
        for (const TWindowState& state : WindowStates()) state.Show(*m_program);
        // Windows made afresh are dropped, a 50 ms wait processes what they left queued, and the
        // main window is left on the current values page on the simulated unit, then closed, so
        // the first row starts as every later row does.
        m_program->fresh.reset();
        QTest::qWait(50);
        m_program->ShowPage(TfrmTamoSetup::PageAktuelleMesswerte, &m_program->sim);
        m_program->mainWindow.close();
    }
    void cleanupTestCase() { m_program.reset(); }

    void windowsFit_data() {
        QTest::addColumn<int>("language");
        // Languages are numbered from 1 to TamoLanguage::Count; each row is named after its
        // language.
        for (int language = 1; language <= TamoLanguage::Count; ++language)
            QTest::newRow(qPrintable(TamoLanguage::Name(language))) << language;
    }
    void windowsFit() {
        QFETCH(int, language);
        // Set before any state is shown; tables set it again on each lookup.
        TdtmdlLanguage::SetActiveLanguage(language);
        TProgram& program = *m_program;
        QStringList faults;
        // Window name mapped to the first size seen and where it was seen, kept per row, so sizes
        // may differ between languages but not within one.
        std::map<QString, std::pair<QSize, QString>> sizes;
        for (const TWindowState& state : WindowStates()) {
            program.messages.clear();
            QWidget* window = state.Show(program);
            const QString where = state.Window + (state.State.isEmpty() ? QString() : ", " + state.State);
            // Each fault is prefixed with the window and state, so one line says where it was
            // seen.
            for (const QString& fault : LayoutFaults(window)) faults << where + ": " + fault;
            // A technician's laptop: every window must fit its screen, frame and all.
            if (window->frameGeometry().width() > kLaptopScreen.width() ||
                window->frameGeometry().height() > kLaptopScreen.height())
                faults << QStringLiteral("%1: %2x%3 does not fit a %4x%5 screen")
                              .arg(where)
                              .arg(window->frameGeometry().width())
                              .arg(window->frameGeometry().height())
                              .arg(kLaptopScreen.width())
                              .arg(kLaptopScreen.height());
            for (const QString& message : program.messages) faults << where + ": " + message;
            // try_emplace records the first state of each window; later states find it and are
            // compared only for windows that keep one size: 600x400 on the serial tab then 620x400
            // on the network tab gives "size 620x400 differs from 600x400 of start-up window,
            // serial tab".
            const auto [known, added] = sizes.try_emplace(state.Window, window->size(), where);
            if (KeepsOneSize(state.Window) && !added && known->second.first != window->size())
                faults << QStringLiteral("%1: size %2x%3 differs from %4x%5 of %6")
                              .arg(where)
                              .arg(window->width())
                              .arg(window->height())
                              .arg(known->second.first.width())
                              .arg(known->second.first.height())
                              .arg(known->second.second);
            // The start-up window stays open through every language: it must stay centred as it takes
            // each language's size. A window larger than the test's screen cannot be centred on it.
            if ((window == &program.startup || window == &program.mainWindow) &&
                window->screen()->availableGeometry().contains(window->frameGeometry())) {
                // Checked only while the frame lies inside the screen's available area: an offset
                // of (1, 1) has a Manhattan length of 2 and passes, while (2, 1) gives 3 and is a
                // fault.
                const QPoint offset =
                    window->frameGeometry().center() - window->screen()->availableGeometry().center();
                if (offset.manhattanLength() > kCentreTolerance)
                    faults << QStringLiteral("%1: off the screen's centre by %2, %3")
                                  .arg(where)
                                  .arg(offset.x())
                                  .arg(offset.y());
            }
            // Setting TAMO_LAYOUT_SHOTS to a directory saves a picture of each state, named by
            // language and state.
            if (qEnvironmentVariableIsSet("TAMO_LAYOUT_SHOTS"))
                window->grab().save(
                    QString("%1/%2 - %3.png")
                        .arg(qEnvironmentVariable("TAMO_LAYOUT_SHOTS"), TamoLanguage::Name(language), where));
        }
        // A save still reading lets go of the unit before the pages are read again.
        program.fresh.reset();
        // The 50 ms wait processes what the dropped window left queued before the main window
        // reads again.
        QTest::qWait(50);
        // As the next language's first state wants it.
        program.ShowPage(TfrmTamoSetup::PageAktuelleMesswerte, &program.sim);
        program.mainWindow.close();
        // One line each: a long report would be cut short.
        for (const QString& fault : faults)
            qWarning().noquote() << TamoLanguage::Name(language) << "-" << fault;
        // Fails the row only after every fault has been printed.
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }

private:
    std::unique_ptr<TProgram> m_program;
};

// QTEST_MAIN builds the application and runs initTestCase, then windowsFit once per language row,
// then cleanupTestCase.
QTEST_MAIN(TstWindowLayout)
#include "tst_WindowLayout.moc"
