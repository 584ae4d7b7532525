/*
 * Compares a unit's configuration document with a file's and shows the result as a tree of
 * sections, so the user can tick the file's loadable sections and load only those, or save the
 * comparison as a text report. RunCompareWindow calls Prepare, which copies the file document,
 * runs CompareConfigurations and seeds the tick and expand sets. RetranslateComposedTexts then
 * sets the labels and rebuilds the tree through FillTree and AddSection. Ticks and open sections
 * are kept as key sets, updated by ItemChanged and the expand and collapse handlers, so each
 * rebuild restores them. LoadTickedClicked hands only the ticked sections to OpenLoadDialog and
 * closes the window with Loaded() true.
 */
#include "FormXMLConfigCompare.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FormXMLConfigLoad.h"
#include "unitFileDialogs.h"
#include "unitMessageDialogs.h"
#include "unitTamoApplication.h"
#include "unitWindowTranslation.h"
#include "unitXMLTools.h"

namespace {

// The window's first size in average characters and lines; never more than the screen offers.
constexpr int kWidthInCharacters = 130;
constexpr int kHeightInLines = 34;
constexpr double kScreenShare = 0.9;
// The share of the tree's width the setting column takes; the two value columns share the rest.
constexpr double kSettingShare = 0.5;
const QString kReportSuffix = QStringLiteral("txt");
// A tank table of the file that a load would refuse.
const QColor kWarningColour(0xb0, 0x00, 0x00);

// Indexed by TColumn and sized by ColCount, so the order must follow the enum;
// RetranslateComposedTexts turns each key into a header text.
const char* const kColumnKeys[TfrmXMLConfigCompare::ColCount] = {"ColSetting", "ColUnit", "ColFile"};

// Adds a child row under a section; child rows are never checkable, and the item is returned so a
// caller can style it further, as the table refusal line does.
QTreeWidgetItem* Line(QTreeWidgetItem* parent, const QString& setting, const QString& unit,
                      const QString& file) {
    auto* item = new QTreeWidgetItem(parent, {setting, unit, file});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Values run long (a product name, a list of outputs): the whole line when the pointer rests on it.
    for (int column = 0; column < TfrmXMLConfigCompare::ColCount; ++column)
        item->setToolTip(column, item->text(column));
    return item;
}

}  // namespace

TfrmXMLConfigCompare::TfrmXMLConfigCompare(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmXMLConfigCompare"));
    setSizeGripEnabled(true);
    CreateControls();
    // Whatever the opener returns, LoadTickedClicked ignores it and closes the window.
    OpenLoadDialog = [](pugi::xml_document&& doc, const QString& fileName, TTamoServiceProtokoll* protocol,
                        double firmware, QWidget* owner) {
        return RunLoadDialog(std::move(doc), fileName, protocol, firmware, owner);
    };
    // The controls must already exist here, because the callback rewrites their texts and rebuilds
    // the tree.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->PrepareTranslationEditing(btnI18N);

    const QFontMetrics metrics = fontMetrics();
    QSize size(metrics.averageCharWidth() * kWidthInCharacters, metrics.lineSpacing() * kHeightInLines);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * kScreenShare);
    resize(size);
}

TfrmXMLConfigCompare::~TfrmXMLConfigCompare() = default;

void TfrmXMLConfigCompare::CreateControls() {
    lblUnit = new QLabel(this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    QFont bold = lblSummary->font();
    bold.setBold(true);
    lblSummary->setFont(bold);
    chkOnlyDiffering = new QCheckBox(this);
    chkOnlyDiffering->setObjectName(QStringLiteral("chkOnlyDiffering"));
    // Starts ticked, so at first only the differing sections are visible.
    chkOnlyDiffering->setChecked(true);

    tvSections = new QTreeWidget(this);
    tvSections->setObjectName(QStringLiteral("tvSections"));
    tvSections->setColumnCount(ColCount);
    tvSections->setUniformRowHeights(true);
    tvSections->setAllColumnsShowFocus(true);
    tvSections->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns share the width the window has; long values are cut and shown whole as a hint.
    tvSections->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvSections->setTextElideMode(Qt::ElideRight);
    tvSections->header()->setStretchLastSection(true);
    tvSections->header()->setSectionsMovable(false);
    // With horizontal scrolling off, eventFilter must share out the width again on each viewport
    // resize.
    tvSections->viewport()->installEventFilter(this);

    btnLoadTicked = new QPushButton(this);
    btnLoadTicked->setObjectName(QStringLiteral("btnLoadTicked"));
    btnSaveReport = new QPushButton(this);
    btnSaveReport->setObjectName(QStringLiteral("btnSaveReport"));
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnI18N = new QPushButton(QStringLiteral("I18N"), this);
    btnI18N->setObjectName(QStringLiteral("btnI18N"));
    // Only Close keeps auto-default, so Enter cannot start a load, a save or translation editing.
    for (QPushButton* button : {btnLoadTicked, btnSaveReport, btnI18N}) button->setAutoDefault(false);

    auto* head = new QHBoxLayout;
    head->addWidget(lblSummary);
    head->addStretch();
    head->addWidget(chkOnlyDiffering);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnI18N);
    buttons->addStretch();
    buttons->addWidget(btnLoadTicked);
    buttons->addWidget(btnSaveReport);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblUnit);
    layout->addWidget(lblFile);
    layout->addLayout(head);
    layout->addWidget(tvSections, 1);
    layout->addLayout(buttons);

    connect(chkOnlyDiffering, &QCheckBox::toggled, this, &TfrmXMLConfigCompare::ShowOnlyDiffering);
    connect(tvSections, &QTreeWidget::itemChanged, this, &TfrmXMLConfigCompare::ItemChanged);
    // Opening and closing are recorded by the section key, so FillTree can reopen the same
    // sections after a rebuild.
    connect(tvSections, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        m_expanded.insert(item->data(ColSetting, kKeyRole).toString());
    });
    connect(tvSections, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        m_expanded.remove(item->data(ColSetting, kKeyRole).toString());
    });
    connect(btnLoadTicked, &QPushButton::clicked, this, &TfrmXMLConfigCompare::LoadTickedClicked);
    connect(btnSaveReport, &QPushButton::clicked, this, &TfrmXMLConfigCompare::SaveReportClicked);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is compared yet, so both load and report start disabled.
    UpdateButtons();
}

// For an 800 px viewport the setting column gets 400 px and the unit column 200 px; the file
// column stretches over the remaining 200 px. The event is passed on, not consumed.
bool TfrmXMLConfigCompare::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvSections->viewport() && event->type() == QEvent::Resize) {
        const int width = tvSections->viewport()->width();
        const int setting = int(width * kSettingShare);
        tvSections->setColumnWidth(ColSetting, setting);
        tvSections->setColumnWidth(ColUnit, (width - setting) / 2);
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmXMLConfigCompare::Text(const char* key) const {
    // Empty before the translation object exists.
    return m_translation ? m_translation->Text(QString::fromUtf8(key)) : QString();
}

// Every per-comparison field is reset first, so a second Prepare on the same window keeps nothing
// of the first. The comparison runs against the copy in m_fileDoc, the same document
// LoadTickedClicked later takes sections from. Without either document the comparison stays empty:
// the tree is empty and the report button stays disabled.
void TfrmXMLConfigCompare::Prepare(const TCompareRequest& request) {
    m_fileName = request.FileName;
    m_protocol = request.Protocol;
    m_firmware = request.Firmware;
    m_mayLoad = request.MayLoad;
    m_loaded = false;
    m_fileDoc.reset();
    m_comparison = {};
    if (request.FileDoc)
        m_fileDoc.reset(*request.FileDoc);
    if (request.FileDoc && request.UnitDoc)
        m_comparison = CompareConfigurations(*request.UnitDoc, m_fileDoc, m_firmware);
    m_ticked.clear();
    m_expanded.clear();
    // A section present and equal on both sides stays unticked and closed; a differing section
    // whose table the load would refuse is open but unticked.
    for (const TConfigSection& section : m_comparison.Sections) {
        // A table the load would refuse is left for the user to choose.
        if (section.InFile && section.KnownToFirmware && section.Differs() &&
            section.FileTableError.isEmpty())
            m_ticked.insert(section.Key);
        // What differs is open at first; what is the same shows only its title.
        if (section.Differs())
            m_expanded.insert(section.Key);
    }
    // This also builds the tree, so Prepare needs no separate FillTree call.
    RetranslateComposedTexts();
}

void TfrmXMLConfigCompare::RetranslateComposedTexts() {
    QStringList headers;
    for (const char* key : kColumnKeys) headers << Text(key);
    tvSections->setHeaderLabels(headers);

    const QString unknown = Text("unbekannt");
    // An identity field the comparison left empty is shown with the translated placeholder, not as
    // a blank.
    const auto known = [&unknown](const QString& text) { return text.isEmpty() ? unknown : text; };
    lblUnit->setText(Text("IdentitaetMessauswertung")
                         .arg(known(m_comparison.UnitSoftware), known(m_comparison.UnitSerialNo)));
    // The name only: a long folder would widen the window past the screen; the whole path as a hint.
    lblFile->setText(Text("IdentitaetDatei")
                         .arg(QFileInfo(m_fileName).fileName(), known(m_comparison.FileSoftware),
                              known(m_comparison.FileSerialNo)));
    lblFile->setToolTip(QDir::toNativeSeparators(m_fileName));
    // The first arg fills the lowest placeholder with the differing count, the second fills the
    // next with the total.
    lblSummary->setText(Text("AbweichendeAbschnitte")
                            .arg(m_comparison.DifferingSections().size())
                            .arg(m_comparison.Sections.size()));
    FillTree();
}

// Signals are blocked while the tree is rebuilt, and m_filling makes ItemChanged return early, so
// rebuilding never changes m_ticked. The filter and the buttons are applied afterwards to the new
// items.
void TfrmXMLConfigCompare::FillTree() {
    m_filling = true;
    {
        const QSignalBlocker blocker(tvSections);
        tvSections->clear();
        for (const TConfigSection& section : m_comparison.Sections) AddSection(section);
    }
    m_filling = false;
    ShowOnlyDiffering();
    UpdateButtons();
}

void TfrmXMLConfigCompare::AddSection(const TConfigSection& section) {
    QString title = section.Title();
    // A section unknown to the firmware gets only that note, even when it is also equal.
    if (!section.KnownToFirmware)
        title += QLatin1Char(' ') + Text("NichtBekannt");
    else if (!section.Differs())
        title += QLatin1Char(' ') + Text("Gleich");
    // The report's words for a value one side lacks, so that window and report say the same.
    const QString absent = CompareText("Absent");
    const auto shown = [&absent](const QString& value, bool present) {
        // A side that lacks the value shows the absent text; a value that is present but empty
        // shows the report's word for empty; any other value is shown as it is.
        return !present ? absent : value.isEmpty() ? CompareText("Empty") : value;
    };
    // The unit and file columns of the title row stay blank when the section exists on that side;
    // they name only a missing side.
    auto* item = new QTreeWidgetItem(
        tvSections, {title, section.InUnit ? QString() : absent, section.InFile ? QString() : absent});
    // Every later lookup of a section (filter, tick handling, SectionItem, expand tracking) reads
    // this key.
    item->setData(ColSetting, kKeyRole, section.Key);
    item->setToolTip(ColSetting, title);
    QFont font = item->font(ColSetting);
    font.setBold(section.Differs());
    item->setFont(ColSetting, font);
    // Only what the file holds and the unit can take can be loaded.
    if (section.InFile && section.KnownToFirmware) {
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ColSetting, m_ticked.contains(section.Key) ? Qt::Checked : Qt::Unchecked);
    } else {
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    for (const TConfigDifference& difference : section.Differences)
        Line(item, difference.Path, shown(difference.UnitValue, difference.InUnit),
             shown(difference.FileValue, difference.InFile));
    if (section.IsTable) {
        // An empty row text counts as a row that side lacks.
        for (const TTableRowDifference& row : section.Rows)
            Line(item, Text("Zeile").arg(row.Row), row.UnitRow.isEmpty() ? absent : row.UnitRow,
                 row.FileRow.isEmpty() ? absent : row.FileRow);
        // A missing checksum (no value) shows the absent text, not a number.
        const auto checksum = [&absent](const std::optional<quint16>& value) {
            return value ? QString::number(*value) : absent;
        };
        Line(item, Text("Pruefsumme"), checksum(section.UnitChecksum), checksum(section.FileChecksum));
        Line(item, Text("Zeilenzahl"), QString::number(section.UnitRowCount),
             QString::number(section.FileRowCount));
        // The refusal spans all columns and is coloured, so it stands out among the value rows.
        if (!section.FileTableError.isEmpty()) {
            QTreeWidgetItem* error = Line(
                item, CompareText("Table refused") + QStringLiteral(": ") + section.FileTableError, {}, {});
            error->setFirstColumnSpanned(true);
            error->setForeground(ColSetting, kWarningColour);
        }
    }
    // This runs after all child rows are added, so the greying reaches each of them.
    if (!section.KnownToFirmware) {
        // Shown, so that nothing of the file goes unmentioned, but as what this unit cannot take.
        const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
        for (int column = 0; column < ColCount; ++column) item->setForeground(column, grey);
        for (int i = 0; i < item->childCount(); ++i) {
            for (int column = 0; column < ColCount; ++column) item->child(i)->setForeground(column, grey);
        }
    }
    // Signals are blocked during the fill, so this does not reach the expand handler; m_expanded
    // is left unchanged.
    item->setExpanded(m_expanded.contains(section.Key));
}

void TfrmXMLConfigCompare::ShowOnlyDiffering() {
    const bool only = chkOnlyDiffering->isChecked();
    for (int i = 0; i < tvSections->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvSections->topLevelItem(i);
        const TConfigSection* section = m_comparison.Find(item->data(ColSetting, kKeyRole).toString());
        // A row whose key the comparison cannot find stays visible even when the filter is on.
        item->setHidden(only && section && !section->Differs());
    }
}

void TfrmXMLConfigCompare::ItemChanged(QTreeWidgetItem* item, int column) {
    // itemChanged also fires for text and flag changes; only a check change in the first column of
    // a checkable top-level row updates the ticks.
    if (m_filling || column != ColSetting || item->parent() || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const QString key = item->data(ColSetting, kKeyRole).toString();
    if (item->checkState(ColSetting) == Qt::Checked)
        m_ticked.insert(key);
    else
        m_ticked.remove(key);
    UpdateButtons();
}

void TfrmXMLConfigCompare::UpdateButtons() {
    // Loading needs at least one tick and a unit to load into; the report needs at least one
    // section.
    btnLoadTicked->setEnabled(!m_ticked.isEmpty() && m_protocol);
    btnSaveReport->setEnabled(!m_comparison.Sections.empty());
}

QStringList TfrmXMLConfigCompare::TickedKeys() const {
    QStringList keys;
    // Walking the comparison rather than the set gives the comparison's order and drops any key it
    // no longer holds.
    for (const TConfigSection& section : m_comparison.Sections) {
        if (m_ticked.contains(section.Key))
            keys << section.Key;
    }
    return keys;
}

void TfrmXMLConfigCompare::SetTicked(const QString& key, bool ticked) {
    // This goes through the tree, so itemChanged updates m_ticked and the buttons; an unknown key
    // or a section that cannot be loaded is left alone.
    if (QTreeWidgetItem* item = SectionItem(key); item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(ColSetting, ticked ? Qt::Checked : Qt::Unchecked);
}

QTreeWidgetItem* TfrmXMLConfigCompare::SectionItem(const QString& key) const {
    for (int i = 0; i < tvSections->topLevelItemCount(); ++i) {
        if (tvSections->topLevelItem(i)->data(ColSetting, kKeyRole).toString() == key)
            return tvSections->topLevelItem(i);
    }
    return nullptr;
}

// Each check that refuses (no ticks, no unit, the host's rule, the confirmation) returns with the
// window still open and nothing written.
void TfrmXMLConfigCompare::LoadTickedClicked() {
    const QStringList keys = TickedKeys();
    if (keys.isEmpty() || !m_protocol)
        return;
    if (m_mayLoad && !m_mayLoad())
        return;
    const QString question = Text("LadenBestaetigen").arg(keys.size()).arg(QFileInfo(m_fileName).fileName());
    if (ShowMessageDialog(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    pugi::xml_document part;
    // part receives only the ticked sections of the compared file document.
    SelectSections(m_fileDoc, keys, part);
    try {
        OpenLoadDialog(std::move(part), m_fileName, m_protocol, m_firmware, this);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
    // The unit no longer holds what the window shows, however the load ended.
    m_loaded = true;
    accept();
}

// An empty name means the save dialog was cancelled. WriteFileWhole returns an empty text on
// success; any other text is shown as the reason.
void TfrmXMLConfigCompare::SaveReportClicked() {
    const QString filter = Text("Textdateien") + QStringLiteral(" (*.txt *.TXT);;") + Text("alle Dateien") +
                           QStringLiteral(" (*)");
    const QString reportName =
        GetFileName(this, {TFileDialogRequest::TKind::Save, Text("Vergleichsbericht speichern"), QString(),
                           filter, kReportSuffix});
    if (reportName.isEmpty())
        return;
    const QString failure =
        XmlTools::WriteFileWhole(reportName, ComparisonReport(m_comparison, m_fileName).toUtf8());
    if (!failure.isEmpty())
        ShowMessageDialog(Text("BerichtNichtGespeichert").arg(failure), QMessageBox::Warning,
                          QMessageBox::Ok);
}

// Loaded() is read after exec returns, while the window still lives on the stack.
bool RunCompareWindow(const TCompareRequest& request, QWidget* owner) {
    TfrmXMLConfigCompare window(owner);
    window.Prepare(request);
    window.exec();
    return window.Loaded();
}
