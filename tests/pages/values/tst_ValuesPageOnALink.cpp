// The main window with the current values page over a real serial link (a pseudo-terminal) to a
// scripted unit that fails in named ways. What counts is what a technician sees: how many messages,
// and whether polling goes on.
#include <QEventLoop>
#include <QtTest>

#include "FormTamoSetup.h"
#include "FrameAktuelleMesswerte.h"
#include "FrameTanknummer.h"
#include "UnitOnAPty.h"
#include "ValueAnswers.h"
#include "unitMessageDialogs.h"

namespace {

constexpr int kTank = 1;
constexpr int kTimeOutMs = 150;
// How long the user takes to read a message: longer than the engine's three tries of a request,
// so a request left outstanding beneath the box would time out meanwhile.
constexpr int kReadingTimeMs = 3 * kTimeOutMs + 200;

struct TLinkFixture : TUnitOnAPty {
    TLinkFixture() {
        unit.Fallback = [](const QByteArray& line) -> QByteArray {
            static const QMap<QByteArray, QByteArray> answers = DefaultAnswers();
            const QByteArray value = answers.value(ValueMnemonic(line, kTank));
            if (value.isEmpty())
                return {};
            return value.startsWith("ERROR") ? value : line + '=' + value;
        };
        Open(kTimeOutMs);

        page = new TfrmAktuelleMesswerte;
        window.RegisterPage(TfrmTamoSetup::PageAktuelleMesswerte, page, new TfrmTanknummer);
        window.SetProtocol(&engine);
        window.SetFirmwareVersion(4.26);
        QObject::connect(&window, &QDialog::finished, [this] { ++closed; });
        SetMessageBoxHook([this](QMessageBox& box) -> std::optional<QMessageBox::StandardButton> {
            boxes << box.text();
            linesAtBox = unit.Lines.size();
            // The box is modal: the event loop runs while the user reads it.
            QEventLoop reading;
            QTimer::singleShot(kReadingTimeMs, &reading, &QEventLoop::quit);
            reading.exec();
            return answer ? answer() : QMessageBox::Ok;
        });
    }
    ~TLinkFixture() {
        SetMessageBoxHook({});
        window.SetProtocol(nullptr);
    }

    // Every cycle starts with the access status ("Z1").
    int Cycles() const { return int(unit.Lines.count("Z1")); }

    TfrmTamoSetup window;
    TfrmAktuelleMesswerte* page = nullptr;
    QStringList boxes;
    qsizetype linesAtBox = -1;
    int closed = 0;
    std::function<QMessageBox::StandardButton()> answer;
};

}  // namespace

class TstValuesPageOnALink : public QObject {
    Q_OBJECT
private slots:
    void failuresDuringPolling_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pollingGoesOn");
        const QString timeOut = "The connection to the TAMO-Command unit was interrupted.";
        QTest::newRow("unit stops answering, Retry") << "silent" << timeOut << true;
        QTest::newRow("ERROR 3 once") << "error3"
                                      << "Error no. 3 (Invalid parameter) at command VR" << true;
        QTest::newRow("unit killed mid-cycle, Cancel") << "killed" << timeOut << false;
    }
    void failuresDuringPolling() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(bool, pollingGoesOn);
        TLinkFixture f;
        QVERIFY(f.opened);
        f.window.show();
        QTRY_VERIFY(f.Cycles() >= 2);

        if (fault == "silent") {
            f.answer = [&f] {
                f.unit.Silent = false;  // the unit is back when the user answers
                return QMessageBox::Retry;
            };
            f.unit.SilentFromNow();
        } else if (fault == "error3") {
            // The engine asks three times before it gives up.
            f.unit.ErrorFor("VR", 3, TTermCharProtokoll::kDefaultTries);
        } else {
            f.answer = [] { return QMessageBox::Cancel; };
            f.peer.CloseMaster();
        }

        QTRY_COMPARE_WITH_TIMEOUT(f.boxes.size(), 1, 5000);
        QCOMPARE(f.boxes.first(), message);
        if (pollingGoesOn) {
            // Two more whole cycles after the message, and no second message meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(f.unit.Lines.mid(f.linesAtBox).count("Z1") >= 2, 5000);
            QCOMPARE(f.boxes.size(), 1);
            QCOMPARE(f.closed, 0);
        } else {
            QTRY_COMPARE(f.closed, 1);
            QVERIFY(!f.window.isVisible());
            // Nothing is left that could show another message: no request, no polling, no report.
            QVERIFY(f.engine.IsIdle());
            QVERIFY(!f.page->RefreshPending());
            QVERIFY(!f.window.FailurePending());
            QCOMPARE(f.boxes.size(), 1);
        }
    }
};

QTEST_MAIN(TstValuesPageOnALink)
#include "tst_ValuesPageOnALink.moc"
