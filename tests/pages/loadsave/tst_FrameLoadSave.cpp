// The save-and-load page in front of the scripted unit: the padlock and the load refusal by firmware,
// protection and access, the refresh, the version notice and a file that is not there.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "FrameLoadSave.h"
#include "MessageBoxAnswers.h"
#include "ProtocolFixture.h"
#include "ScriptedControlUnit.h"
#include "unitFileDialogs.h"
#include "unitLanguageDispatcher.h"

using Lines = QList<QByteArray>;
using TPadlock = TfrmLoadSave::TPadlock;

namespace {

constexpr int kWaitMs = 5000;

// The page on an in-memory link; boxes, file dialogs and the dialogs the buttons open go to one log.
struct TPageLink {
    TPageLink(double firmware, bool protectedConfig, bool access) {
        unit.Set("Z0", protectedConfig ? "1" : "0");
        unit.Set("Z1", access ? "1" : "0");
        port.Responder = unit.Responder();
        engine.SetPort(&port);
        engine.SetSoftwareVersion(firmware);
        page.SetProtocol(&engine);
        page.SetFirmwareVersion(firmware);
        page.OnTransferDone = [this] { ++transfers; };
        page.OnProtocolError = [this](int code) { log << QStringLiteral("error %1").arg(code); };
        page.OpenSaveDialog = [this](const QString& file, TTamoServiceProtokoll* protocol, double fw,
                                     QWidget*) {
            log << QStringLiteral("save dialog %1 %2").arg(QFileInfo(file).fileName()).arg(fw);
            return protocol == &engine;
        };
        page.OpenLoadDialog = [this](const QString& file, TTamoServiceProtokoll* protocol, double fw,
                                     QWidget*) {
            log << QStringLiteral("load dialog %1 %2").arg(QFileInfo(file).fileName()).arg(fw);
            return protocol == &engine;
        };
        SetFileDialogHook([this](const TFileDialogRequest& request) -> std::optional<QString> {
            log << (request.Kind == TFileDialogRequest::TKind::Save ? "file dialog save "
                                                                    : "file dialog open ") +
                       request.DefaultSuffix;
            return chosenFile;
        });
    }
    ~TPageLink() { SetFileDialogHook({}); }

    bool Started() {
        page.StartReading();
        return QTest::qWaitFor([this] { return transfers > 0; }, kWaitMs);
    }

    TScriptedControlUnit unit;
    TScriptedPort port;
    TProtocolProbe engine;
    TfrmLoadSave page;
    QStringList log;
    TMessageBoxAnswers boxes{log, [](const QMessageBox& box) { return "box " + box.text(); }};
    QString chosenFile;
    int transfers = 0;
};

struct TPadlockCase {
    QByteArray Name;
    double Firmware;
    bool Protected;
    bool Access;
    TPadlock Padlock;
    Lines Reads;
    bool LoadRefused;
};

std::vector<TPadlockCase> PadlockCases() {
    std::vector<TPadlockCase> rows;
    for (const double firmware : {4.23, 4.24}) {
        for (const bool protectedConfig : {false, true}) {
            for (const bool access : {false, true}) {
                const bool padlocks = firmware >= 4.24;
                TPadlockCase row;
                row.Name = QByteArray::number(firmware, 'f', 2) + (protectedConfig ? " protected" : " open") +
                           (access ? " with access" : " without access");
                row.Firmware = firmware;
                row.Protected = protectedConfig;
                row.Access = access;
                row.Padlock = !padlocks          ? TPadlock::None
                              : !protectedConfig ? TPadlock::GreyOpen
                              : access           ? TPadlock::GoldOpen
                                                 : TPadlock::GoldClosed;
                row.Reads = padlocks ? Lines{"Z0", "Z1"} : Lines{};
                row.LoadRefused = padlocks && protectedConfig && !access;
                rows.push_back(row);
            }
        }
    }
    return rows;
}

}  // namespace

class TstFrameLoadSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    void padlocksAndRefusal_data() {
        QTest::addColumn<int>("row");
        const auto rows = PadlockCases();
        for (size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].Name.constData()) << int(i);
    }
    void padlocksAndRefusal() {
        QFETCH(int, row);
        const TPadlockCase c = PadlockCases()[size_t(row)];
        TPageLink link(c.Firmware, c.Protected, c.Access);
        QVERIFY(link.Started());
        QCOMPARE(link.page.ShownPadlock(), c.Padlock);
        QCOMPARE(link.unit.Lines, c.Reads);
        QCOMPARE(link.page.RefreshPending(), c.Firmware >= 4.24);

        if (c.LoadRefused)
            link.boxes.Push(QMessageBox::Ok);
        link.page.LoadClicked();
        const QStringList refusal{
            "box Currently certain configuration parameters are write-protected.\nPlease use the Control "
            "Unit/ Password functions to achieve write permission.\n"};
        QCOMPARE(link.log, c.LoadRefused ? refusal : QStringList{"file dialog open xtm"});
        link.log.clear();
        link.page.SaveClicked();
        QCOMPARE(link.log, QStringList{"file dialog save xtm"});
        QCOMPARE(link.page.RefreshPending(), c.Firmware >= 4.24);
    }

    // Every three seconds the page reads protection and access again; a failing refresh reports once
    // and tries again after a second.
    void refresh() {
        TPageLink link(4.24, true, false);
        QVERIFY(link.Started());
        auto* timer = link.page.findChild<QTimer*>(QStringLiteral("tmrVIRefresh"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), TfrmLoadSave::kRefreshIntervalMs);
        link.unit.Set("Z1", "1");
        timer->start(0);
        QVERIFY(QTest::qWaitFor([&] { return link.transfers == 2; }, kWaitMs));
        QCOMPARE(link.page.ShownPadlock(), TPadlock::GoldOpen);
        QCOMPARE(link.unit.Lines, (Lines{"Z0", "Z1", "Z0", "Z1"}));

        link.unit.ErrorFor("Z0", 3);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qsizetype sent = link.unit.Lines.size();
            timer->start(0);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return link.unit.Lines.size() > sent && timer->isActive() &&
                           timer->interval() == TfrmLoadSave::kRetryIntervalMs;
                },
                kWaitMs));
        }
        QCOMPARE(link.log, QStringList{"error 3"});

        link.page.LeavePage();
        QVERIFY(!timer->isActive());
        QVERIFY(!link.engine.OnRequestDone);
    }

    void versionNoticeBeforeSaving_data() {
        QTest::addColumn<double>("program");
        QTest::addColumn<bool>("notice");
        QTest::newRow("4.9 against 4.10") << 4.09 << true;
        QTest::newRow("4.10 against 4.10") << 4.10 << false;
    }
    void versionNoticeBeforeSaving() {
        QFETCH(double, program);
        QFETCH(bool, notice);
        TPageLink link(4.23, false, false);
        link.engine.Image().RequiredVersion = 4.10;
        link.page.ProgramVersion = [program] { return program; };
        link.chosenFile = QStringLiteral("/tmp/unit.xtm");
        link.boxes.Push(QMessageBox::Ok);
        link.page.SaveClicked();
        QStringList expected{"file dialog save xtm", "save dialog unit.xtm 4.23"};
        if (notice)
            expected.prepend("box " + TTamoServiceProtokoll::GetVersionNoticeText());
        QCOMPARE(link.log, expected);
    }

    void fileNotFound() {
        QTemporaryDir dir;
        TPageLink link(4.24, false, false);
        QVERIFY(link.Started());
        link.chosenFile = dir.filePath(QStringLiteral("missing.xtm"));
        link.boxes.Push(QMessageBox::Ok);
        link.page.LoadClicked();
        QCOMPARE(link.log, (QStringList{"file dialog open xtm", "box File not found"}));
        QVERIFY(link.page.RefreshPending());

        link.log.clear();
        link.chosenFile = dir.filePath(QStringLiteral("there.XTM"));
        QFile file(link.chosenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        link.page.LoadClicked();
        QCOMPARE(link.log, (QStringList{"file dialog open xtm", "load dialog there.XTM 4.24"}));
    }

    void filtersCarryBothCases() {
        TfrmLoadSave page;
        QCOMPARE(page.OpenFilter(),
                 QStringLiteral("TAMO-Setup V.3 configuration files (*.xtm *.XTM);;TAMO-Setup "
                                "V.2 configuration files (*.tmc *.TMC);;All files (*)"));
        QCOMPARE(page.SaveFilter(),
                 QStringLiteral("TAMO-Setup V.3 configuration files (*.xtm *.XTM);;All files (*)"));
    }
};

QTEST_MAIN(TstFrameLoadSave)
#include "tst_FrameLoadSave.moc"
