/*
 * A dialog that searches the control unit for probe terminals, with one tab and one 16-row grid
 * per probe kind. The search runs as a state machine. m_step names the request being awaited, a
 * retrigger timer carries one delayed action (resend, restart, programming or close), and a
 * single-shot poll timer spaces the scan-state reads. Busy combines these with pending failure
 * reports to lock Start, Accept and the tabs while work is under way. RunModal borrows the
 * protocol object only for the exec call. A close while an answer is awaited is deferred, unless a
 * Close retrigger has set m_mayClose.
 */
#include "FormSucheMesswertgeber.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "unitFailureReport.h"
#include "unitPageHost.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

// Object names for a kind's tab page and grid.
struct TKindEntry {
    const char* Tab;
    const char* Grid;
    // The key of the kind's name in the tab caption.
    const char* Caption;
};

// By probe kind 0..8.
constexpr TKindEntry kKinds[kProbeKindCount] = {
    {"tbshtTamoStick", "strngrdTabTamoStick", "TAMO-Stick"},
    {"tbshtInterstitial", "strngrdTabInterstitial", "TAMO-Stick Interstitial"},
    {"tbshtManhole", "strngrdTabManhole", "TAMO-Stick Sump Manhole"},
    {"tbshtDispenser", "strngrdTabDispenser", "TAMO-Stick Sump Dispenser"},
    {"tbshtLomsProductPipe", "strngrdTabLomsProductPipe", "LOMS Produktleitung"},
    {"tbshtLomsTank", "strngrdTabLomsTank", "LOMS Tank"},
    {"tbshtTamoSludge", "strngrdTabTamoSludge", "TAMO-Sludge"},
    {"tbshtDrkPressure", "strngrdTabDrkPressure", "DRK-Pressure"},
    {"tbshtTamoTemp", "strngrdTabTamoTemp", "TAMO-Stick Temp"},
};

// A lower bound on the grid width; FitGridToHeaders only ever widens it.
constexpr int kGridMinimumWidth = 520;
// Extra pixels per row above the font height, added once more below the last row.
constexpr int kRowPadding = 6;

}  // namespace

TfrmSucheMesswertgeber::TfrmSucheMesswertgeber(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmSucheMesswertgeber"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The controls must exist before Apply, because Apply calls RetranslateComposedTexts, which
    // sets the tab captions and the grid widths.
    CreateControls();

    tmrRetriggerStateMachine = CreateRetriggerTimer(this, [this] { RetriggerFired(); });
    tmrPoll = new QTimer(this);
    tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
    // Single-shot, so each wait between two scan-state reads has to be started again.
    tmrPoll->setSingleShot(true);
    tmrPoll->setInterval(kPollIntervalMs);
    connect(tmrPoll, &QTimer::timeout, this, &TfrmSucheMesswertgeber::PollTimerFired);
    m_failures = new TFailureReport(this, [this](const TFailure& failure) { ShowFailure(failure); });

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Each grid gets its terminal numbers and a found count of 0, and its caption is redrawn with
    // that count.
    for (int kind = 0; kind < kProbeKindCount; ++kind) ResetGrid(kind);
}

TfrmSucheMesswertgeber::~TfrmSucheMesswertgeber() {
    DetachHandlers();
}

void TfrmSucheMesswertgeber::CreateControls() {
    pgctrlProbeTypes = new QTabWidget(this);
    pgctrlProbeTypes->setObjectName(QStringLiteral("pgctrlProbeTypes"));
    for (int kind = 0; kind < kProbeKindCount; ++kind) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(kKinds[kind].Tab));
        auto* grid = new QTableWidget(kTerminalCount, kColumns, page);
        grid->setObjectName(QLatin1String(kKinds[kind].Grid));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->verticalHeader()->setVisible(false);
        grid->setMinimumWidth(kGridMinimumWidth);
        // All 16 terminals at once, without scrolling.
        const int rowHeight = grid->fontMetrics().height() + kRowPadding;
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        // The header height plus 16 rows, both frames and one padding. A 13 px font gives 19 px
        // rows, or 304 px for the rows alone.
        grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() + kTerminalCount * rowHeight +
                               2 * grid->frameWidth() + kRowPadding);
        QHeaderView* header = grid->horizontalHeader();
        // The terminal numbers as wide as their header needs in the language shown; the values share
        // the rest.
        header->setSectionResizeMode(QHeaderView::Stretch);
        header->setSectionResizeMode(ColTerminal, QHeaderView::ResizeToContents);
        // Floats only on the TAMO-Stick grid.
        grid->setColumnHidden(ColFloats, kind != ProbeTamoStick);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid);
        pgctrlProbeTypes->addTab(page, QString());
        // m_grids is indexed by kind, which matches the tab index that TabChanged takes as the
        // kind.
        m_grids[size_t(kind)] = grid;
    }
    // Connected after every tab exists, so the currentChanged that adding the first tab emits
    // cannot reach UpdateButtons before the buttons are created.
    connect(pgctrlProbeTypes, &QTabWidget::currentChanged, this, &TfrmSucheMesswertgeber::TabChanged);

    stctxtStatus = new QLabel(this);
    stctxtStatus->setObjectName(QStringLiteral("stctxtStatus"));
    const TPageHostButtons buttons = CreatePageHostButtons(this);
    btnI18N = buttons.I18N;
    btnUebernehmen = buttons.Accept;
    btnEnde = buttons.Close;
    // The search has no Discard.
    buttons.Discard->hide();
    btnStart = new QPushButton(this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    // Not auto-default, so pressing Enter does not start a search.
    btnStart->setAutoDefault(false);
    connect(btnStart, &QPushButton::clicked, this, &TfrmSucheMesswertgeber::StartSearch);
    connect(btnUebernehmen, &QPushButton::clicked, this, &TfrmSucheMesswertgeber::StartProgramming);
    // Close goes through closeEvent, as Escape does through reject, so the outstanding-request
    // rule covers every way out.
    connect(btnEnde, &QPushButton::clicked, this, &TfrmSucheMesswertgeber::close);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(btnI18N);
    buttonRow->addWidget(stctxtStatus, 1);
    buttonRow->addWidget(btnStart);
    buttonRow->addWidget(btnUebernehmen);
    buttonRow->addWidget(btnEnde);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlProbeTypes, 1);
    layout->addLayout(buttonRow);
}

QString TfrmSucheMesswertgeber::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

void TfrmSucheMesswertgeber::RetranslateComposedTexts() {
    setWindowTitle(Text("WindowCaption"));
    for (int kind = 0; kind < kProbeKindCount; ++kind) {
        UpdateTabCaption(kind);
        // Header texts change with the language, so each grid's minimum width is computed again.
        FitGridToHeaders(m_grids.at(size_t(kind)));
    }
}

// The value columns share the width equally: the grid is as wide as the widest header needs.
void TfrmSucheMesswertgeber::FitGridToHeaders(QTableWidget* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    int widest = 0;
    int shared = 0;
    // Hidden columns, such as the floats outside the TAMO-Stick tab, count neither toward the
    // widest size nor toward the number of shared columns.
    for (int column = ColSerialNo; column < kColumns; ++column) {
        if (grid->isColumnHidden(column))
            continue;
        widest = std::max(widest, header->sectionSizeHint(column));
        ++shared;
    }
    // Take a terminal header of 40, three visible value columns whose widest hint is 90, frames of
    // 1 and a 15 px scroll bar: 40+270+2+15 = 327, so the 520 floor applies.
    const int needed = header->sectionSizeHint(ColTerminal) + shared * widest + 2 * grid->frameWidth() +
                       grid->verticalScrollBar()->sizeHint().width();
    grid->setMinimumWidth(std::max(kGridMinimumWidth, needed));
}

void TfrmSucheMesswertgeber::UpdateTabCaption(int kind) {
    // The translated kind name followed by the count found, for example "TAMO-Stick [3]".
    pgctrlProbeTypes->setTabText(kind, Text(kKinds[kind].Caption) + QStringLiteral(" [") +
                                           QString::number(m_found.at(size_t(kind))) + QLatin1Char(']'));
}

// Empty, numbered 1..16, nothing found.
void TfrmSucheMesswertgeber::ResetGrid(int kind) {
    QTableWidget* grid = m_grids.at(size_t(kind));
    // clearContents deletes only the items and keeps the rows and headers, so the terminal numbers
    // must be created again.
    grid->clearContents();
    for (int row = 0; row < kTerminalCount; ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, ColTerminal, number);
    }
    m_found[size_t(kind)] = 0;
    UpdateTabCaption(kind);
}

void TfrmSucheMesswertgeber::ShowStatus(const char* key) {
    // A null key empties the status line.
    stctxtStatus->setText(key ? Text(key) : QString());
}

bool TfrmSucheMesswertgeber::KindOffered(int kind, double firmwareVersion, bool newProtocol) {
    // The TAMO-Stick kind is offered with either protocol. The sump kinds need the new protocol,
    // and the later kinds also need their own firmware gate. A kind outside the switch is never
    // offered.
    switch (kind) {
        case ProbeTamoStick:
            return true;
        case ProbeInterstitial:
        case ProbeManholeSump:
        case ProbeDispenserSump:
            return newProtocol;
        case ProbeLomsPipe:
        case ProbeLomsTank:
            return newProtocol && FirmwareAtLeast(firmwareVersion, FirmwareGate::Loms);
        case ProbeSludge:
            return newProtocol && FirmwareAtLeast(firmwareVersion, FirmwareGate::Sludge);
        case ProbePressure:
            return newProtocol && FirmwareAtLeast(firmwareVersion, FirmwareGate::Pressure);
        case ProbeStickTemp:
            return newProtocol && FirmwareAtLeast(firmwareVersion, FirmwareGate::MultiPoint);
        default:
            return false;
    }
}

QList<int> TfrmSucheMesswertgeber::ScanTypesFor(int kind) {
    // The TAMO-Stick kind is scanned with types 1 to 4 and every other kind with 1 to 3.
    return kind == ProbeTamoStick ? QList<int>{1, 2, 3, 4} : QList<int>{1, 2, 3};
}

void TfrmSucheMesswertgeber::TabChanged(int index) {
    // The tab index is the kind, so an index outside the grids is thrown as an implementation
    // error.
    if (index < 0 || index >= kProbeKindCount)
        throw Exception(QStringLiteral("Implementation Error in pgctrlProbeTypesChange"));
    m_kind = index;
    UpdateButtons();
}

bool TfrmSucheMesswertgeber::RequestOutstanding() const {
    // PollWait is a timer wait and not a request, so closeEvent closes at once during it.
    return m_step != TSearchStep::Idle && m_step != TSearchStep::PollWait;
}

bool TfrmSucheMesswertgeber::Busy() const {
    // Busy also counts the poll wait, a scheduled retrigger and a failure report still pending.
    return m_step != TSearchStep::Idle || m_retrigger != TRetrigger::None || m_failures->Pending();
}

void TfrmSucheMesswertgeber::UpdateButtons() {
    // Start and the tabs need an idle dialog, a protocol object and a search not given up. Accept
    // also needs at least one terminal found on the current tab. Close stays enabled so that a
    // close can always be requested.
    const bool ready = !Busy() && !m_givenUp && m_protocol;
    btnStart->setEnabled(ready);
    btnUebernehmen->setEnabled(ready && m_found.at(size_t(m_kind)) >= 1);
    pgctrlProbeTypes->setEnabled(ready);
    btnEnde->setEnabled(true);
}

void TfrmSucheMesswertgeber::Retrigger(TRetrigger action, int intervalMs) {
    m_retrigger = action;
    // Only one action is scheduled at a time: a new call replaces the pending one and restarts the
    // timer.
    tmrRetriggerStateMachine->start(intervalMs);
    UpdateButtons();
}

void TfrmSucheMesswertgeber::RetriggerFired() {
    const TRetrigger action = m_retrigger;
    // The action is cleared before it runs, so an action that schedules another retrigger keeps
    // it, and Busy no longer counts this one.
    m_retrigger = TRetrigger::None;
    switch (action) {
        case TRetrigger::ReadProtocolType:
            Send(TSearchStep::ReadProtocolType);
            break;
        case TRetrigger::RestartSearch:
            StartSearch();
            break;
        case TRetrigger::RestartProgramming:
            ProgramFromTerminal1();
            break;
        case TRetrigger::Close:
            // m_mayClose lets closeEvent through even while a request is outstanding.
            m_mayClose = true;
            close();
            break;
        case TRetrigger::None:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TfrmSucheMesswertgeber::SetProtocol(TTamoServiceProtokoll* protocol) {
    // Setting the same object again leaves a running search alone.
    if (protocol == m_protocol)
        return;
    // Switching objects abandons whatever was awaited: the timers stop and the step returns to
    // Idle, so nothing scheduled continues the old search.
    DetachHandlers();
    tmrPoll->stop();
    tmrRetriggerStateMachine->stop();
    m_retrigger = TRetrigger::None;
    m_step = TSearchStep::Idle;
    m_protocol = protocol;
}

void TfrmSucheMesswertgeber::RunModal(TTamoServiceProtokoll* protocol, double firmwareVersion) {
    SetProtocol(protocol);
    SetFirmwareVersion(firmwareVersion);
    exec();
    // Clearing the protocol after exec also stops the timers and resets the step.
    SetProtocol(nullptr);
}

void TfrmSucheMesswertgeber::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored,
    // and must not restart the opening sequence.
    if (!event->spontaneous())
        StartOpening();
}

// While a request is outstanding the window stays and closes when its answer arrives; otherwise, also
// during the wait between two scan-state reads, it closes at once.
void TfrmSucheMesswertgeber::closeEvent(QCloseEvent* event) {
    if (RequestOutstanding() && !m_mayClose) {
        // The request is only remembered here; the dialog stays open.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    tmrPoll->stop();
    tmrRetriggerStateMachine->stop();
    m_retrigger = TRetrigger::None;
    // Pending failure reports are dropped so Busy starts false at the next showing.
    m_failures->Clear();
    m_step = TSearchStep::Idle;
    DetachHandlers();
    event->accept();
    // done(Rejected) ends the exec call, so RunModal continues.
    QDialog::done(QDialog::Rejected);
}

void TfrmSucheMesswertgeber::reject() {
    // Escape takes the closeEvent path instead of QDialog's direct rejection, so an outstanding
    // request defers it as well.
    close();
}
