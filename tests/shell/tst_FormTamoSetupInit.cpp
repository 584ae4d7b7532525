/*
 * Tests the setup start window: its caption built from the file version, the command-line
 * switches, what the first paint does, the first-run language prompt, how a failed connection
 * attempt ends, and the full round trip to a simulated unit. initTestCase points user-scope
 * settings at a temporary folder, and init stores English again before each test. A message-box
 * hook records each box's text and icon and answers Ok. Tests can then check what would have been
 * shown without a modal box blocking the run. Most tests first wait for a non-empty window title,
 * because the caption and the work of the first paint are applied only once the window is shown.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "DataModLanguage.h"
#include "FileVersion.h"
#include "FormSprachauswahl.h"
#include "FormTamoSetup.h"
#include "FormTamoSetupInit.h"
#include "FrameSimDevice.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitI18NHelper.h"
#include "unitLinkFrame.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"
#include "unitTamoServiceProtokoll.h"
#include "unitTranslationTable.h"

using TSwitches = TfrmTamoSetupInit::TSwitches;

namespace {

// A link frame whose Connect does what the test says.
class TTestLinkFrame : public QWidget, public TLinkFrame {
public:
    QWidget* Widget() override { return this; }
    // Counts calls, so tests can check that the frame's settings are loaded at the first paint and
    // again when its tab is selected again.
    void LoadSettings() override { ++LoadCount; }
    // Runs whatever the test put into ConnectAction. With no action set, Connect does nothing.
    void Connect() override {
        if (ConnectAction)
            ConnectAction();
    }
    void SetOnConnected(TConnectedHandler handler) override { OnConnected = std::move(handler); }

    int LoadCount = 0;
    std::function<void()> ConnectAction;
    TConnectedHandler OnConnected;
};

// Looks up a child by object name and aborts the whole run with qFatal if it is absent, so a
// renamed control fails loudly instead of giving a null pointer.
template <typename T>
T* Control(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(name);
    if (!control)
        qFatal("control %s missing", name);
    return control;
}

// Runs `answer` on the language dialog as soon as it is shown.
void AnswerLanguageDialog(std::function<void(TfrmSprachauswahl&)> answer) {
    // The language dialog is modal and runs its own event loop from inside window.show(), so the
    // answer cannot be given after show returns. This timer fires every 10 ms inside that loop
    // until a modal language dialog is found. It stops and schedules its own deletion before
    // calling answer, so the answer runs only once.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<TfrmSprachauswahl*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(10);
}

// True only when all three buttons are enabled. Tests use this to see that a connection attempt
// has ended.
bool ButtonsEnabled(QWidget* window) {
    return Control<QPushButton>(window, "btnConnect")->isEnabled() &&
           Control<QPushButton>(window, "btnClose")->isEnabled() &&
           Control<QPushButton>(window, "btbtnSprachauswahl")->isEnabled();
}

}  // namespace

class TstFormTamoSetupInit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Both the environment variable and QSettings::setPath are redirected, so every
        // QSettings() in the tests and in the window reads and writes the temporary folder, not
        // the user's real settings.
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        m_module = new TdtmdlLanguage(this);
        SetMessageBoxHook([this](QMessageBox& box) {
            m_boxes << box.text();
            m_icons << box.icon();
            return QMessageBox::Ok;
        });
    }

    void init() {
        m_boxes.clear();
        m_icons.clear();
        // The stored setting is one less than the TamoLanguage value, so English − 1 makes the
        // window find English as the stored choice.
        StoreLanguage(TamoLanguage::English - 1);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    }

    // Only a fourth version part of exactly "255" gives the plain caption. A different build, a
    // missing build, or "0255" with a leading zero all add the BETA suffix.
    void windowCaption_data() {
        QTest::addColumn<QString>("withBuild");
        QTest::addColumn<QString>("caption");
        QTest::newRow("release build") << "4.9.5.255"
                                       << "TAMO-Setup 4.9.5";
        QTest::newRow("other build") << "4.9.5.254"
                                     << "TAMO-Setup 4.9.5 *** BETA ***";
        QTest::newRow("no build") << "4.9.5"
                                  << "TAMO-Setup 4.9.5 *** BETA ***";
        QTest::newRow("build is not a number") << "4.9.5.0255"
                                               << "TAMO-Setup 4.9.5 *** BETA ***";
    }
    void windowCaption() {
        QFETCH(QString, withBuild);
        QFETCH(QString, caption);
        QCOMPARE(TfrmTamoSetupInit::WindowCaption("4.9.5", withBuild), caption);
    }

    // Switches match whole arguments regardless of case. The rows show that "/I18N" counts in the
    // first or second position but not the third, and that "/I18NX" or "I18N" without the slash
    // match nothing.
    void switches_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("internalUse");
        QTest::addColumn<bool>("translationEditing");
        QTest::newRow("none") << QStringList{} << false << false;
        QTest::newRow("i18n second, lower case") << QStringList{"x", "/i18n"} << false << true;
        QTest::newRow("i18n third") << QStringList{"x", "y", "/I18N"} << false << false;
        QTest::newRow("internal use first") << QStringList{"/BRELOM_INTERNAL_USE"} << true << false;
        QTest::newRow("both") << QStringList{"/I18N", "/Brelom_Internal_Use"} << true << true;
        QTest::newRow("not the whole parameter") << QStringList{"/I18NX", "I18N"} << false << false;
    }
    void switches() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, internalUse);
        QFETCH(bool, translationEditing);
        const TSwitches switches = TfrmTamoSetupInit::EvaluateSwitches(arguments);
        QCOMPARE(switches.InternalUse, internalUse);
        QCOMPARE(switches.TranslationEditing, translationEditing);
    }

    // The stored language, the serial frame's settings, the switches and the caption at the first paint.
    void firstPaintWithStoredLanguage() {
        // German − 1 is stored, so the German texts asserted below prove that the first paint
        // applied the stored language over the English set by init.
        StoreLanguage(TamoLanguage::German - 1);
        auto* serial = new TTestLinkFrame;
        TfrmTamoSetupInit window({.Serial = serial});
        TfrmTamoSetup mainWindow;
        window.SetMainWindow(&mainWindow);
        window.SetArguments({"/brelom_internal_use"});
        window.show();
        QTRY_VERIFY(!window.windowTitle().isEmpty());

        QCOMPARE(window.windowTitle(), TfrmTamoSetupInit::WindowCaption(GetFileVersionText({}, false),
                                                                        GetFileVersionText({}, true)));
        QCOMPARE(TdtmdlLanguage::ActiveLanguage(), int(TamoLanguage::German));
        // One load only: the serial frame's settings are read once at the first paint.
        QCOMPARE(serial->LoadCount, 1);
        // The internal-use switch from SetArguments reaches the main window. Translation editing
        // stays off because no "/I18N" was passed.
        QVERIFY(mainWindow.InternalUse());
        QVERIFY(!TranslationEditing());
        QVERIFY(Control<QLabel>(&window, "lblDescription")->text().startsWith("Serielle Verbindung"));
        QVERIFY(Control<QLabel>(&window, "lblDescription")->font().bold());
        QCOMPARE(Control<QTabWidget>(&window, "pgctrlConnections")->tabText(3), "Gerätesimulation");

        // Whether the description is bold depends on the active language: switching to Chinese
        // retexts the label, and it loses the bold font.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Chinese);
        QVERIFY(!Control<QLabel>(&window, "lblDescription")->font().bold());
    }

    void firstRunLanguage_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("stored");
        QTest::newRow("cancel ends the program") << QString() << false << -1;
        QTest::newRow("German") << "rbDeutsch" << true << 1;
        QTest::newRow("English") << "rbEnglish" << true << 2;
    }
    void firstRunLanguage() {
        QFETCH(QString, radio);
        QFETCH(bool, confirm);
        QFETCH(int, stored);
        // Russian is made active and the stored setting removed. The dialog is then expected to
        // appear in English, not in the previously active language.
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Russian);
        QSettings().remove(TdtmdlLanguage::kLanguageSetting);

        TfrmTamoSetupInit window({.Simulation = new TfrmSimDevice});
        int activeWhileAsked = 0;
        AnswerLanguageDialog([&](TfrmSprachauswahl& dialog) {
            activeWhileAsked = TdtmdlLanguage::ActiveLanguage();
            if (!radio.isEmpty())
                Control<QRadioButton>(&dialog, radio.toLatin1().constData())->setChecked(true);
            Control<QPushButton>(&dialog, confirm ? "btnOK" : "btnCancel")->click();
        });
        window.show();
        QTRY_VERIFY(!window.windowTitle().isEmpty());

        // English is active while the dialog asks. Cancel hides the window and stores nothing
        // (default −1). German and English store 1 and 2, one less than their language values.
        QCOMPARE(activeWhileAsked, int(TamoLanguage::English));
        QTRY_COMPARE(window.isVisible(), confirm);
        QCOMPARE(QSettings().value(TdtmdlLanguage::kLanguageSetting, -1).toInt(), stored);
    }

    void endedAttempt_data() {
        QTest::addColumn<bool>("later");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        // An exception thrown straight out of Connect never shows a box, whatever its text. Only a
        // failure raised later from the frame's timer shows one, and the silent-cancel message is
        // suppressed there too.
        QTest::newRow("silent cancel from Connect") << false << kSilentCancelMessage << false;
        QTest::newRow("failure from Connect, told by the frame") << false << "Port busy" << false;
        QTest::newRow("silent cancel from the frame's timer") << true << kSilentCancelMessage << false;
        QTest::newRow("failure from the frame's timer") << true << "Port busy" << true;
    }
    // The frame's timers raise through the application's notify into the window's exception hook.
    void endedAttempt() {
        QFETCH(bool, later);
        QFETCH(QString, message);
        QFETCH(bool, shown);
        auto* serial = new TTestLinkFrame;
        serial->ConnectAction = [&] {
            if (!later)
                throw Exception(message);
            // Throwing from a zero-delay timer makes Connect return first. The attempt is then
            // still running when the click returns, which is why the buttons and tab change are
            // checked as locked below.
            QTimer::singleShot(0, serial, [message] { throw Exception(message); });
        };
        TfrmTamoSetupInit window({.Serial = serial});
        window.show();
        QTRY_VERIFY(!window.windowTitle().isEmpty());

        Control<QPushButton>(&window, "btnConnect")->click();
        if (later) {
            QVERIFY(!ButtonsEnabled(&window));
            QVERIFY(!window.TabChangeAllowed());
        }
        // The retry loop lets the event loop deliver the timer and its exception, after which the
        // window unlocks the buttons and tab changes again.
        QTRY_VERIFY(ButtonsEnabled(&window));
        QVERIFY(window.TabChangeAllowed());
        QCOMPARE(m_boxes, shown ? QStringList{message} : QStringList{});
        if (shown)
            QCOMPARE(m_icons.value(0), QMessageBox::Critical);
    }

    // No frame on a tab: nothing to connect, and changing to it and back does no harm.
    void tabWithoutFrame() {
        auto* serial = new TTestLinkFrame;
        TfrmTamoSetupInit window({.Serial = serial});
        window.show();
        QTRY_VERIFY(!window.windowTitle().isEmpty());
        auto* tabs = Control<QTabWidget>(&window, "pgctrlConnections");
        // The modem tab has no frame, so Connect is disabled and the description shows the English
        // modem text.
        tabs->setCurrentIndex(TfrmTamoSetupInit::TabModem);
        QVERIFY(!Control<QPushButton>(&window, "btnConnect")->isEnabled());
        QVERIFY(Control<QLabel>(&window, "lblDescription")->text().startsWith("Modem Connection :"));
        tabs->setCurrentIndex(TfrmTamoSetupInit::TabSerial);
        QVERIFY(Control<QPushButton>(&window, "btnConnect")->isEnabled());
        // Two loads: one at the first paint and one on returning to the serial tab.
        QCOMPARE(serial->LoadCount, 2);
    }

    // The whole road with no page registered: Connect, the main window for the connection, back.
    void connectToSimulatedUnit() {
        TfrmTamoSetupInit window({.Simulation = new TfrmSimDevice});
        TfrmTamoSetup mainWindow;
        window.SetMainWindow(&mainWindow);
        window.show();
        QTRY_VERIFY(!window.windowTitle().isEmpty());
        auto* tabs = Control<QTabWidget>(&window, "pgctrlConnections");
        tabs->setCurrentIndex(TfrmTamoSetupInit::TabSimulation);

        bool startupHidden = false;
        bool tabLocked = false;
        double firmware = 0.0;
        TTamoServiceProtokoll* protocol = nullptr;
        // The asserts right after the click expect it to return only after the main window has
        // closed. This poll therefore runs inside that nested event loop, records the state while
        // connected, and closes the main window.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&] {
            if (!mainWindow.isVisible())
                return;
            poll->stop();
            startupHidden = !window.isVisible();
            protocol = mainWindow.Protocol();
            firmware = mainWindow.FirmwareVersion();
            // Changing tabs during the connection is refused: the index stays on the simulation
            // tab and the buttons stay disabled.
            tabs->setCurrentIndex(TfrmTamoSetupInit::TabSerial);
            tabLocked = tabs->currentIndex() == TfrmTamoSetupInit::TabSimulation && !ButtonsEnabled(&window);
            mainWindow.close();
        });
        poll->start(10);
        // Only the user's closing of this window ends the program, not its hiding for a connection.
        QSignalSpy closed(&window, &TfrmTamoSetupInit::Closed);
        Control<QPushButton>(&window, "btnConnect")->click();

        QVERIFY(startupHidden);
        QVERIFY(protocol);
        // The firmware version is the value the simulated device reports. After closing, the main
        // window no longer holds a protocol.
        QCOMPARE(firmware, 4.26);
        QVERIFY(tabLocked);
        QVERIFY(window.isVisible());
        QVERIFY(!mainWindow.isVisible());
        QVERIFY(!mainWindow.Protocol());
        QCOMPARE(tabs->currentIndex(), int(TfrmTamoSetupInit::TabSimulation));
        QVERIFY(ButtonsEnabled(&window));
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(closed.count(), 0);
        window.close();
        QCOMPARE(closed.count(), 1);
        // The lambda captures locals by reference, so the timer is deleted before they go out of
        // scope rather than left to the test object's destruction.
        delete poll;
    }

private:
    // Writes the raw zero-based value through the default QSettings, which main's organization and
    // application names place in the redirected folder.
    static void StoreLanguage(int value) { QSettings().setValue(TdtmdlLanguage::kLanguageSetting, value); }

    QTemporaryDir m_home;
    TdtmdlLanguage* m_module = nullptr;
    // Parallel lists filled by the message-box hook: text and icon of each box in the order shown.
    // init clears them.
    QStringList m_boxes;
    QList<QMessageBox::Icon> m_icons;
};

int main(int argc, char* argv[]) {
    // The application object is created first. endedAttempt expects its notify to pass exceptions
    // from timer events to the window.
    TTamoApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationName(QStringLiteral("TAMO-Setup"));
    TstFormTamoSetupInit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FormTamoSetupInit.moc"
