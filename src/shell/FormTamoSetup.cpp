/*
 * Builds the setup window: a column of checkable page buttons beside a stacked page area, with an
 * about label and Accept/Discard/Close below. Pages arrive later through RegisterPage, which
 * parents them into sheets built in advance and shows their bar button. It also wires their
 * callbacks into RunStateMachine and the request methods, and hands them the protocol, firmware
 * version and internal-use flag stored so far; the Set methods pass later changes on to every
 * registered page. Each fresh showing resets tank, kind and box numbers, starts the state machine
 * and moves to the first registered page. Every way of closing goes through closeEvent.
 */
#include "FormTamoSetup.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "unitFailureReport.h"
#include "unitPageHost.h"
#include "unitSetupPage.h"
#include "unitWindowPlacement.h"
#include "unitWindowTranslation.h"
#include "unit_About.h"

namespace {

// Object names for one page's widgets plus the standard pixmap of its bar button; kPages is
// indexed by TPageIndex, so the order of its entries fixes which page each index and F-key means.
struct TPageEntry {
    const char* Tab;
    const char* Frame;
    const char* Button;
    const char* Header;
    const char* Selector;  // null: the page has no tank-number selector
    QStyle::StandardPixmap Picture;
};

// In the order of the bar, top to bottom; F1 is the first entry.
constexpr TPageEntry kPages[TfrmTamoSetup::kPageCount] = {
    {"tbshtMesswerte", "frmPageAktuelleMesswerte", "lmdshpbtnAktMess", "lblHeaderMesswerte", "frmTankNrMessw",
     QStyle::SP_FileDialogInfoView},
    {"tbshtMessauswertung", "frmPageMessauswertung", "lmdshpbtnMessausw", "lblHeaderMessauswertung", nullptr,
     QStyle::SP_FileDialogContentsView},
    {"tbshtDateTime", "frmPageDatumUhrzeit", "lmdshpbtnDateTime", "lblHeaderDateTime", nullptr,
     QStyle::SP_BrowserReload},
    {"tbshtMesswertgeber", "frmPageMesswertgeber", "lmdshpbtnMesswg", "lblHeaderMesswertgeber",
     "frmTankNrMesswg", QStyle::SP_ArrowDown},
    {"tbshtPeiltabellen", "frmPagePeiltab", "lmdshpbtnPeiltab", "lblHeaderPeiltabellen", "frmTankNrPeiltab",
     QStyle::SP_FileDialogDetailedView},
    {"tbshtInput", "frmPageInputBox", "lmdshpbtnInput", "lblHeaderInput", nullptr, QStyle::SP_ArrowRight},
    {"tbshtOutput", "frmPageOutputBox", "lmdshpbtnOutput", "lblHeaderOutput", nullptr, QStyle::SP_ArrowLeft},
    {"tbshtEvents", "frmPageOutputEvents", "lmdshpbtnEvents", "lblHeaderEvents", nullptr,
     QStyle::SP_FileDialogListView},
    {"tbshtLoadSave", "frmPageLoadSave", "lmdshpbtnLoadSave", "lblHeaderLoadSave", nullptr,
     QStyle::SP_DialogSaveButton},
};

constexpr int kBarButtonWidth = 140;
constexpr int kBarIconSize = 32;
// A caption wider than this goes onto two lines, so that one long caption does not widen the bar,
// and with it the window, beyond a laptop's screen.
constexpr int kBarCaptionWidth = 150;

// `caption` broken at the blank that gives the narrowest two lines, when it is wider than the bar
// allows; unchanged otherwise.
QString FitBarCaption(const QString& caption, const QFontMetrics& metrics) {
    // Measures without '&' mnemonic markers, as they are not drawn: "&Save" is measured as "Save".
    const auto width = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
    };
    // A caption that already holds a line break is taken as laid out and is neither measured nor
    // split again.
    if (caption.contains(QLatin1Char('\n')) || width(caption) <= kBarCaptionWidth)
        return caption;
    QString best = caption;
    int bestWidth = width(caption);
    // Walks every blank in turn; the loop ends when none is left (-1) and also when the first
    // blank stands at position 0.
    for (qsizetype at = caption.indexOf(QLatin1Char(' ')); at > 0;
         at = caption.indexOf(QLatin1Char(' '), at + 1)) {
        // The cost of a split is its wider line. For a three-word caption, splitting after word
        // one might give max(60, 120) = 120 and after word two max(110, 70) = 110, so the second
        // split wins.
        const int widest = std::max(width(caption.left(at)), width(caption.mid(at + 1)));
        // Strictly smaller only, so among equal splits the first one found is kept.
        if (widest < bestWidth) {
            bestWidth = widest;
            best = caption.left(at) + QLatin1Char('\n') + caption.mid(at + 1);
        }
    }
    // A caption with no blank, or none that narrows it, comes back unchanged even when wider than
    // kBarCaptionWidth.
    return best;
}

}  // namespace

TfrmTamoSetup::TfrmTamoSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTamoSetup"));
    // Fixed border with minimise and the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The controls come first: the translation callback reads the bar buttons, the headers and the
    // about label.
    CreateControls();

    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Parented to the window; showEvent finds it again with findChild and dereferences the result,
    // so it must stay a direct child.
    new TKeepCentred(this);
}

TfrmTamoSetup::~TfrmTamoSetup() = default;

void TfrmTamoSetup::CreateControls() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlPageButtons"));
    bar->setStyleSheet(kPageBarStyle);
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_pageButtons = new QButtonGroup(this);
    // One checked button at a time, with the page index as the button id, so idClicked delivers
    // the index directly.
    m_pageButtons->setExclusive(true);

    pgctrlSetupPages = new QStackedWidget(this);
    pgctrlSetupPages->setObjectName(QStringLiteral("pgctrlSetupPages"));
    // A page that has been shown keeps its room for the rest of the language, so the window does not
    // change size from page to page (a hidden page may ask for less than it needs when shown).
    connect(pgctrlSetupPages, &QStackedWidget::currentChanged, this, [this] {
        // Queued, so KeepPageRoom reads the size hint only after the current signal handling has
        // returned.
        QMetaObject::invokeMethod(
            this, [this] { KeepPageRoom(); }, Qt::QueuedConnection);
    });

    // Button, sheet and header exist for all nine indices from the start; only the page and
    // selector wait for RegisterPage.
    for (int index = 0; index < kPageCount; ++index) {
        const TPageEntry& entry = kPages[index];
        TPageSlot& slot = m_slots[index];

        slot.Button = new QToolButton(bar);
        slot.Button->setObjectName(QLatin1String(entry.Button));
        slot.Button->setCheckable(true);
        slot.Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        slot.Button->setIcon(style()->standardIcon(entry.Picture));
        slot.Button->setIconSize(QSize(kBarIconSize, kBarIconSize));
        // All as wide as the widest caption, so no language gets its captions cut.
        slot.Button->setMinimumWidth(kBarButtonWidth);
        // Natural height: a bar with few pages keeps its buttons at the top instead of stretching them.
        slot.Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        slot.Button->setVisible(false);  // until its page is registered
        barLayout->addWidget(slot.Button);
        // The id is the page index, which OnPageButtonClicked receives.
        m_pageButtons->addButton(slot.Button, index);

        slot.Sheet = new QWidget(pgctrlSetupPages);
        slot.Sheet->setObjectName(QLatin1String(entry.Tab));
        auto* sheetLayout = new QVBoxLayout(slot.Sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        slot.Header = new QLabel(slot.Sheet);
        slot.Header->setObjectName(QLatin1String(entry.Header));
        slot.Header->setAutoFillBackground(true);
        slot.Header->setForegroundRole(QPalette::HighlightedText);
        slot.Header->setBackgroundRole(QPalette::Highlight);
        // The header band is two text lines high, whatever the translation puts in it.
        slot.Header->setMinimumHeight(slot.Header->fontMetrics().height() * 2);
        sheetLayout->addWidget(slot.Header);
        // Sheets are added in index order, so the stack index equals the page index;
        // ActivePageIndex relies on this.
        pgctrlSetupPages->addWidget(slot.Sheet);

        // F1..F9 without a modifier; with Shift, Ctrl or Alt the keys pass on to the controls.
        auto* key = new QShortcut(QKeySequence(Qt::Key_F1 + index), this);
        // The index is captured by value; each shortcut keeps its own page index.
        connect(key, &QShortcut::activated, this, [this, index] { OnFunctionKey(index); });
    }
    // The stretch at the end holds the buttons at the top of the bar.
    barLayout->addStretch();
    connect(m_pageButtons, &QButtonGroup::idClicked, this, &TfrmTamoSetup::OnPageButtonClicked);

    lblAboutInfo = new QLabel(this);
    lblAboutInfo->setObjectName(QStringLiteral("lblAboutInfo"));
    QFont aboutFont = lblAboutInfo->font();
    aboutFont.setUnderline(true);
    lblAboutInfo->setFont(aboutFont);
    lblAboutInfo->setCursor(Qt::PointingHandCursor);
    // The label is not a button; the event filter turns a left-button release on it into the about
    // box.
    lblAboutInfo->installEventFilter(this);

    const TPageHostButtons buttons = CreatePageHostButtons(this);
    btnI18N = buttons.I18N;
    btnUebernehmen = buttons.Accept;
    btnVerwerfen = buttons.Discard;
    btnEnde = buttons.Close;
    connect(btnUebernehmen, &QPushButton::clicked, this, &TfrmTamoSetup::OnAcceptClicked);
    connect(btnVerwerfen, &QPushButton::clicked, this, &TfrmTamoSetup::OnDiscardClicked);
    // Close goes through close() and so through the same close query as every other way of
    // closing.
    connect(btnEnde, &QPushButton::clicked, this, &TfrmTamoSetup::close);

    // The timer runs the state machine with whatever event m_retriggerEvent holds when it fires.
    tmrRetriggerStateMachine = CreateRetriggerTimer(this, [this] { RunStateMachine(m_retriggerEvent); });
    m_failures = new TFailureReport(this, [this](const TFailure& failure) { ShowFailure(failure); });

    auto* top = new QHBoxLayout;
    top->addWidget(bar);
    top->addWidget(pgctrlSetupPages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblAboutInfo);
    bottom->addWidget(btnI18N);
    bottom->addStretch();
    bottom->addWidget(btnUebernehmen);
    bottom->addWidget(btnVerwerfen);
    bottom->addWidget(btnEnde);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    // The window takes its layout's size hint and cannot be resized by hand; KeepPageRoom lets it
    // grow between pages but never shrink within one language.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmTamoSetup::RegisterPage(int index, TSetupPage* page, TTankSelector* selector) {
    // Each index takes one page only, once; a null page or an index outside 0..8 is refused as
    // well.
    if (index < 0 || index >= kPageCount || !page || m_slots[index].Page)
        throw Exception(QStringLiteral("Illegal Parameter"));
    const TPageEntry& entry = kPages[index];
    // Only entries with a selector name (pages 0, 3 and 4) may take a selector.
    if (selector && !entry.Selector)
        throw Exception(QStringLiteral("Illegal Parameter"));

    TPageSlot& slot = m_slots[index];
    // The static_cast holds because CreateControls gave every sheet a QVBoxLayout.
    auto* sheetLayout = static_cast<QVBoxLayout*>(slot.Sheet->layout());
    if (selector) {
        selector->setObjectName(QLatin1String(entry.Selector));
        selector->setParent(slot.Sheet);
        // The selector's change goes through the state machine; the returned flag tells the
        // selector whether the tank may change now.
        selector->OnTankChange = [this](int tank, int kind) { return RequestTankChange(tank, kind); };
        selector->SetFirmwareVersion(m_firmwareVersion);
        // Added after the header and before the page, so the selector stands between them.
        sheetLayout->addWidget(selector);
        slot.Selector = selector;
    }
    page->setObjectName(QLatin1String(entry.Frame));
    page->setParent(slot.Sheet);
    // Stretch 1 gives the page all spare height of the sheet.
    sheetLayout->addWidget(page, 1);
    slot.Page = page;

    page->OnTransferDone = [this] { RunStateMachine(TEvent::TransferDone); };
    page->OnValueChanged = [this] { RunStateMachine(TEvent::ValueChanged); };
    page->OnProtocolError = [this](int) { HandleProtocolError(); };
    page->OnLocalFailure = [this](const QString& text) { HandlePageFailure(text); };
    // Only the two box pages get a box-change callback, each routed to its own request.
    if (index == PageInputBox)
        page->OnBoxChange = [this](int box) { return RequestInputBoxChange(box); };
    else if (index == PageOutputBox)
        page->OnBoxChange = [this](int box) { return RequestOutputBoxChange(box); };

    // A page may join after the connection values were set.
    page->SetProtocol(m_protocol);
    page->SetFirmwareVersion(m_firmwareVersion);
    if (index == PageMessauswertung)
        page->SetInternalUse(m_internalUse);
    // The button appears last, once the page is wired and can be reached.
    slot.Button->setVisible(true);
}

TSetupPage* TfrmTamoSetup::Page(int index) const {
    // Null both for an index out of range and for a slot with no registered page.
    return index >= 0 && index < kPageCount ? m_slots[index].Page : nullptr;
}

TTankSelector* TfrmTamoSetup::TankSelector(int index) const {
    return index >= 0 && index < kPageCount ? m_slots[index].Selector : nullptr;
}

bool TfrmTamoSetup::IsPresent(int index) const {
    return Page(index) != nullptr;
}

int TfrmTamoSetup::ActivePageIndex() const {
    // Equals the page index, as sheets were added in index order; -1 while the stack is empty.
    return pgctrlSetupPages->currentIndex();
}

TSetupPage* TfrmTamoSetup::ActivePage() const {
    return Page(ActivePageIndex());
}

void TfrmTamoSetup::SetProtocol(TTamoServiceProtokoll* protocol) {
    // Kept so that pages registered later receive it too.
    m_protocol = protocol;
    for (const TPageSlot& slot : m_slots) {
        if (slot.Page)
            slot.Page->SetProtocol(protocol);
    }
}

void TfrmTamoSetup::SetFirmwareVersion(double version) {
    // Selectors get the version as well as pages.
    m_firmwareVersion = version;
    for (const TPageSlot& slot : m_slots) {
        if (slot.Page)
            slot.Page->SetFirmwareVersion(version);
        if (slot.Selector)
            slot.Selector->SetFirmwareVersion(version);
    }
}

void TfrmTamoSetup::SetInternalUse(bool on) {
    // Only the page at PageMessauswertung takes this flag.
    m_internalUse = on;
    if (TSetupPage* page = Page(PageMessauswertung))
        page->SetInternalUse(on);
}

void TfrmTamoSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // spontaneous() marks a show that comes from the window system, such as un-minimising; only a
    // show by the program resets the window.
    if (event->spontaneous())
        return;  // restored from the task bar, not shown anew

    // Layouts are refreshed before the room is taken, and the window is centred last, on its final
    // size.
    TKeepCentred::RefreshLayouts(this);
    KeepPageRoom();
    findChild<TKeepCentred*>(QString(), Qt::FindDirectChildrenOnly)->CentreOnScreen();

    // Each showing starts with tank 1, kind 0 and box 1, in the stored requests and in every view
    // alike.
    m_closeWithoutAsking = false;
    m_requestedTank = 1;
    m_requestedKind = 0;
    m_requestedInputBox = 1;
    m_requestedOutputBox = 1;
    ForEachTankView(
        [](TSetupPage* page) {
            page->SetTankNumber(1);
            page->SetTerminalKind(0);
        },
        [](TTankSelector* selector) {
            selector->SetTankNumber(1);
            selector->SetTerminalKind(0);
        });
    for (int index : {PageInputBox, PageOutputBox}) {
        if (TSetupPage* page = Page(index))
            page->SetBoxNumber(1);
    }

    // Starts reading the page that is active now; the change to the first page then leaves it at once.
    m_state = TState::ReadPending;
    // Retrigger is run with the state already set to ReadPending.
    RunStateMachine(TEvent::Retrigger);
    // The first registered page in bar order: with page 0 unregistered and page 1 registered, page
    // 1 is chosen; with none registered no page change is requested.
    int first = PageAktuelleMesswerte;
    while (first < kPageCount && !IsPresent(first)) ++first;
    if (first < kPageCount) {
        // Checking the button emits no idClicked, so the page change is requested explicitly.
        PutButtonDown(first);
        RequestPageChange(first);
    }
    PrepareTranslationEditingOfParts();
}

// Every way of closing comes here: Close, the window's close button, Alt+F4, Escape, and the state
// machine itself after the user's answer.
void TfrmTamoSetup::closeEvent(QCloseEvent* event) {
    if (!m_closeWithoutAsking) {
        // The state machine answers through m_mayClose; if it refuses, the close is ignored and
        // the window stays open.
        RunStateMachine(TEvent::CloseRequest);
        if (!m_mayClose) {
            event->ignore();
            return;
        }
    }
    // A read, question or message still due belongs to this showing, not to the next one.
    tmrRetriggerStateMachine->stop();
    m_failures->Clear();
    if (TSetupPage* page = ActivePage())
        page->LeavePage();
    event->accept();
    // Ends the modal exec() with Rejected, whichever way the close came.
    QDialog::done(QDialog::Rejected);
}

void TfrmTamoSetup::reject() {
    // Escape and every other reject take the close query through closeEvent.
    close();
}

bool TfrmTamoSetup::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the about label is consumed; everything else goes on to
    // QDialog.
    if (watched == lblAboutInfo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowAbout();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTamoSetup::OnPageButtonClicked(int index) {
    // The exclusive group has already checked the clicked button; on refusal the active page's
    // button is checked again.
    if (!RequestPageChange(index))
        PutButtonDown(ActivePageIndex());
}

void TfrmTamoSetup::OnFunctionKey(int index) {
    // An F-key for an unregistered page does nothing.
    if (!IsPresent(index))
        return;
    // A shortcut does not click the button, so it is checked here before taking the same path as a
    // click.
    PutButtonDown(index);
    OnPageButtonClicked(index);
}

void TfrmTamoSetup::PutButtonDown(int index) {
    // setChecked does not emit idClicked, so this only moves the checkmark; an index such as -1 is
    // ignored.
    if (index >= 0 && index < kPageCount)
        m_slots[index].Button->setChecked(true);
}

void TfrmTamoSetup::OnAcceptClicked() {
    RunStateMachine(TEvent::Accept);
}

void TfrmTamoSetup::OnDiscardClicked() {
    RunStateMachine(TEvent::Discard);
}

void TfrmTamoSetup::ShowAbout() {
    Tfrm_About about(this);
    about.exec();
}

void TfrmTamoSetup::SetAcceptDiscardEnabled(bool on) {
    btnUebernehmen->setEnabled(on);
    btnVerwerfen->setEnabled(on);
}

void TfrmTamoSetup::SetCloseAndTankTableSelectorEnabled(bool on) {
    btnEnde->setEnabled(on);
    if (TTankSelector* selector = TankSelector(PagePeiltabellen))
        selector->setEnabled(on);
}

void TfrmTamoSetup::SetAnswerFlags(bool on) {
    // Sets all four answer flags at once, so every request gets the same answer.
    m_tankChangeAccepted = on;
    m_pageChangeAccepted = on;
    m_boxChangeAccepted = on;
    m_mayClose = on;
}

void TfrmTamoSetup::ForEachTankView(const std::function<void(TSetupPage*)>& page,
                                    const std::function<void(TTankSelector*)>& selector) const {
    // Selectors are all updated first, then the pages, for indices 0, 3 and 4 only.
    for (int index : {PageAktuelleMesswerte, PageMesswertgeber, PagePeiltabellen}) {
        if (m_slots[index].Selector)
            selector(m_slots[index].Selector);
    }
    for (int index : {PageAktuelleMesswerte, PageMesswertgeber, PagePeiltabellen}) {
        if (m_slots[index].Page)
            page(m_slots[index].Page);
    }
}

QString TfrmTamoSetup::Text(const QString& key) const {
    return m_translation->Text(key);
}

void TfrmTamoSetup::KeepPageRoom() {
    // The minimum only grows: a minimum of 400x300 with a hint of 500x250 becomes 500x300.
    pgctrlSetupPages->setMinimumSize(
        pgctrlSetupPages->minimumSize().expandedTo(pgctrlSetupPages->sizeHint()));
}

void TfrmTamoSetup::RetranslateComposedTexts() {
    // One size per language, whichever page is shown: once every page has its new texts.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued behind the retranslation, the old language's room is dropped and the room is
            // measured again.
            pgctrlSetupPages->setMinimumSize(0, 0);
            TKeepCentred::RefreshLayouts(this);
            KeepPageRoom();
        },
        Qt::QueuedConnection);
    lblAboutInfo->setText(Text(QStringLiteral("AboutText")));
    for (const TPageSlot& slot : m_slots)
        slot.Button->setText(FitBarCaption(slot.Button->text(), slot.Button->fontMetrics()));
    // Bold CJK glyphs blur at this size.
    const bool bold = m_translation->Language() != TamoLanguage::Chinese;
    for (const TPageSlot& slot : m_slots) {
        QFont font = slot.Header->font();
        font.setBold(bold);
        slot.Header->setFont(font);
    }
}

// The window's own table and those of its pages and selectors: in translation-editing mode each
// takes the file beside the program and shows its I18N button.
void TfrmTamoSetup::PrepareTranslationEditingOfParts() {
    m_translation->PrepareTranslationEditing(btnI18N);
    // findChildren searches recursively and also finds the window's own translation, which is
    // skipped; the others get no button.
    const QList<TWindowTranslation*> parts = findChildren<TWindowTranslation*>();
    for (TWindowTranslation* part : parts) {
        if (part != m_translation)
            part->PrepareTranslationEditing(nullptr);
    }
}
