#include "FrameDatumUhrzeit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "TamoServiceprotoDefinitions.h"
#include "unitSettingsEdits.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowTranslation.h"

namespace {

// A unit without the clock commands (or without the daylight-saving switch) refuses them with one of
// these; that is no failure, the controls are only disabled.
bool Unsupported(int error) {
    return error == ResultCode::NotSupported || error == ResultCode::InvalidCommand;
}

// The locale's long time format without its time zone: the control unit's clock has none.
QString TimeFormatWithoutZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

}  // namespace

using TStep = TfrmDatumUhrzeit::TStep;
using TCycle = TfrmDatumUhrzeit::TCycle;

TfrmDatumUhrzeit::TfrmDatumUhrzeit(QWidget* parent) : TCyclePage(parent) {
    setObjectName(QStringLiteral("frmDatumUhrzeit"));
    CreateControls();

    tmrPCClock = new QTimer(this);
    tmrPCClock->setObjectName(QStringLiteral("tmrPCClock"));
    tmrPCClock->setInterval(kPCClockIntervalMs);
    connect(tmrPCClock, &QTimer::timeout, this, &TfrmDatumUhrzeit::ShowPCClock);
    ReplaceRefreshTimerForTest(CreateOneShotTimer());

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    UpdateControls();
}

TfrmDatumUhrzeit::~TfrmDatumUhrzeit() {
    if (m_refreshTimer)
        m_refreshTimer->Stop();
}

void TfrmDatumUhrzeit::CreateControls() {
    lblDateTimePC = MakeLabel(this, "lblDateTimePC");
    pbedtPCDate = MakeShownText(this, "pbedtPCDate");
    pbedtPCTime = MakeShownText(this, "pbedtPCTime");
    btbtnDatumUhrzeitPC = MakeButton(this, "btbtnDatumUhrzeitPC");
    lblDateTimeVI = MakeLabel(this, "lblDateTimeVI");
    pbedtVIDate = MakeShownText(this, "pbedtVIDate");
    pbedtVITime = MakeShownText(this, "pbedtVITime");
    lblEnterDateTime = MakeLabel(this, "lblEnterDateTime");
    dtmpckrDatum = new QDateEdit(this);
    dtmpckrDatum->setObjectName(QStringLiteral("dtmpckrDatum"));
    dtmpckrDatum->setCalendarPopup(true);
    dtmpckrZeit = new QTimeEdit(this);
    dtmpckrZeit->setObjectName(QStringLiteral("dtmpckrZeit"));
    btbtnDatumUhrzeitEingabe = MakeButton(this, "btbtnDatumUhrzeitEingabe");
    lblAutoSommerzeit = MakeLabel(this, "lblAutoSommerzeit");
    chkbxAutoSommerzeit = new QCheckBox(this);
    chkbxAutoSommerzeit->setObjectName(QStringLiteral("chkbxAutoSommerzeit"));
    RetranslateComposedTexts();

    // Labels left; the date, the time and the button of each clock in one row.
    auto* grid = new QGridLayout;
    grid->addWidget(lblDateTimePC, 0, 0);
    grid->addWidget(pbedtPCDate, 0, 1);
    grid->addWidget(pbedtPCTime, 0, 2);
    grid->addWidget(btbtnDatumUhrzeitPC, 0, 3);
    grid->addWidget(lblDateTimeVI, 1, 0);
    grid->addWidget(pbedtVIDate, 1, 1);
    grid->addWidget(pbedtVITime, 1, 2);
    grid->setRowMinimumHeight(2, fontMetrics().height());
    grid->addWidget(lblEnterDateTime, 3, 0);
    grid->addWidget(dtmpckrDatum, 3, 1);
    grid->addWidget(dtmpckrZeit, 3, 2);
    grid->addWidget(btbtnDatumUhrzeitEingabe, 3, 3);
    grid->setRowMinimumHeight(4, fontMetrics().height());
    grid->addWidget(lblAutoSommerzeit, 5, 0);
    grid->addWidget(chkbxAutoSommerzeit, 5, 1);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();

    connect(btbtnDatumUhrzeitPC, &QPushButton::clicked, this, &TfrmDatumUhrzeit::TransferFromPC);
    connect(btbtnDatumUhrzeitEingabe, &QPushButton::clicked, this, &TfrmDatumUhrzeit::AcceptInput);
    connect(chkbxAutoSommerzeit, &QCheckBox::clicked, this, &TfrmDatumUhrzeit::DaylightSavingClicked);
}

QString TfrmDatumUhrzeit::Text(const char* key) const {
    return m_translation->Text(QString::fromUtf8(key));
}

// The pickers and the clocks follow the user's date and time formats.
void TfrmDatumUhrzeit::RetranslateComposedTexts() {
    const QLocale locale;
    dtmpckrDatum->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
    dtmpckrZeit->setDisplayFormat(TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString TfrmDatumUhrzeit::DateText(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString TfrmDatumUhrzeit::TimeText(const QTime& time) {
    const QLocale locale;
    return locale.toString(time, TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString TfrmDatumUhrzeit::NothingReadText() const {
    return Text("NothingRead");
}

// ---------------------------------------------------------------------------------------------
// Page operations and timers

void TfrmDatumUhrzeit::ReplaceRefreshTimerForTest(std::unique_ptr<TAnswerTimer> timer) {
    if (m_refreshTimer)
        m_refreshTimer->Stop();
    m_refreshTimer = std::move(timer);
    m_refreshTimer->OnTick = [this] { RefreshTimerFired(); };
}

bool TfrmDatumUhrzeit::RefreshPending() const {
    return m_refreshTimer->IsActive();
}

void TfrmDatumUhrzeit::StartReading() {
    m_leaving = false;
    dtmpckrDatum->setDate(QDate::currentDate());
    dtmpckrZeit->setTime(QTime::currentTime());
    ShowPCClock();
    tmrPCClock->start();
    m_refreshTimer->Stop();
    m_clockCycle = TClockCycle::Read;
    // A read asked for (at last by Retry) reports its failures again.
    m_refreshFailureReported = false;
    TCyclePage::StartReading();
}

void TfrmDatumUhrzeit::WriteChanges() {
    if (!Protocol())
        return;
    m_refreshTimer->Stop();
    m_clockCycle = TClockCycle::Write;
    TCyclePage::WriteChanges();
    // Refused before anything was sent: the clock display goes on all the same.
    if (Idle())
        ArmRefresh();
}

void TfrmDatumUhrzeit::LeavePage() {
    m_leaving = true;
    tmrPCClock->stop();
    m_refreshTimer->Stop();
    TCyclePage::LeavePage();
}

void TfrmDatumUhrzeit::ArmRefresh() {
    if (!m_leaving && Protocol())
        m_refreshTimer->Start(kRefreshIntervalMs);
}

void TfrmDatumUhrzeit::RefreshTimerFired() {
    if (m_leaving || !Protocol() || !Idle())
        return;
    m_clockCycle = TClockCycle::Refresh;
    TCyclePage::StartReading();
}

void TfrmDatumUhrzeit::AcceptInput() {
    // The time picker carries a date of its own; only its time of day counts.
    StartSetClock(QDateTime(dtmpckrDatum->date(), dtmpckrZeit->time()));
}

void TfrmDatumUhrzeit::TransferFromPC() {
    StartSetClock(QDateTime::currentDateTime());
}

// The clock is set at once, whatever the page's state in the main window; a refresh under way gives
// way to it as soon as its answer is in.
void TfrmDatumUhrzeit::StartSetClock(const QDateTime& value) {
    if (m_leaving || !Protocol() || !btbtnDatumUhrzeitPC->isEnabled())
        return;
    m_dateTimeToWrite = value;
    m_refreshTimer->Stop();
    m_clockCycle = TClockCycle::SetClock;
    TCyclePage::WriteChanges();
    if (Idle())
        ArmRefresh();
}

void TfrmDatumUhrzeit::DaylightSavingClicked() {
    // Clicking it back reports nothing: the page stays modified until Accept or Discard.
    if (chkbxAutoSommerzeit->isChecked() != m_unitDaylightSaving)
        ReportValueChanged();
}

void TfrmDatumUhrzeit::ShowPCClock() {
    const QDateTime now = QDateTime::currentDateTime();
    pbedtPCDate->setText(DateText(now.date()));
    pbedtPCTime->setText(TimeText(now.time()));
}

void TfrmDatumUhrzeit::ShowUnitClock() {
    const QDateTime clock = Protocol()->ControlUnitDateTime();
    pbedtVIDate->setText(DateText(clock.date()));
    pbedtVITime->setText(TimeText(clock.time()));
}

void TfrmDatumUhrzeit::ShowNoUnitClock() {
    pbedtVIDate->clear();
    pbedtVITime->setText(TimeText(QTime(0, 0)));
}

// The clock buttons wait while a read or a write runs: a clock set started then would take the place
// of the rest of that cycle (the daylight-saving switch read or written). The refresh gives way.
void TfrmDatumUhrzeit::UpdateControls() {
    const bool busy = !Idle() && !IsQuietCycle();
    const bool ready = !busy && ValuesValid() && Protocol();
    for (QWidget* control : std::initializer_list<QWidget*>{lblDateTimeVI, pbedtVIDate, pbedtVITime,
                                                            lblEnterDateTime, dtmpckrDatum, dtmpckrZeit})
        control->setEnabled(m_clockAvailable);
    btbtnDatumUhrzeitPC->setEnabled(m_clockAvailable && ready);
    btbtnDatumUhrzeitEingabe->setEnabled(m_clockAvailable && ready);
    lblAutoSommerzeit->setEnabled(m_daylightAvailable);
    chkbxAutoSommerzeit->setEnabled(m_daylightAvailable && ready);
}

// ---------------------------------------------------------------------------------------------
// The cycles

TStep TfrmDatumUhrzeit::FirstStep(TCycle) {
    switch (m_clockCycle) {
        case TClockCycle::Read:
            return TStep::ReadDateTime;
        case TClockCycle::Refresh:
            return TStep::RefreshDateTime;
        case TClockCycle::SetClock:
            return m_clockAvailable ? TStep::WriteDateTime : TStep::End;
        case TClockCycle::Write:
            return m_daylightAvailable ? TStep::WriteDaylightSaving : TStep::End;
    }
    return TStep::End;
}

void TfrmDatumUhrzeit::Request(TStep step) {
    TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadDateTime:
        case TStep::RefreshDateTime:
            return p.ReadDateTime();
        case TStep::ReadDaylightSaving:
            return p.ReadDaylightSavingFlag();
        case TStep::WriteDateTime:
            return p.WriteDateTime(m_dateTimeToWrite);
        case TStep::WriteDaylightSaving:
            return p.WriteDaylightSavingFlag(chkbxAutoSommerzeit->isChecked() ? 1 : 0);
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            break;
    }
    throw Exception(QStringLiteral("Implementation Error (Request)."));
}

TStep TfrmDatumUhrzeit::TakeAnswer(TStep step) {
    const TTamoServiceProtokoll& p = *Protocol();
    switch (step) {
        case TStep::ReadDateTime:
        case TStep::RefreshDateTime:
        case TStep::WriteDateTime:
            m_clockAvailable = true;
            // The write's read-back shows the clock as set.
            ShowUnitClock();
            if (step == TStep::RefreshDateTime)
                m_refreshFailureReported = false;
            return step == TStep::ReadDateTime ? TStep::ReadDaylightSaving : TStep::End;
        case TStep::ReadDaylightSaving:
        case TStep::WriteDaylightSaving:
            m_daylightAvailable = true;
            m_unitDaylightSaving = p.DaylightSavingFlag() != 0;
            chkbxAutoSommerzeit->setChecked(m_unitDaylightSaving);
            return TStep::End;
        case TStep::Idle:
        case TStep::Restart:
        case TStep::End:
            break;
    }
    return TStep::End;
}

std::optional<TStep> TfrmDatumUhrzeit::TakeRefusal(TStep step, int error) {
    const bool unsupported = Unsupported(error);
    if (unsupported && (step == TStep::ReadDateTime || step == TStep::RefreshDateTime)) {
        m_clockAvailable = false;
        ShowNoUnitClock();
        return step == TStep::ReadDateTime ? TStep::ReadDaylightSaving : TStep::End;
    }
    if (unsupported && step == TStep::ReadDaylightSaving) {
        m_daylightAvailable = false;
        m_unitDaylightSaving = false;
        chkbxAutoSommerzeit->setChecked(false);
        return TStep::End;
    }
    // Reported by the host; a refresh failing right after it is the same fault.
    if (!IsQuietCycle())
        m_refreshFailureReported = true;
    return std::nullopt;
}

void TfrmDatumUhrzeit::CycleStateChanged() {
    UpdateControls();
    // After every cycle, also a failed one, the clock display goes on.
    if (Idle())
        ArmRefresh();
}

void TfrmDatumUhrzeit::QuietCycleFailed(int error) {
    // A unit that keeps failing is reported once, not every refresh.
    if (m_refreshFailureReported)
        return;
    m_refreshFailureReported = true;
    ReportProtocolError(error);
}
