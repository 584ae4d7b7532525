/*
 * Builds and keeps up the live-values page for one probe terminal: a status group above a stack of
 * three value areas, of which the terminal kind picks one. Area A holds level, volume and alarm
 * rows with two density meters, area B holds LOMS pressures and indicators, and area C holds a
 * multi-point temperature table. Every widget is built once in the constructor, and each later
 * change only relabels, enables, blanks or selects widgets. A change of tank or terminal kind
 * marks a running cycle for restart, blanks every value and reapplies the kind layout. A change of
 * language recomputes widths, labels, headers and alarm texts, then shows the last status and data
 * age again.
 */
#include "FrameAktuelleMesswerte.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "FrameDichteDisplay.h"
#include "TamoDomain.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitValueWidgets.h"
#include "unitWindowTranslation.h"

namespace {

// The product level shows kLevelDecimalsOld decimals when the firmware is below the
// FineProductLevel gate and kLevelDecimals otherwise; SetFirmwareVersion makes that choice.
constexpr int kLevelDecimalsOld = 1;
constexpr int kLevelDecimals = 2;
constexpr int kWaterLevelDecimals = 1;
constexpr int kTemperatureDecimals = 1;

// The temperature table's columns are sensor number, position and temperature, at the header's
// kGridNumberColumn, kGridPositionColumn and kGridTemperatureColumn (0, 1, 2).
constexpr int kGridColumns = 3;
// The status codes from 0 up that have a text of their own (99 has one too).
constexpr int kLastStatusWithText = 13;

// The largest values the fields make room for: a level of tens of metres, volumes of the eight digits
// the control unit sends, temperatures and pressures with their signs.
constexpr double kLargestLevel = 99999.99;
constexpr double kLargestTemperature = 999.9;
constexpr double kLargestVolume = 99999999;
constexpr double kLargestPressure = 99999;
constexpr double kLargestStatusCode = 999;
constexpr double kLargestTightness = 10;
constexpr double kLargestSensorCount = 99;
// The widest data age: "more than" 11 days.
const QString kWidestDataAge = QStringLiteral(">11d - 23:59:59");

// Creates a label owned by parent and gives it its object name; no text is set here, and the kind
// labels or translation fill it in later.
QLabel* MakeLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Decimals default to 0, which the integer fields and the text-only alarm and status fields use.
TValueField* MakeField(QWidget* parent, const QString& name, int decimals = 0) {
    auto* field = new TValueField(parent);
    field->setObjectName(name);
    field->SetDecimals(decimals);
    return field;
}

// The value area: a scroll box whose content takes its natural size.
QScrollArea* MakeArea(QWidget* parent, const char* name, QWidget* content) {
    // Created as a TValueArea but returned as a QScrollArea; widgetResizable lets the content
    // track the viewport instead of keeping a fixed size.
    auto* area = new TValueArea(parent);
    area->setObjectName(QLatin1String(name));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->SetContent(content);
    return area;
}

// With ItemIsEnabled as the only flag, a cell can be neither selected nor edited; the right
// alignment lines numbers up under one another.
QTableWidgetItem* GridItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Greys out all three parts together, so a row whose value the current kind lacks reads as
// unavailable rather than as an empty value.
void TfrmAktuelleMesswerte::TValueRow::SetEnabled(bool on) const {
    Label->setEnabled(on);
    Field->setEnabled(on);
    Unit->setEnabled(on);
}

// The order of construction matters: the translation callback reaches widgets in all three areas,
// so every area must exist before m_translation is created and applied.
TfrmAktuelleMesswerte::TfrmAktuelleMesswerte(QWidget* parent) : TSetupPage(parent) {
    setObjectName(QStringLiteral("frmAktuelleMesswerte"));
    BuildStatusGroup();
    // Only one value area is shown at a time, always in the same place; the page asks for the room
    // of the largest, so it keeps one size whatever the terminal kind.
    stkValueAreas = new QStackedWidget(this);
    // The areas are added in the order A, B, C; ApplyKindLayout selects one by its widget pointer,
    // not by its index.
    stkValueAreas->setObjectName(QStringLiteral("stkValueAreas"));
    scrlbxScrollingValues = BuildScrollingValues();
    scrlbxLomsValues = BuildLomsValues();
    scrlbxTamoTemp = BuildTempValues();
    for (QScrollArea* area : {scrlbxScrollingValues, scrlbxLomsValues, scrlbxTamoTemp})
        stkValueAreas->addWidget(area);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpbxStatus);
    layout->addWidget(stkValueAreas, 1);

    // The timer supplies the rest between two read cycles; it is started and handled by the
    // read-cycle code through RefreshTimerFired.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    // As a single-shot timer it fires once per start, so every rest needs its own start.
    tmrRefresh->setSingleShot(true);
    tmrRefresh->setInterval(kRefreshIntervalMs);
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmAktuelleMesswerte::RefreshTimerFired);

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // This sets the level decimals for the default version of 1.0 before any real firmware version
    // is known.
    SetFirmwareVersion(m_firmwareVersion);
    // With the default kind ProbeTamoStick, this shows area A with the water, temperature, volume
    // and both alarm rows enabled.
    ApplyKindLayout();
}

// Detaches the protocol handlers before the members go; the child widgets are deleted afterwards
// through their QObject parents.
TfrmAktuelleMesswerte::~TfrmAktuelleMesswerte() {
    DetachHandlers();
}

void TfrmAktuelleMesswerte::BuildStatusGroup() {
    grpbxStatus = new QGroupBox(this);
    grpbxStatus->setObjectName(QStringLiteral("grpbxStatus"));
    pbnedtStatusCode = MakeField(grpbxStatus, QStringLiteral("pbnedtStatusCode"));
    pbnedtStatusCode->SetRoomForNumber(kLargestStatusCode);
    pbnedtStatusCode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pbedtStatusText = MakeField(grpbxStatus, QStringLiteral("pbedtStatusText"));
    pbedtStatusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblBattery = MakeLabel(grpbxStatus, QStringLiteral("lblBattery"));
    barBattery = new TSegmentBar(grpbxStatus);
    barBattery->setObjectName(QStringLiteral("barBattery"));
    lblFieldStrength = MakeLabel(grpbxStatus, QStringLiteral("lblFieldStrength"));
    barFieldStrength = new TSegmentBar(grpbxStatus);
    barFieldStrength->setObjectName(QStringLiteral("barFieldStrength"));

    // The status code sits in column 0 and the text spans columns 1 to 5; the battery caption
    // spans columns 0 and 1, so it ends where the bars begin.
    auto* grid = new QGridLayout(grpbxStatus);
    grid->addWidget(pbnedtStatusCode, 0, 0);
    grid->addWidget(pbedtStatusText, 0, 1, 1, 5);
    grid->addWidget(lblBattery, 1, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(barBattery, 1, 2);
    grid->addWidget(lblFieldStrength, 1, 3, Qt::AlignRight);
    grid->addWidget(barFieldStrength, 1, 4);
    // Stretch goes only to columns 1 and 5, so spare width widens the status text and the right
    // margin while the bars keep their natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
}

// The suffix keeps the object names unique across the three areas: empty for A, "Loms" for B and
// "Temp" for C, matching m_dataAge indexes 0, 1 and 2.
void TfrmAktuelleMesswerte::BuildDataAgeRow(TDataAgeRow& age, const QString& suffix, QWidget* owner,
                                            QGridLayout* grid, int row) {
    age.Caption1 = MakeLabel(owner, QStringLiteral("lblDataAge1") + suffix);
    age.Caption2 = MakeLabel(owner, QStringLiteral("lblDataAge2") + suffix);
    age.Field = MakeField(owner, QStringLiteral("pbedtDataAge") + suffix);
    age.Unit = MakeLabel(owner, QStringLiteral("lblDataAgeUnit") + suffix);
    // The caption takes two right-aligned lines with no spacing between them, so it stays narrow
    // next to the field.
    auto* captions = new QVBoxLayout;
    captions->setSpacing(0);
    captions->addWidget(age.Caption1, 0, Qt::AlignRight);
    captions->addWidget(age.Caption2, 0, Qt::AlignRight);
    grid->addLayout(captions, row, 0);
    grid->addWidget(age.Field, row, 1);
    grid->addWidget(age.Unit, row, 2);
}

QScrollArea* TfrmAktuelleMesswerte::BuildScrollingValues() {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    int row = 0;
    BuildDataAgeRow(m_dataAge[0], QString(), content, grid, row++);

    // For a text row (IsText), the field gets the pbedt prefix and no room for a number, and its
    // Decimals and Largest entries go unused.
    struct TRowEntry {
        TValueRow* Row;
        const char* Name;
        bool IsText;
        int Decimals;
        double Largest;
    };
    // The table order is the grid row order, starting below the data age row (row 0), so the
    // product level lands in row 1 and the water alarm in row 8.
    const TRowEntry rows[] = {
        {&m_productLevel, "ProductLevel", false, kLevelDecimals, kLargestLevel},
        {&m_waterLevel, "WaterLevel", false, kWaterLevelDecimals, kLargestLevel},
        {&m_productTemp, "ProductTemp", false, kTemperatureDecimals, kLargestTemperature},
        {&m_realVolume, "RealVolume", false, 0, kLargestVolume},
        {&m_compVolume, "CompVolume", false, 0, kLargestVolume},
        {&m_freeVolume, "FreeVolume", false, 0, kLargestVolume},
        {&m_productAlarm, "ProductAlarm", true, 0, 0},
        {&m_waterAlarm, "WaterAlarm", true, 0, 0},
    };
    for (const TRowEntry& entry : rows) {
        const QString name = QLatin1String(entry.Name);
        entry.Row->Label = MakeLabel(content, QStringLiteral("lbl") + name);
        entry.Row->Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString prefix = entry.IsText ? QStringLiteral("pbedt") : QStringLiteral("pbnedt");
        entry.Row->Field = MakeField(content, prefix + name, entry.Decimals);
        // SetRoomForNumber must come after MakeField, which has already set the decimals the room
        // depends on.
        if (!entry.IsText)
            entry.Row->Field->SetRoomForNumber(entry.Largest);
        entry.Row->Unit = MakeLabel(content, QStringLiteral("lbl") + name + QStringLiteral("Unit"));
        grid->addWidget(entry.Row->Label, row, 0);
        grid->addWidget(entry.Row->Field, row, 1);
        grid->addWidget(entry.Row->Unit, row, 2);
        ++row;
    }
    // The stretch row below the last value row keeps the rows packed at the top when the area is
    // taller than its content.
    grid->setRowStretch(row, 1);

    // The two density meters beside the values rather than below them: a terminal's values then fit
    // a laptop screen's height in every language.
    frmProductDensity = new TfrmDichteDisplay(content);
    frmProductDensity->setObjectName(QStringLiteral("frmProductDensity"));
    frmSumpDensity = new TfrmDichteDisplay(content);
    frmSumpDensity->setObjectName(QStringLiteral("frmSumpDensity"));
    auto* densities = new QVBoxLayout;
    densities->addWidget(frmProductDensity);
    densities->addWidget(frmSumpDensity);
    densities->addStretch();
    // The density column spans every row from 0 through the stretch row; column 3 stays empty as a
    // gap two average characters wide, and column 5 takes the spare width.
    grid->addLayout(densities, 0, 4, row + 1, 1);
    grid->setColumnMinimumWidth(3, content->fontMetrics().averageCharWidth() * 2);
    grid->setColumnStretch(5, 1);
    return MakeArea(this, "scrlbxScrollingValues", content);
}

// Builds area B: the data age, three LOMS value rows, then the alarm and condition indicator
// groups, each on its own grid row.
QScrollArea* TfrmAktuelleMesswerte::BuildLomsValues() {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    int row = 0;
    BuildDataAgeRow(m_dataAge[1], QStringLiteral("Loms"), content, grid, row++);

    // The lambda shares row with the enclosing function and advances it; the field pointer is
    // written through the reference, and the unit label is created only when unit is non-null.
    const auto addValue = [&](const char* name, TValueField*& field, QLabel** unit) {
        auto* label = MakeLabel(content, QStringLiteral("lbl") + QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field = MakeField(content, QStringLiteral("pbnedt") + QLatin1String(name));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (unit) {
            *unit = MakeLabel(content, QStringLiteral("lbl") + QLatin1String(name) + QStringLiteral("Unit"));
            grid->addWidget(*unit, row, 2);
        }
        ++row;
    };
    addValue("CurrentPressure", pbnedtCurrentPressure, &lblCurrentPressureUnit);
    addValue("AlarmPressure", pbnedtAlarmPressure, &lblAlarmPressureUnit);
    // Tightness has no unit, so its row takes only columns 0 and 1.
    addValue("Tightness", pbnedtTightness, nullptr);
    pbnedtCurrentPressure->SetRoomForNumber(kLargestPressure);
    pbnedtAlarmPressure->SetRoomForNumber(kLargestPressure);
    pbnedtTightness->SetRoomForNumber(kLargestTightness);

    struct TIndicatorEntry {
        TIndicator** Indicator;
        const char* Name;
    };
    // Each indicator pointer is filled in through the TIndicator** in the entry, so the members
    // are set once addGroup returns.
    const auto addGroup = [&](const char* name, std::initializer_list<TIndicatorEntry> indicators) {
        auto* group = new QGroupBox(content);
        group->setObjectName(QLatin1String(name));
        auto* groupGrid = new QGridLayout(group);
        int groupRow = 0;
        for (const TIndicatorEntry& entry : indicators) {
            auto* label = MakeLabel(group, QStringLiteral("lbl") + QLatin1String(entry.Name));
            *entry.Indicator = new TIndicator(group);
            (*entry.Indicator)->setObjectName(QStringLiteral("ind") + QLatin1String(entry.Name));
            groupGrid->addWidget(label, groupRow, 0, Qt::AlignRight);
            groupGrid->addWidget(*entry.Indicator, groupRow, 1);
            ++groupRow;
        }
        groupGrid->setColumnStretch(2, 1);
        // Each group spans columns 0 to 3 on the next free row, below the value rows and below any
        // earlier group.
        grid->addWidget(group, row++, 0, 1, 4);
    };
    addGroup("grpbxLomsAlarms", {{&indNoVacuumBuildUp, "NoVacuumBuildUp"},
                                 {&indAlarmPressureReached, "AlarmPressureReached"},
                                 {&indLiquidDetected, "LiquidDetected"},
                                 {&indProductDetected, "ProductDetected"},
                                 {&indOverpressure, "Overpressure"}});
    addGroup("grpbxLomsConditions", {{&indVacuumRequest, "VacuumRequest"},
                                     {&indSolenoidValveOpen, "SolenoidValveOpen"},
                                     {&indVacuumSourceActive, "VacuumSourceActive"}});
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    return MakeArea(this, "scrlbxLomsValues", content);
}

// Builds area C with fixed rows: the data age in row 0, the sensor count in row 1 and the table in
// row 2, which takes all spare height.
QScrollArea* TfrmAktuelleMesswerte::BuildTempValues() {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    BuildDataAgeRow(m_dataAge[2], QStringLiteral("Temp"), content, grid, 0);

    auto* captions = new QVBoxLayout;
    captions->setSpacing(0);
    captions->addWidget(MakeLabel(content, QStringLiteral("lblSensorCount1")), 0, Qt::AlignRight);
    captions->addWidget(MakeLabel(content, QStringLiteral("lblSensorCount2")), 0, Qt::AlignRight);
    pbnedtSensorCount = MakeField(content, QStringLiteral("pbnedtSensorCount"));
    pbnedtSensorCount->SetRoomForNumber(kLargestSensorCount);
    grid->addLayout(captions, 1, 0);
    grid->addWidget(pbnedtSensorCount, 1, 1);

    // The table has kTempGridRows (32) rows, one per sensor, whatever sensor count the terminal
    // reports.
    strngrdTemperatures = new QTableWidget(kTempGridRows, kGridColumns, content);
    strngrdTemperatures->setObjectName(QStringLiteral("strngrdTemperatures"));
    strngrdTemperatures->verticalHeader()->setVisible(false);
    strngrdTemperatures->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    strngrdTemperatures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strngrdTemperatures->setSelectionMode(QAbstractItemView::NoSelection);
    strngrdTemperatures->setFocusPolicy(Qt::NoFocus);
    // Only the number column is filled here, with 1 to 32; position and temperature stay empty
    // until data arrives, and ClearTempGrid empties them again.
    for (int i = 0; i < kTempGridRows; ++i) {
        strngrdTemperatures->setItem(i, kGridNumberColumn, GridItem(QString::number(i + 1)));
        strngrdTemperatures->setItem(i, kGridPositionColumn, GridItem(QString()));
        strngrdTemperatures->setItem(i, kGridTemperatureColumn, GridItem(QString()));
    }
    grid->addWidget(strngrdTemperatures, 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    return MakeArea(this, "scrlbxTamoTemp", content);
}

// ---------------------------------------------------------------------------------------------
// Languages and terminal kinds

QString TfrmAktuelleMesswerte::Text(const char* key) const {
    // Keys are the German source texts in UTF-8, for example "Füllhöhe :".
    return m_translation->Text(QString::fromUtf8(key));
}

// Fields and labels get room for every text they may show in the language, whichever terminal kind
// and value come, so the page keeps one size.
void TfrmAktuelleMesswerte::ApplyTextRoom() {
    // Turns a list of keys into their texts in the current language.
    const auto texts = [this](std::initializer_list<const char*> keys) {
        QStringList list;
        for (const char* key : keys) list.append(Text(key));
        return list;
    };
    const QStringList alarms = texts(
        {"kein Alarm", "sehr niedrig", "niedrig", "hoch", "Sehr hoch", "Unbekannter Alarmcode", "Alarm"});
    m_productAlarm.Field->SetRoomForTexts(alarms);
    m_waterAlarm.Field->SetRoomForTexts(alarms);
    m_productLevel.Field->SetRoomForTexts(
        {Text("unbekannt"), QStringLiteral("DRK-V"), QStringLiteral("DRK-L"), QStringLiteral("DRK-T")});
    // Each data age field gets room for the widest age and for the unknown text, whichever is
    // wider in the language.
    for (const TDataAgeRow& age : m_dataAge) age.Field->SetRoomForTexts({kWidestDataAge, Text("unbekannt")});
    // The status text field is sized for the fallback text, the text for 99 and the texts for
    // codes 0 to 13, so any status code fits.
    QStringList statusTexts{Text("StatusElseText"), Text("Status99Text")};
    for (int code = 0; code <= kLastStatusWithText; ++code)
        statusTexts.append(m_translation->Text(QStringLiteral("Status%1Text").arg(code)));
    pbedtStatusText->SetRoomForTexts(statusTexts);

    // The label's minimum width becomes the widest caption plus its margin on both sides; for
    // example, captions of 80 and 95 pixels with a margin of 2 give 99.
    const auto fitLabel = [](QLabel* label, const QStringList& captions) {
        int width = 0;
        for (const QString& caption : captions)
            width = qMax(width, label->fontMetrics().horizontalAdvance(caption));
        // Only the minimum width is raised, so a wider layout column can still make the label
        // larger.
        label->setMinimumWidth(width + label->margin() * 2);
    };
    // A label gets room for the captions of every kind, so switching kinds never shifts the field
    // column.
    fitLabel(m_productLevel.Label, texts({"Produktfüllhöhe :", "Füllhöhe :", "Distanz :", "Typ :"}));
    fitLabel(m_productLevel.Unit, texts({"mm"}));
    fitLabel(m_waterLevel.Label, texts({"Wasserfuellhoehe :", "Druck :"}));
    fitLabel(m_waterLevel.Unit, texts({"mm", "hPa"}));
    fitLabel(m_productTemp.Label, texts({"Produkttemperatur :", "Temperatur :"}));
    fitLabel(m_productAlarm.Label, texts({"Produktalarm :", "Druck-Alarm :"}));
    fitLabel(m_waterAlarm.Label, texts({"Wasseralarm :", "Pegel-Alarm :"}));
}

// The widths come first, then the kind captions; the alarm texts are read again through their
// stored keys, so they follow the new language.
void TfrmAktuelleMesswerte::RetranslateComposedTexts() {
    ApplyTextRoom();
    ApplyKindLabels();
    frmProductDensity->SetHeadline(Text("Produktdichte"));
    frmSumpDensity->SetHeadline(Text("Sumpfdichte"));
    strngrdTemperatures->setHorizontalHeaderLabels({
        Text("Sensor-Nr."),
        Text("Position") + QStringLiteral(" / ") + Text("mm"),
        Text("Temperatur") + QStringLiteral(" / °C"),
    });
    // An empty key means the field shows no alarm text, and its content is left as it is.
    for (TValueField* field : {m_productAlarm.Field, m_waterAlarm.Field}) {
        const QString key = field->property(kAlarmKeyProperty).toString();
        if (!key.isEmpty())
            field->setText(m_translation->Text(key));
    }
    // The flags are cleared by BlankValues, so a change of language after blanking never brings
    // back an old terminal's status or data age.
    if (m_statusShown)
        ShowStatus(m_statusCode);
    if (m_dataAgeShown)
        ShowDataAge(m_dataAgeSeconds);
}

void TfrmAktuelleMesswerte::ApplyKindLabels() {
    // This relies on the sensor kinds lying contiguously between ProbeInterstitial and
    // ProbeDispenserSump in the kind numbering.
    const bool sensor = m_kind >= ProbeInterstitial && m_kind <= ProbeDispenserSump;
    const char* level = "Produktfüllhöhe :";
    if (sensor)
        level = "Füllhöhe :";
    else if (m_kind == ProbeSludge)
        level = "Distanz :";
    else if (m_kind == ProbePressure)
        level = "Typ :";
    m_productLevel.Label->setText(Text(level));
    // A pressure probe's first row shows a sensor type, so its unit label is left empty.
    m_productLevel.Unit->setText(m_kind == ProbePressure ? QString() : Text("mm"));

    m_waterLevel.Label->setText(Text(m_kind == ProbePressure ? "Druck :" : "Wasserfuellhoehe :"));
    m_waterLevel.Unit->setText(Text(m_kind == ProbePressure ? "hPa" : "mm"));
    // Sludge and pressure probes measure no product, so their temperature row gets the plain
    // caption.
    const bool plainTemperature = m_kind == ProbeSludge || m_kind == ProbePressure;
    m_productTemp.Label->setText(Text(plainTemperature ? "Temperatur :" : "Produkttemperatur :"));
    m_productAlarm.Label->setText(Text(m_kind == ProbePressure ? "Druck-Alarm :" : "Produktalarm :"));
    m_waterAlarm.Label->setText(Text(sensor ? "Pegel-Alarm :" : "Wasseralarm :"));
    lblCurrentPressureUnit->setText(Text("hPa"));
    lblAlarmPressureUnit->setText(Text("hPa"));
}

// Selects the area, sets the captions, then enables or disables the rows of area A by kind;
// disabled rows are set to 0 and alarm texts are cleared.
void TfrmAktuelleMesswerte::ApplyKindLayout() {
    const bool loms = m_kind == ProbeLomsPipe || m_kind == ProbeLomsTank;
    // ProbeLomsPipe and ProbeLomsTank show area B, ProbeStickTemp shows area C, and every other
    // kind shows area A.
    stkValueAreas->setCurrentWidget(loms                       ? scrlbxLomsValues
                                    : m_kind == ProbeStickTemp ? scrlbxTamoTemp
                                                               : scrlbxScrollingValues);
    ApplyKindLabels();

    // Only the product level row is always enabled; a kind named nowhere below ends up with just
    // that row enabled.
    const bool sensor = m_kind >= ProbeInterstitial && m_kind <= ProbeDispenserSump;
    const bool water = m_kind == ProbeTamoStick || m_kind == ProbePressure;
    const bool temperature = m_kind == ProbeTamoStick || m_kind == ProbeSludge || m_kind == ProbePressure;
    const bool volumes = m_kind == ProbeTamoStick;
    // For example, ProbePressure enables water, temperature and the product alarm but disables the
    // volumes and the water alarm.
    const bool productAlarm = m_kind == ProbeTamoStick || sensor || m_kind == ProbePressure;
    const bool waterAlarm = m_kind == ProbeTamoStick || sensor;

    m_productLevel.SetEnabled(true);
    m_waterLevel.SetEnabled(water);
    m_productTemp.SetEnabled(temperature);
    // Disabled volume rows show 0 rather than staying empty.
    for (const TValueRow* row : {&m_realVolume, &m_compVolume, &m_freeVolume}) {
        row->SetEnabled(volumes);
        if (!volumes)
            row->Field->SetNumber(0.0);
    }
    // This runs after BlankValues in SetTankNumber and SetTerminalKind, so disabled rows show 0
    // while enabled ones stay empty until the first answer.
    if (!water)
        m_waterLevel.Field->SetNumber(0.0);
    if (!temperature)
        m_productTemp.Field->SetNumber(0.0);
    m_productAlarm.SetEnabled(productAlarm);
    m_waterAlarm.SetEnabled(waterAlarm);
    // No alarm text of another kind may linger.
    for (TValueField* field : {m_productAlarm.Field, m_waterAlarm.Field}) ClearAlarmText(field);
    // Both density meters start disabled and empty; they are switched on again later when density
    // data is shown.
    ResetDensityDisplays();
}

void TfrmAktuelleMesswerte::ResetDensityDisplays() {
    // The product and sump meters are treated alike.
    for (TfrmDichteDisplay* display : {frmProductDensity, frmSumpDensity}) {
        display->SetDisplayEnabled(false);
        display->Clear();
    }
}

// Empties the sensor count and the position and temperature cells but keeps the sensor numbers.
void TfrmAktuelleMesswerte::ClearTempGrid() {
    pbnedtSensorCount->clear();
    // Relies on GridItem having placed an item in every cell when the area was built; item() would
    // otherwise be null.
    for (int i = 0; i < kTempGridRows; ++i) {
        strngrdTemperatures->item(i, kGridPositionColumn)->setText(QString());
        strngrdTemperatures->item(i, kGridTemperatureColumn)->setText(QString());
    }
}

// ---------------------------------------------------------------------------------------------
// Page operations that are not part of the read cycle

void TfrmAktuelleMesswerte::SetFirmwareVersion(double version) {
    // Stored first, because AtLeast reads m_firmwareVersion.
    m_firmwareVersion = version;
    // For example, firmware below the FineProductLevel gate shows a level with 1 decimal, and
    // firmware at or above it shows 2 decimals.
    m_productLevel.Field->SetDecimals(AtLeast(FirmwareGate::FineProductLevel) ? kLevelDecimals
                                                                              : kLevelDecimalsOld);
}

void TfrmAktuelleMesswerte::SetTankNumber(int tank) {
    // Checked before anything changes, so a rejected number leaves the tank, the cycle and the
    // display as they were.
    if (tank < kMinTank || tank > kMaxTank)
        throw Exception(QStringLiteral("Illegal Parameter"));
    m_tank = tank;
    // Whatever is outstanding belongs to the terminal shown before.
    if (m_step != TStep::Idle)
        m_step = TStep::Restart;
    // The values are blanked before the layout is applied, so the layout's zeros land on the
    // disabled rows.
    BlankValues();
    ApplyKindLayout();
    // Only the temperature table is scrolled back, so the new terminal's list starts at sensor 1.
    if (m_kind == ProbeStickTemp)
        strngrdTemperatures->scrollToTop();
}

// The kind is not range-checked, unlike the tank number.
void TfrmAktuelleMesswerte::SetTerminalKind(int kind) {
    // A kind outside the named ones falls back to area A.
    m_kind = kind;
    if (m_step != TStep::Idle)
        m_step = TStep::Restart;
    BlankValues();
    ApplyKindLayout();
}

// On a slow link the new terminal's first answers take seconds; until then its fields stay empty
// rather than show the old terminal's values as if they were its own.
void TfrmAktuelleMesswerte::BlankValues() {
    // Clearing the flag stops RetranslateComposedTexts from showing the old status again.
    m_statusShown = false;
    pbnedtStatusCode->clear();
    pbnedtStatusCode->SetLook(TFieldLook::Plain);
    pbedtStatusText->clear();
    // Both signal bars drop to 0 segments until the new terminal's values arrive.
    barBattery->SetValue(0);
    barFieldStrength->SetValue(0);
    m_dataAgeShown = false;
    // The data age is cleared in all three areas, not only in the visible one.
    for (const TDataAgeRow& age : m_dataAge) age.Field->clear();
    for (const TValueRow* row :
         {&m_productLevel, &m_waterLevel, &m_productTemp, &m_realVolume, &m_compVolume, &m_freeVolume})
        row->Field->clear();
    for (TValueField* field : {pbnedtCurrentPressure, pbnedtAlarmPressure, pbnedtTightness}) field->clear();
    // All eight LOMS indicators are switched off.
    for (TIndicator* indicator :
         {indVacuumRequest, indAlarmPressureReached, indLiquidDetected, indProductDetected,
          indNoVacuumBuildUp, indVacuumSourceActive, indSolenoidValveOpen, indOverpressure})
        indicator->SetOn(false);
    // The temperature grid is cleared here as well, even when area C is not shown.
    ClearTempGrid();
}
