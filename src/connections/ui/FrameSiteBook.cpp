/*
 * Shows the sites of a TSiteBook in a flat list and ties them to the link frames of the start-up
 * window's tabs. A click or a move in the list calls PickSite, which switches to the site's tab
 * and fills its frame. The buttons save the active tab's link as a site, delete the current row,
 * and import or export site files. Each frame's controller reports an identified unit through
 * Identified, which records the connect against m_picked or against another site with the same
 * link. PickSite, SaveAsSite and Identified set m_picked and DeleteSite clears it; FillList, which
 * rebuilds the list after every change, makes that site's row current again.
 */
#include "FrameSiteBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ConnectionFrame.h"
#include "FormSaveSite.h"
#include "FormTamoSetupInit.h"
#include "unitFileDialogs.h"
#include "unitMessageDialogs.h"
#include "unitWindowTranslation.h"

// Identified logs each connect that is recorded for a site under this category.
Q_LOGGING_CATEGORY(lcSiteBook, "tamo.connect.sites")

namespace {
// Item data role that holds the site's name; DeleteSite, OnCurrentItemChanged and the click
// handler read the name from here rather than from the shown text.
constexpr int kNameRole = Qt::UserRole;
// Rows the list shows without scrolling.
constexpr int kVisibleRows = 6;
// Pixels a row of the list takes beyond the text.
constexpr int kRowMargin = 4;
// Refused lines named in one message; the rest are counted.
constexpr int kProblemsShown = 15;
// Room of the name, address and notes columns in average characters; the notes take what is left.
constexpr int kColumnChars[TfrmSiteBook::ColCount] = {18, 0, 18, 0, 0, 12};
// The widest texts of the columns that always show in full: the longest serial number a unit
// reports and a firmware version.
const QString kWidestSerialNo = QStringLiteral("999999999");
const QString kWidestFirmware = QStringLiteral("99.99");

// Translation keys of the column titles, in TColumn order; RetranslateComposedTexts looks each one
// up to build the header.
const char* const kColumnKeys[TfrmSiteBook::ColCount] = {"ColName",     "ColLink",     "ColAddress",
                                                         "ColSerialNo", "ColFirmware", "ColNotes"};
}  // namespace

// m_frames must be listed in the order of TLink::TKind's values, because FrameOf uses a kind's
// numeric value as the index into it. Every control exists before the signals are connected and
// before the translation is created, because the translation's callback and FillList use them.
TfrmSiteBook::TfrmSiteBook(const TFrames& frames, QWidget* parent)
    : QWidget(parent),
      m_frames{frames.Serial, frames.TcpIp, frames.Modem},
      m_book(std::make_unique<TSiteBook>()) {
    setObjectName(QStringLiteral("frmSiteBook"));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpbxSites"));
    lblSiteSearch = new QLabel(group);
    lblSiteSearch->setObjectName(QStringLiteral("lblSiteSearch"));
    edtSiteSearch = new QLineEdit(group);
    edtSiteSearch->setObjectName(QStringLiteral("edtSiteSearch"));
    // The clear button empties the field through a text change, which refills the list through the
    // textChanged connection below.
    edtSiteSearch->setClearButtonEnabled(true);
    // The window keeps its size when the search field comes or goes.
    for (QWidget* control : {static_cast<QWidget*>(lblSiteSearch), static_cast<QWidget*>(edtSiteSearch)}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
    lblSiteSearch->setBuddy(edtSiteSearch);
    lstSites = new QTreeWidget(group);
    lstSites->setObjectName(QStringLiteral("lstSites"));
    lstSites->setColumnCount(ColCount);
    lstSites->setRootIsDecorated(false);
    lstSites->setUniformRowHeights(true);
    lstSites->setAllColumnsShowFocus(true);
    // At most one current row; it decides which site Delete removes.
    lstSites->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no horizontal scroll bar the columns must fit the list's width.
    // RetranslateComposedTexts sets the minimum width from the columns, and longer texts are cut
    // with an ellipsis on the right.
    lstSites->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstSites->setTextElideMode(Qt::ElideRight);
    lstSites->header()->setStretchLastSection(true);
    lstSites->header()->setSectionsMovable(false);
    btnSaveSite = new QPushButton(group);
    btnSaveSite->setObjectName(QStringLiteral("btnSaveSite"));
    btnDeleteSite = new QPushButton(group);
    btnDeleteSite->setObjectName(QStringLiteral("btnDeleteSite"));
    btnImportSites = new QPushButton(group);
    btnImportSites->setObjectName(QStringLiteral("btnImportSites"));
    btnExportSites = new QPushButton(group);
    btnExportSites->setObjectName(QStringLiteral("btnExportSites"));

    auto* search = new QHBoxLayout;
    search->addWidget(lblSiteSearch);
    search->addWidget(edtSiteSearch, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveSite);
    buttons->addWidget(btnDeleteSite);
    buttons->addStretch();
    buttons->addWidget(btnImportSites);
    buttons->addWidget(btnExportSites);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(search);
    groupLayout->addWidget(lstSites);
    groupLayout->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    // Every keystroke filters the list afresh.
    connect(edtSiteSearch, &QLineEdit::textChanged, this, [this] { FillList(); });
    // FillList blocks the list's signals while it rebuilds, so only the user's own moves in the
    // list reach OnCurrentItemChanged and overwrite the frame's fields.
    connect(lstSites, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnCurrentItemChanged(current); });
    // A click on the site already picked shows its fields again, over whatever was typed since.
    connect(lstSites, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { PickSite(item->data(ColName, kNameRole).toString()); });
    connect(btnSaveSite, &QPushButton::clicked, this, &TfrmSiteBook::SaveAsSite);
    connect(btnDeleteSite, &QPushButton::clicked, this, &TfrmSiteBook::DeleteSite);
    connect(btnImportSites, &QPushButton::clicked, this, &TfrmSiteBook::ImportSites);
    connect(btnExportSites, &QPushButton::clicked, this, &TfrmSiteBook::ExportSites);

    // Frames left out of TFrames stay null here and get no hook; the destructor removes the hooks
    // again.
    for (TConnectionFrame* frame : m_frames) {
        if (!frame)
            continue;
        // Any earlier OnIdentified handler of this controller is replaced.
        frame->Controller().OnIdentified = [this](const TLinkSettings& link, const QString& serialNo,
                                                  double firmware) { Identified(link, serialNo, firmware); };
    }

    RunSaveDialog = [this](TSiteEntry& entry) { return TfrmSaveSite::Run(this, entry); };

    // The callback rebuilds the column titles, the widths and the list whenever the language
    // changes.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    FillList();
}

// Clears the hooks so that a unit identified after the site book is gone no longer calls into it.
// A frame destroyed first shows as null through its QPointer and is skipped.
TfrmSiteBook::~TfrmSiteBook() {
    for (TConnectionFrame* frame : m_frames) {
        if (frame)
            frame->Controller().OnIdentified = nullptr;
    }
}

// Returns an empty string until m_translation exists, so calls made before the constructor creates
// it do not dereference null.
QString TfrmSiteBook::Text(const QString& key) const {
    return m_translation ? m_translation->Text(key) : QString();
}

// Null when the kind's value lies outside the array, or when the frame behind the QPointer has
// been destroyed.
TConnectionFrame* TfrmSiteBook::FrameOf(TLink::TKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return index < m_frames.size() ? m_frames[index].data() : nullptr;
}

// The return after the switch covers values outside the three kinds and gives the serial tab.
int TfrmSiteBook::TabOf(TLink::TKind kind) const {
    switch (kind) {
        case TLink::TKind::Serial:
            return TfrmTamoSetupInit::TabSerial;
        case TLink::TKind::Network:
            return TfrmTamoSetupInit::TabTcpIp;
        case TLink::TKind::Modem:
            return TfrmTamoSetupInit::TabModem;
    }
    return TfrmTamoSetupInit::TabSerial;
}

// Inverts TabOf by trying the three kinds. A tab that no kind maps to yields null, which disables
// the save button in UpdateButtons.
TConnectionFrame* TfrmSiteBook::FrameOfTab(int tab) const {
    for (const TLink::TKind kind : {TLink::TKind::Serial, TLink::TKind::Network, TLink::TKind::Modem}) {
        if (TabOf(kind) == tab)
            return FrameOf(kind);
    }
    return nullptr;
}

// Called as the window's tab changes; SaveAsSite later takes the link from the frame of this tab.
void TfrmSiteBook::ActiveTabChanged(int tab) {
    m_activeTab = tab;
    UpdateButtons();
}

// Load drops the sites held in memory and reads them again from the store, so changes made
// elsewhere show.
void TfrmSiteBook::Refresh() {
    m_book->Load();
    FillList();
}

// Rebuilds every row from the book, in the order Search gives, and makes the picked site's row
// current when it is among the shown rows. When the search hides it, no row is current and Delete
// is disabled.
void TfrmSiteBook::FillList() {
    const QList<TSiteEntry>& all = m_book->Entries();
    // The search field comes when the recent sites no longer show the whole book.
    const bool searchable = all.size() > TSiteBook::kRecentCount;
    lblSiteSearch->setVisible(searchable);
    edtSiteSearch->setVisible(searchable);
    if (!searchable && !edtSiteSearch->text().isEmpty()) {
        // A search nobody can see would hide sites.
        const QSignalBlocker blocker(edtSiteSearch);
        // With the field's signals blocked, this clear() does not run FillList again through
        // textChanged while this call is still running.
        edtSiteSearch->clear();
    }
    // An empty search text makes Search return every site in show order.
    const QList<TSiteEntry> shown = m_book->Search(searchable ? edtSiteSearch->text() : QString());

    // With the list's signals blocked, neither clear() nor setCurrentItem() reaches
    // OnCurrentItemChanged, so a refill never overwrites what is typed in a frame. For the same
    // reason UpdateButtons is called at the end.
    const QSignalBlocker blocker(lstSites);
    lstSites->clear();
    // Indexed by the kind's numeric value, so these keys follow TLink::TKind's order, as m_frames
    // does.
    const QString kindKeys[] = {QStringLiteral("KindSerial"), QStringLiteral("KindNetwork"),
                                QStringLiteral("KindModem")};
    for (const TSiteEntry& entry : shown) {
        auto* item = new QTreeWidgetItem(lstSites);
        item->setData(ColName, kNameRole, entry.Name);
        item->setText(ColName, entry.Name);
        item->setText(ColLink, Text(kindKeys[int(entry.Link.Kind)]));
        // A network site's address reads host:port; a modem site shows only its phone number.
        item->setText(ColAddress, TSiteBook::AddressText(entry.Link));
        item->setText(ColSerialNo, entry.SerialNo);
        item->setText(ColFirmware, entry.Firmware);
        // The first line in the list; all of it when the pointer rests on the row.
        item->setText(ColNotes, entry.Notes.section(QLatin1Char('\n'), 0, 0));
        if (!entry.Notes.isEmpty()) {
            for (int column = 0; column < ColCount; ++column) item->setToolTip(column, entry.Notes);
        }
        // Compares exactly, while the book matches names without regard to case.
        if (entry.Name == m_picked)
            lstSites->setCurrentItem(item);
    }
    UpdateButtons();
}

// Save needs a link frame on the active tab, Delete needs a current row, and Export needs at least
// one site in the whole book, whatever the search hides.
void TfrmSiteBook::UpdateButtons() {
    btnSaveSite->setEnabled(FrameOfTab(m_activeTab) != nullptr);
    btnDeleteSite->setEnabled(lstSites->currentItem() != nullptr);
    btnExportSites->setEnabled(!m_book->Entries().isEmpty());
}

// Column widths depend on the font and on the translated words, so they are measured again for
// each language. With an average character width of 7 pixels, for example, the name column gets 18
// × 7 = 126 pixels and the padding of the fully shown columns is 14 pixels.
void TfrmSiteBook::RetranslateComposedTexts() {
    QStringList headers;
    for (const char* key : kColumnKeys) headers.append(Text(QLatin1String(key)));
    lstSites->setHeaderLabels(headers);
    const QFontMetrics metrics = lstSites->fontMetrics();
    const int padding = metrics.averageCharWidth() * 2;
    // The link words, serial numbers and firmware versions show in full; names, addresses and notes
    // are cut where they run long (the whole notes show when the pointer rests on the row).
    std::array<int, ColCount> contents{};
    for (int column = 0; column < ColCount; ++column)
        contents[column] = metrics.averageCharWidth() * kColumnChars[column];
    // The link column is as wide as the longest of the three translated link words, plus padding.
    for (const char* key : {"KindSerial", "KindNetwork", "KindModem"})
        contents[ColLink] =
            qMax(contents[ColLink], metrics.horizontalAdvance(Text(QLatin1String(key))) + padding);
    contents[ColSerialNo] = metrics.horizontalAdvance(kWidestSerialNo) + padding;
    contents[ColFirmware] = metrics.horizontalAdvance(kWidestFirmware) + padding;
    int width = 0;
    for (int column = 0; column < ColCount; ++column) {
        // Never less than the column's title needs, in any language.
        const int room = qMax(contents[column], lstSites->header()->sectionSizeHint(column));
        // The last column is left to the header's stretch, but its room still counts toward the
        // list's minimum width.
        if (column + 1 < ColCount)
            lstSites->setColumnWidth(column, room);
        width += room;
    }
    // The minimum width is the sum of all the rooms plus the frame on both sides.
    lstSites->setMinimumWidth(width + lstSites->frameWidth() * 2);
    // One height per language, whether the book is empty or full: the window keeps its size.
    lstSites->setFixedHeight(lstSites->header()->sizeHint().height() +
                             (metrics.height() + kRowMargin) * kVisibleRows + lstSites->frameWidth() * 2);
    // The refill puts the link words of the rows into the new language.
    FillList();
}

// The buttons follow the current row first. A null current row, as after the list empties, picks
// nothing.
void TfrmSiteBook::OnCurrentItemChanged(QTreeWidgetItem* current) {
    UpdateButtons();
    if (current)
        PickSite(current->data(ColName, kNameRole).toString());
}

// Returns false and leaves m_picked untouched when the book has no site of that name (compared
// without regard to case) or when the frame of its kind is missing. Without a tab callback the
// frame is filled, but its tab is not shown.
bool TfrmSiteBook::PickSite(const QString& name) {
    const auto site = m_book->Find(name);
    if (!site)
        return false;
    TConnectionFrame* frame = FrameOf(site->Link.Kind);
    if (!frame)
        return false;
    // Stored as the book spells it, so FillList's exact comparison finds the row.
    m_picked = site->Name;
    // The tab first: showing it loads the last-used settings into the frame, which the site's then
    // replace.
    if (m_showTab)
        m_showTab(TabOf(site->Link.Kind));
    frame->ShowLinkSettings(site->Link);
    return true;
}

// Called by a frame's controller once the unit has answered with its serial number and firmware.
// RecordConnect prefers m_picked when its link matches and otherwise chooses another site with the
// same link. An empty result site means the link belongs to no site, and nothing is recorded or
// shown.
void TfrmSiteBook::Identified(const TLinkSettings& link, const QString& serialNo, double firmware) {
    const TSiteConnectResult result =
        m_book->RecordConnect(link, serialNo, firmware, QDateTime::currentDateTimeUtc(), m_picked);
    if (result.Site.isEmpty())
        return;
    qCInfo(lcSiteBook).nospace() << "connected to site " << result.Site << ", serial number " << serialNo;
    // Yes stores the new serial number. No keeps the old one, so a later connect to the same unit
    // reports the mismatch again.
    if (result.SerialMismatch) {
        // The message takes the unit's serial number, the site's name and the stored serial
        // number, in that order.
        const QString text =
            Text(QStringLiteral("SerialMismatch")).arg(serialNo, result.Site, result.StoredSerialNo);
        if (ShowMessageDialog(text, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes)
            m_book->ConfirmSerialNo(result.Site, serialNo);
    }
    // The site the connect was recorded for becomes the picked one, even if another site was
    // picked before. The refill then moves it among the recent sites.
    m_picked = result.Site;
    FillList();
}

// Each refusal reason has its own translation key; a value outside the enum gives an empty text.
QString TfrmSiteBook::RefusalText(TSiteRefusal reason) const {
    switch (reason) {
        case TSiteRefusal::FieldCount:
            return Text(QStringLiteral("RefFieldCount"));
        case TSiteRefusal::NoName:
            return Text(QStringLiteral("RefNoName"));
        case TSiteRefusal::BadText:
            return Text(QStringLiteral("RefBadText"));
        case TSiteRefusal::TooLong:
            return Text(QStringLiteral("RefTooLong"));
        case TSiteRefusal::UnknownLink:
            return Text(QStringLiteral("RefUnknownLink"));
        case TSiteRefusal::MissingAddress:
            return Text(QStringLiteral("RefMissingAddress"));
        case TSiteRefusal::DuplicateName:
            return Text(QStringLiteral("RefDuplicate"));
        case TSiteRefusal::OpenQuote:
            return Text(QStringLiteral("RefOpenQuote"));
    }
    return {};
}

// Formats one refused line from the line number and the reason's text. When the row had a name,
// that name follows in parentheses, as in " (Pump 3)".
QString TfrmSiteBook::ProblemText(const TSiteImportProblem& problem) const {
    QString text = Text(QStringLiteral("LineProblem")).arg(problem.Line).arg(RefusalText(problem.Reason));
    if (!problem.Name.isEmpty())
        text += QStringLiteral(" (") + problem.Name + QLatin1Char(')');
    return text;
}

// Takes the link from the active tab's frame. When a site is picked, it also takes that site's
// name and notes, so saving under the same name replaces that site after a question. The name is
// trimmed before the check and the lookup, because the book compares and stores names trimmed.
void TfrmSiteBook::SaveAsSite() {
    TConnectionFrame* frame = FrameOfTab(m_activeTab);
    if (!frame || !RunSaveDialog)
        return;
    TSiteEntry entry;
    entry.Link = frame->CurrentLinkSettings();
    if (const auto picked = m_book->Find(m_picked)) {
        entry.Name = picked->Name;
        entry.Notes = picked->Notes;
    }
    if (!RunSaveDialog(entry))
        return;
    entry.Name = entry.Name.trimmed();
    // A refused entry is reported with its reason, and nothing is saved.
    if (const auto refusal = TSiteBook::CheckEntry(entry)) {
        ShowMessageDialog(Text(QStringLiteral("SaveRefused")).arg(RefusalText(*refusal)),
                          QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Find matches without regard to case, so saving "pump 3" over "Pump 3" also asks first; the
    // question shows the name as stored.
    if (const auto existing = m_book->Find(entry.Name)) {
        if (ShowMessageDialog(Text(QStringLiteral("AskReplace")).arg(existing->Name), QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    // Save replaces the site of the same name or adds a new one. The serial number, firmware and
    // last connect survive when the link stays the same.
    m_book->Save(entry);
    m_picked = entry.Name;
    FillList();
}

// Deletes the current row's site after a question; the picked site is forgotten when it is the one
// deleted.
void TfrmSiteBook::DeleteSite() {
    QTreeWidgetItem* item = lstSites->currentItem();
    if (!item)
        return;
    const QString name = item->data(ColName, kNameRole).toString();
    if (ShowMessageDialog(Text(QStringLiteral("AskDelete")).arg(name), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_book->Remove(name);
    if (m_picked == name)
        m_picked.clear();
    FillList();
}

// Reads a site file chosen by the user and refuses the whole file when TSiteBook::Parse does.
// Otherwise it merges the accepted sites into the book and reports the outcome in one message.
void TfrmSiteBook::ImportSites() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Open;
    request.Caption = Text(QStringLiteral("CaptionImport"));
    request.Path = QDir::homePath();
    request.Filter = Text(QStringLiteral("FileFilter"));
    const QString fileName = GetFileName(this, request);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageDialog(Text(QStringLiteral("ReadFailed")).arg(QDir::toNativeSeparators(fileName)),
                          QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    // One byte more than a site file may have is enough to refuse it, whatever the file's size.
    const TSiteImport import = TSiteBook::Parse(file.read(TSiteBook::kMaxFileSize + 1));
    switch (import.FileRefusal) {
        case TSiteImport::TFileRefusal::None:
            break;
        case TSiteImport::TFileRefusal::TooLarge:
            ShowMessageDialog(Text(QStringLiteral("FileTooLarge")), QMessageBox::Critical, QMessageBox::Ok);
            return;
        case TSiteImport::TFileRefusal::NotText:
            ShowMessageDialog(Text(QStringLiteral("FileNotText")), QMessageBox::Critical, QMessageBox::Ok);
            return;
        case TSiteImport::TFileRefusal::NoHeader:
            ShowMessageDialog(Text(QStringLiteral("FileNoHeader")), QMessageBox::Critical, QMessageBox::Ok);
            return;
    }
    // Merge counts every site it takes, replaced ones as well as new ones.
    const int taken = m_book->Merge(import.Entries);
    QStringList lines{Text(QStringLiteral("ImportDone")).arg(taken)};
    if (!import.IgnoredColumns.isEmpty())
        lines << Text(QStringLiteral("IgnoredColumns")).arg(import.IgnoredColumns.join(QStringLiteral(", ")));
    if (!import.Problems.isEmpty()) {
        lines << QString() << Text(QStringLiteral("ImportRefused"));
        // Only the first kProblemsShown refused lines are named. With 20 problems, for example, 15
        // lines follow and MoreProblems reports the remaining 5.
        for (qsizetype i = 0; i < import.Problems.size() && i < kProblemsShown; ++i)
            lines << ProblemText(import.Problems[i]);
        if (import.Problems.size() > kProblemsShown)
            lines << Text(QStringLiteral("MoreProblems")).arg(import.Problems.size() - kProblemsShown);
    }
    // The list is refilled before the message so the new sites show behind it.
    FillList();
    // A warning icon when any line was refused, information otherwise.
    ShowMessageDialog(lines.join(QLatin1Char('\n')),
                      import.Problems.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                      QMessageBox::Ok);
}

// Writes the whole book, in show order, to a file the user chooses.
void TfrmSiteBook::ExportSites() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Save;
    request.Caption = Text(QStringLiteral("CaptionExport"));
    request.Path = QDir::home().filePath(QStringLiteral("sites.csv"));
    request.Filter = Text(QStringLiteral("FileFilter"));
    request.DefaultSuffix = QStringLiteral("csv");
    const QString fileName = GetFileName(this, request);
    if (fileName.isEmpty())
        return;
    // A .txt name, in any case, gives tab-separated text; any other suffix gives CSV.
    const bool asText = QFileInfo(fileName).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes =
        m_book->Export(asText ? TSiteBook::TFileFormat::Text : TSiteBook::TFileFormat::Csv);
    // Whole or not at all: a failed write leaves a file of that name as it was.
    QSaveFile file(fileName);
    // The checks run in order and stop at the first failure: an unopened file is never written,
    // and a short write is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        ShowMessageDialog(Text(QStringLiteral("WriteFailed")).arg(QDir::toNativeSeparators(fileName)),
                          QMessageBox::Critical, QMessageBox::Ok);
    }
}
