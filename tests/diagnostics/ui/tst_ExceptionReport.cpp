/*
 * Follows an exception from the place it is thrown to what the user sees and what the log keeps.
 * TTestPage throws from a timer slot inside the event loop, and the application set up in main
 * handles it. Depending on the switches given to TDiagnostics, this ends in the report dialog or
 * in a standard message box, with a log entry when the log is on. Hooks take the place of modal
 * windows: the message box hook records text and icon, and the report's show hook copies the shown
 * widgets into m_reports and then runs m_onReport, which a test can use to click buttons. Other
 * tests drive the dialog directly for details, translation and printing, and check the
 * start-failure message and the About box.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>
#include <stdexcept>

#include "DataModLanguage.h"
#include "FileVersion.h"
#include "FormExceptionReport.h"
#include "FormLogView.h"
#include "PortTrace.h"
#include "TamoServiceprotoDefinitions.h"
#include "WidgetTesting.h"
#include "unitCallStack.h"
#include "unitDiagnostics.h"
#include "unitLogFile.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"
#include "unitTranslationTable.h"
#include "unit_About.h"

namespace {
// Set just before each throw to the throw's own line, so the report's line field can be compared
// with it.
int g_throwLine = 0;
}

// A page that reads its values from a timer, as the pages of the main window do; what the read throws
// is up to the test.
class TTestPage : public QWidget {
public:
    // Chooses what ReadNextValue throws.
    enum TFault { OwnException, StandardException, SilentCancel };

    // Single-shot, so each Fail gives exactly one throw. The timer's object name is what the
    // report shows as sender name.
    TTestPage() {
        setObjectName("frmTestPage");
        tmrRefresh = new QTimer(this);
        tmrRefresh->setObjectName("tmrRefresh");
        tmrRefresh->setSingleShot(true);
        connect(tmrRefresh, &QTimer::timeout, this, &TTestPage::ReadNextValue);
    }

    // A zero-delay start makes the throw happen on a later pass of the event loop, so the
    // application's handling catches it, not the test method.
    void Fail(TFault fault, const QString& message) {
        m_fault = fault;
        m_message = message;
        tmrRefresh->start(0);
    }

    // noinline keeps this method as its own frame, so the call stack can name its class, method
    // and line. SilentCancel throws with kSilentCancelMessage, which silentCancelIsNotReported
    // shows leads to no report, no box and no log entry.
    __attribute__((noinline)) void ReadNextValue() {
        switch (m_fault) {
            case OwnException:
                g_throwLine = __LINE__ + 1;
                throw ETamoProtException(m_message);
            case StandardException:
                g_throwLine = __LINE__ + 1;
                throw std::runtime_error(m_message.toStdString());
            case SilentCancel:
                throw Exception(kSilentCancelMessage);
        }
    }

    // Public, so a test can wait for the timer to stop.
    QTimer* tmrRefresh;

private:
    TFault m_fault = OwnException;
    QString m_message;
};


namespace {

// The named line edit's text, found by object name inside the window.
QString FieldText(QWidget* window, const char* name) {
    return Control<QLineEdit>(window, name)->text();
}

// Whole file as UTF-8, or an empty string when it cannot be opened.
QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the report dialog showed when it came up.
struct TShownReport {
    QString Type;
    QString Message;
    QMap<QString, QString> Fields;
    bool LogFileEnabled = false;
    bool DetailsShown = true;
};

}  // namespace

class TstExceptionReport : public QObject {
    Q_OBJECT
private slots:
    // Settings go to a temporary home. The language module has the test object as parent. Each
    // message box is recorded and answered with Ok, so none waits for a user.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        m_languages = new TdtmdlLanguage(this);
        SetMessageBoxHook([this](QMessageBox& box) {
            m_boxes << box.text();
            m_icons << box.icon();
            return QMessageBox::Ok;
        });
    }

    // Each test gets a fresh folder, empty records and English texts. The show hook records what
    // the dialog shows before running the test's m_onReport, if one is set.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_boxes.clear();
        m_icons.clear();
        m_reports.clear();
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
        TfrmExceptionReport::SetShowHook([this](TfrmExceptionReport& dialog) {
            TShownReport shown;
            shown.Type = Control<QLabel>(&dialog, "lblExceptionType")->text();
            shown.Message = Control<QPlainTextEdit>(&dialog, "memMessage")->toPlainText();
            for (const char* name : {"edtPath", "edtVersion", "edtUnit", "edtLine", "edtClass", "edtMethod",
                                     "edtAddress", "edtSenderClass", "edtSenderName"})
                shown.Fields[name] = FieldText(&dialog, name);
            shown.LogFileEnabled = Control<QPushButton>(&dialog, "btnLogFile")->isEnabled();
            shown.DetailsShown = dialog.DetailsShown();
            m_reports << shown;
            if (m_onReport)
                m_onReport(dialog);
        });
    }

    // printToPdf's hook captures locals by reference, and tests set m_onReport; clearing both
    // keeps a later test from running them.
    void cleanup() {
        TfrmExceptionReport::SetShowHook({});
        TfrmExceptionReport::SetPrintSetupHook({});
        m_onReport = {};
    }

    void reportFromPageTimer_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("type");
        QTest::newRow("own exception") << int(TTestPage::OwnException) << "ETamoProtException";
        QTest::newRow("standard exception") << int(TTestPage::StandardException) << "std::runtime_error";
    }
    // The whole road: a page's timer throws, the application stops the exception, the report shows it
    // with the place where it was thrown, and the log has it at once.
    void reportFromPageTimer() {
        QFETCH(int, fault);
        QFETCH(QString, type);
        TDiagnostics diagnostics({"/debug", "/logfile"}, m_folder->path());
        QVERIFY(diagnostics.Log());
        TTestPage page;
        page.Fail(TTestPage::TFault(fault), "Illegal Parameter - TankNum");
        QTRY_COMPARE(m_reports.size(), 1);

        const TShownReport& shown = m_reports.constFirst();
        QCOMPARE(shown.Type, type);
        QCOMPARE(shown.Message, "Illegal Parameter - TankNum");
        QVERIFY(!shown.DetailsShown);
        QVERIFY(shown.LogFileEnabled);
        QCOMPARE(shown.Fields["edtPath"], QCoreApplication::applicationFilePath());
        QCOMPARE(shown.Fields["edtVersion"], GetFileVersionText({}, true));
        QCOMPARE(shown.Fields["edtSenderClass"], "QTimer");
        QCOMPARE(shown.Fields["edtSenderName"], "tmrRefresh");
        if (CallStack::CanResolveNames()) {
            QCOMPARE(shown.Fields["edtMethod"], "ReadNextValue");
            QCOMPARE(shown.Fields["edtClass"], "TTestPage");
            QCOMPARE(shown.Fields["edtUnit"], "tst_ExceptionReport.cpp");
            QCOMPARE(shown.Fields["edtLine"], QString::number(g_throwLine));
            QVERIFY(shown.Fields["edtAddress"].startsWith("0x"));
        }
        QVERIFY(m_boxes.isEmpty());

        const QString log = FileText(diagnostics.Log()->FilePath());
        QVERIFY(log.contains("[ EXCEPT ] Type         : " + type));
        QVERIFY(log.contains("Sender Name  : tmrRefresh"));
        QVERIFY(log.contains("Message      : Illegal Parameter - TankNum"));
        if (CallStack::CanResolveNames()) {
            QVERIFY(log.contains("Function     : ReadNextValue"));
            QVERIFY(log.contains("Call Stack   : #0  0x"));
        }
    }

    // The report comes only from a /debug that is not switched off later; the log file depends on
    // its own switch.
    void switchedOff_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("logged");
        QTest::newRow("neither") << QStringList{} << false;
        QTest::newRow("log without report") << QStringList{"/LOGFILE", "/NODEBUG"} << true;
        QTest::newRow("report switched off again") << QStringList{"/DEBUG", "/nodebug"} << false;
    }
    // Without the report, the application's standard error box shows the exception.
    void switchedOff() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, logged);
        TDiagnostics diagnostics(arguments, m_folder->path());
        TTestPage page;
        page.Fail(TTestPage::OwnException, "Port busy");
        QTRY_COMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.constFirst(), "Port busy");
        QCOMPARE(m_icons.constFirst(), QMessageBox::Critical);
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(diagnostics.Log() != nullptr, logged);
        const QString logPath =
            m_folder->filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".log");
        QCOMPARE(QFileInfo::exists(logPath), logged);
        if (logged)
            QVERIFY(FileText(logPath).contains("[ EXCEPT ] Type         : ETamoProtException"));
    }

    // After the timer has stopped, one more processEvents call gives queued events a pass before
    // the test checks that nothing was shown or logged.
    void silentCancelIsNotReported() {
        TDiagnostics diagnostics({"/DEBUG", "/LOGFILE"}, m_folder->path());
        TTestPage page;
        page.Fail(TTestPage::SilentCancel, {});
        QTRY_VERIFY(!page.tmrRefresh->isActive());
        QCoreApplication::processEvents();
        QVERIFY(m_reports.isEmpty());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!FileText(diagnostics.Log()->FilePath()).contains("EXCEPT"));
    }

    // The report shows no secret, and the log keeps none.
    void secretsMasked() {
        TDiagnostics diagnostics({"/DEBUG", "/LOGFILE"}, m_folder->path());
        TTestPage page;
        page.Fail(TTestPage::OwnException, "no answer to Z4=4711\nkey 0A1B2C-3D4E5F-6A7B8C-9D0E1F");
        QTRY_COMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.constFirst().Message, "no answer to Z4=***\nkey ******-******-******-******");
        const QString log = FileText(diagnostics.Log()->FilePath());
        QVERIFY(log.contains("Z4=***"));
        QVERIFY(!log.contains("4711"));
        QVERIFY(!log.contains("3D4E5F"));
    }

    // "Details" opens the lower part and the dialog grows by it; the second click shrinks it back.
    void detailsGrowAndShrink() {
        TfrmExceptionReport dialog(Description(), nullptr);
        dialog.show();
        auto* details = Control<QPushButton>(&dialog, "btnDetails");
        QCOMPARE(details->text(), "&Details >>");
        QVERIFY(!Control<QPushButton>(&dialog, "btnLogFile")->isEnabled());
        const int collapsed = dialog.height();
        details->click();
        QVERIFY(dialog.DetailsShown());
        QTRY_VERIFY(dialog.height() > collapsed);
        QCOMPARE(details->text(), "&Details <<");
        details->click();
        QTRY_COMPARE(dialog.height(), collapsed);
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::German);
        QCOMPARE(Control<QPushButton>(&dialog, "btnPrint")->text(), "Dr&ucken");
        QCOMPARE(details->text(), "&Details >>");
        QCOMPARE(dialog.windowTitle(), kApplicationTitle);
    }

    // m_onReport runs inside the show hook. The call stack button shows the stack in a message
    // box, which the box hook records, and its text starts with frame #0. WhenOpen is registered
    // before the log file button is clicked, so the log view is read and accepted when it opens.
    // That leaves exactly one box.
    void callStackAndLogWindows() {
        TDiagnostics diagnostics({"/DEBUG", "/LOGFILE"}, m_folder->path());
        QString logShown;
        m_onReport = [&](TfrmExceptionReport& dialog) {
            dialog.SetDetailsShown(true);
            Control<QPushButton>(&dialog, "btnCallStack")->click();
            WhenOpen<TfrmLogView>([&](TfrmLogView* view) {
                logShown = view->Text();
                view->accept();
            });
            Control<QPushButton>(&dialog, "btnLogFile")->click();
        };
        TTestPage page;
        page.Fail(TTestPage::OwnException, "shown twice");
        QTRY_COMPARE(m_reports.size(), 1);
        QCOMPARE(m_boxes.size(), 1);
        if (CallStack::CanResolveNames())
            QVERIFY2(
                m_boxes.constFirst().startsWith("#0  0x") && m_boxes.constFirst().contains("ReadNextValue"),
                qPrintable(m_boxes.constFirst()));
        QVERIFY(logShown.contains("START LOGGING"));
        QVERIFY(logShown.contains("Message      : shown twice"));
    }

    // Print goes through the printer the print dialog set up; here a PDF file. Its page, rendered
    // again by an independent reader, must show the dialog with this exception's texts: the dark
    // pixels of the message and the fields in the dialog's own picture are dark on the page as well.
    void printToPdf() {
        // The print setup hook replaces the print dialog. It records the printer's resolution,
        // sends the output to a PDF file, and returns true to go on with printing.
        const QString pdf = m_folder->filePath("report.pdf");
        int resolution = 0;
        TfrmExceptionReport::SetPrintSetupHook([&](QPrinter& printer) {
            resolution = printer.resolution();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        TfrmExceptionReport dialog(Description(), nullptr);
        dialog.SetDetailsShown(true);
        Control<QPushButton>(&dialog, "btnPrint")->click();
        QVERIFY(m_boxes.isEmpty());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
#ifdef PDFTOPPM
        // The page is rendered at the printer's own resolution, so one page pixel matches one
        // printer dot and the margin can be turned into pixels.
        QProcess renderer;
        const QString pagePrefix = m_folder->filePath("page");
        renderer.start(PDFTOPPM, {"-r", QString::number(resolution), "-png", pdf, pagePrefix});
        QVERIFY(renderer.waitForFinished(kRenderMs));
        QCOMPARE(QDir(m_folder->path()).entryList({"page*.png"}).size(), 1);
        const QImage page =
            QImage(m_folder->filePath(QDir(m_folder->path()).entryList({"page*.png"}).first()))
                .convertToFormat(QImage::Format_Grayscale8);
        const QImage shown = dialog.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        QList<QRect> texts;
        for (const char* name : {"memMessage", "edtUnit", "edtClass", "edtMethod", "edtSenderName"}) {
            const QWidget* field = Control<QWidget>(&dialog, name);
            texts << QRect(field->mapTo(&dialog, QPoint()), field->size());
        }
        // Millimetres become pixels: with a 10 mm margin at 300 dpi, 10 / 25.4 * 300 = 118.1
        // rounds to 118. Offsets of up to 2 pixels each way around it, 25 in all, are tried, and
        // the best share counts.
        const int margin = qRound(TfrmExceptionReport::kPrintMarginMm / 25.4 * resolution);
        double best = 0.0;
        for (int dy = -kOffsetSearch; dy <= kOffsetSearch; ++dy) {
            for (int dx = -kOffsetSearch; dx <= kOffsetSearch; ++dx)
                best =
                    std::max(best, DarkPixelsMatched(shown, texts, page, QPoint(margin + dx, margin + dy)));
        }
        QVERIFY2(best > kMatchedShare, qPrintable(QString::number(best)));
        // The same measure on a page that shows something else.
        TExceptionDescription other = Description();
        other.Message = other.Unit = other.Class = other.Function = other.SenderName = "-";
        TfrmExceptionReport otherDialog(other, nullptr);
        otherDialog.SetDetailsShown(true);
        const QImage otherShown = otherDialog.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        const double otherMatched = DarkPixelsMatched(shown, texts, otherShown, QPoint());
        QVERIFY2(otherMatched < kMatchedShare, qPrintable(QString::number(otherMatched)));
#endif
    }

    // A fault while the report is built or shown is told in a message and logged.
    void faultWhileDisplaying() {
        // The show hook itself throws. The application shows that fault in a box, with the prefix
        // seen here, and logs it as INFO. Lines() is read because an INFO entry is not written at
        // once.
        TDiagnostics diagnostics({"/DEBUG", "/LOGFILE"}, m_folder->path());
        m_onReport = [](TfrmExceptionReport&) { throw std::runtime_error("no screen"); };
        TTestPage page;
        page.Fail(TTestPage::OwnException, "first");
        QTRY_COMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.constFirst(), "Error on displaying Exception : no screen");
        QVERIFY(diagnostics.Log()->Lines().join("\n").contains(
            "[ INFO   ] Error on displaying Exception : no screen"));
    }

    void startFailureTold() {
        // The stored setting holds German - 1 while the active language is Default, and the
        // message is still German. The log path is made a folder, so Start fails and the
        // diagnostics run without a log. The setting is removed right after construction, so later
        // tests do not read it.
        QSettings().setValue(TdtmdlLanguage::kLanguageSetting, TamoLanguage::German - 1);
        const QString logPath =
            m_folder->filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".log");
        QVERIFY(QDir().mkpath(logPath));
        TdtmdlLanguage::SetActiveLanguage(TamoLanguage::Default);
        TDiagnostics diagnostics({"/LOGFILE"}, m_folder->path());
        QSettings().remove(TdtmdlLanguage::kLanguageSetting);
        QVERIFY(!diagnostics.Log());
        // The stored language is the user's even before it is active.
        QCOMPARE(m_boxes, QStringList{"Fehler beim Starten der Protokollierung " + logPath +
                                      "\nDie Aufzeichnung ist ausgeschaltet..."});
        QCOMPARE(m_icons.constFirst(), QMessageBox::Warning);
    }

    // The port trace follows the log, and the About box names the folder.
    void folderInAboutBox() {
        // Even with no switches, TDiagnostics points the port trace at the folder. The About box
        // label shows that folder with native separators.
        TDiagnostics diagnostics({}, m_folder->path());
        QCOMPARE(PortTrace::Directory(), m_folder->path());
        Tfrm_About about;
        const QString text = Control<QLabel>(&about, "lblDiagnosticsFolder")->text();
        QCOMPARE(text, "Folder of the log file and trace:\n" + QDir::toNativeSeparators(m_folder->path()));
    }

private:
    // Share of the dark pixels of `picture` inside `areas` that are dark in `page` at `offset` as well.
    static double DarkPixelsMatched(const QImage& picture, const QList<QRect>& areas, const QImage& page,
                                    QPoint offset) {
        // Only pixels inside the given areas count. Loops run to bottom() and right() inclusive,
        // which in QRect are the last row and column, so each rectangle is covered exactly. The
        // page threshold is looser than the picture's, to allow for lighter edges in the
        // rendering. With no dark pixel the share is 0, so empty areas cannot pass. For example,
        // 850 of 1000 dark pixels matched gives 0.85, which passes 0.8.
        qint64 dark = 0;
        qint64 matched = 0;
        for (const QRect& area : areas) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (!picture.valid(x, y) || qGray(picture.pixel(x, y)) >= kDark)
                        continue;
                    ++dark;
                    const QPoint onPage(x + offset.x(), y + offset.y());
                    if (page.valid(onPage) && qGray(page.pixel(onPage)) < kDarkOnPage)
                        ++matched;
                }
            }
        }
        return dark == 0 ? 0.0 : double(matched) / double(dark);
    }

    // Time allowed for the external renderer.
    static constexpr int kRenderMs = 60000;
    static constexpr int kOffsetSearch = 2;
    static constexpr int kDark = 100;
    static constexpr int kDarkOnPage = 170;
    static constexpr double kMatchedShare = 0.8;

    // A fixed description for the tests that build the dialog without throwing; its address and
    // call stack are plain text.
    static TExceptionDescription Description() {
        TExceptionDescription description;
        description.Type = "ETamoProtException";
        description.Message = "No answer from the control unit";
        description.Unit = "FrameX.cpp";
        description.Line = "120";
        description.Class = "TfrmX";
        description.Function = "PollTerminal";
        description.Address = "0x0000000000401000";
        description.SenderClass = "QTimer";
        description.SenderName = "tmrPoll";
        description.CallStack = "#0  0x0000000000401000 in TfrmX::PollTerminal() at FrameX.cpp:120";
        return description;
    }

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_folder;
    TdtmdlLanguage* m_languages = nullptr;
    QStringList m_boxes;
    QList<QMessageBox::Icon> m_icons;
    QList<TShownReport> m_reports;
    std::function<void(TfrmExceptionReport&)> m_onReport;
};

// TTamoApplication is created instead of using QTEST_GUILESS_MAIN, because the tests rely on how
// it handles exceptions thrown from event handlers. The organization and application names are set
// before any test, so the default QSettings() in startFailureTold uses them.
int main(int argc, char* argv[]) {
    TTamoApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BRELOM"));
    QCoreApplication::setApplicationName(QStringLiteral("TAMO-Setup"));
    TstExceptionReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ExceptionReport.moc"
