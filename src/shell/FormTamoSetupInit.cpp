/*
 * Runs the start-up window: a header with a drawn logo and a description of the active connection
 * tab, a tab per connection kind holding that kind's link frame, and buttons for language, connect
 * and close. On first paint it sets the title and makes sure a language is chosen, closing if the
 * user cancels; it then reads the command-line switches and prepares translation editing. Connect
 * hands control to the active frame; when the frame reports a connection, the protocol goes to the
 * main window, this window hides and the main window runs modally until a scope guard brings this
 * window back. While an attempt runs, SetIdle(false) locks tabs, buttons and the site picker.
 */
#include "FormTamoSetupInit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DataModLanguage.h"
#include "FileVersion.h"
#include "FormSprachauswahl.h"
#include "FormTamoSetup.h"
#include "TamoServiceprotoDefinitions.h"
#include "unitI18NHelper.h"
#include "unitLinkFrame.h"
#include "unitTamoServiceProtokoll.h"
#include "unitWindowPlacement.h"
#include "unitWindowTranslation.h"

Q_LOGGING_CATEGORY(lcStartup, "tamo.shell.startup")

namespace {

// Logical size in pixels; DrawLogo paints at twice this many device pixels.
constexpr int kLogoSize = 56;

struct TTabEntry {
    const char* SheetName;
    const char* DescriptionKey;
};

// The order must match TConnectionTab, as tabs are indexed by it; each entry names the sheet and
// the text key of its description.
constexpr TTabEntry kTabs[TfrmTamoSetupInit::TabCount] = {
    {"tbshtSerial", "IDS_3"},
    {"tbshtTcpIp", "IDS_9"},
    {"tbshtModem", "IDS_10"},
    {"tbshtSimulation", "IDS_11"},
};

// A tank with its filling and a probe standing in it.
QPixmap DrawLogo(const QPalette& palette) {
    const qreal ratio = 2.0;
    // 112x112 device pixels shown as 56x56 logical pixels, so the drawing stays sharp on
    // high-density screens.
    QPixmap logo(QSize(kLogoSize, kLogoSize) * ratio);
    logo.setDevicePixelRatio(ratio);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    // Tank at x 6, y 14, 44 wide and 36 high, so its bottom is at y 50.
    const QRectF tank(6, 14, kLogoSize - 12, kLogoSize - 20);
    QPainterPath outline;
    outline.addRoundedRect(tank, 8, 8);
    const QColor steel(0x1f, 0x4e, 0x79);
    const QColor fuel(0x4a, 0x90, 0xd9);
    // The inside takes the palette's Base colour, the same colour the header is filled with.
    painter.fillPath(outline, palette.color(QPalette::Base));
    painter.save();
    painter.setClipPath(outline);
    // The filling starts 45% down the tank: 14 + 36 * 0.45 = 30.2. The rectangle overshoots at the
    // bottom, and the clip trims it to the rounded outline.
    painter.fillRect(QRectF(tank.left(), tank.top() + tank.height() * 0.45, tank.width(), tank.height()),
                     fuel);
    painter.restore();
    painter.setPen(QPen(steel, 2.5));
    painter.drawPath(outline);

    const qreal probeX = tank.center().x();
    painter.setPen(QPen(steel, 3, Qt::SolidLine, Qt::RoundCap));
    // The probe runs from y 4, above the tank top at 14, down to 3 pixels above the bottom, y 47.
    painter.drawLine(QPointF(probeX, 4), QPointF(probeX, tank.bottom() - 3));
    painter.setBrush(steel);
    // The marker sits at the same height as the filling's surface, y 30.2.
    painter.drawEllipse(QPointF(probeX, tank.top() + tank.height() * 0.45), 4, 3);
    return logo;
}

}  // namespace

TfrmTamoSetupInit::TfrmTamoSetupInit(const TLinkFrames& frames, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTamoSetupInit"));
    // A fixed border with minimise and the system menu only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The program name is dropped; EvaluateSwitches sees only the real arguments.
    m_arguments = QCoreApplication::arguments().mid(1);

    CreateControls(frames);
    // A tab may have no frame; only frames that exist get the connected callback.
    for (TLinkFrame* frame : m_frames) {
        if (frame)
            frame->SetOnConnected([this](TTamoServiceProtokoll* protocol) { OnConnected(protocol); });
    }
    pgctrlConnections->setCurrentIndex(TabSerial);
    SetIdle(true);

    // The replaced handler is kept, to pass on errors in OnException and to be put back in the
    // destructor.
    m_previousExceptionHandler =
        SetApplicationExceptionHandler([this](const std::exception& error) { OnException(error); });

    // Created after the controls, as its callback reads lblDescription.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Parented to the window; showEvent finds it with findChild and dereferences it.
    new TKeepCentred(this);
}

TfrmTamoSetupInit::~TfrmTamoSetupInit() {
    SetApplicationExceptionHandler(m_previousExceptionHandler);
}

void TfrmTamoSetupInit::CreateControls(const TLinkFrames& frames) {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    // The header shows the Base colour instead of the window colour.
    headerPalette.setColor(QPalette::Window, headerPalette.color(QPalette::Base));
    header->setPalette(headerPalette);
    imgLogo = new QLabel(header);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(DrawLogo(palette()));
    lblDescription = new QLabel(header);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(imgLogo, 0, Qt::AlignTop);
    headerLayout->addSpacing(imgLogo->fontMetrics().averageCharWidth() * 2);
    headerLayout->addWidget(lblDescription, 1);

    pgctrlConnections = new QTabWidget(this);
    pgctrlConnections->setObjectName(QStringLiteral("pgctrlConnections"));
    // Every tab caption in full, in every language: the window grows instead of scrolling its tabs.
    pgctrlConnections->setUsesScrollButtons(false);
    pgctrlConnections->setElideMode(Qt::ElideNone);
    // Indexed like kTabs and TConnectionTab; a null entry leaves an empty sheet behind its tab.
    m_frames = {frames.Serial, frames.TcpIp, frames.Modem, frames.Simulation};
    for (int tab = 0; tab < TabCount; ++tab) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(kTabs[tab].SheetName));
        auto* sheetLayout = new QVBoxLayout(sheet);
        if (TLinkFrame* frame = m_frames[tab]) {
            // A recorded widget is what Frame() checks, so a tab without one never yields a frame.
            m_frameWidgets[tab] = frame->Widget();
            sheetLayout->addWidget(frame->Widget());
        }
        sheetLayout->addStretch();
        pgctrlConnections->addTab(sheet, QString());
        m_sheets[tab] = sheet;
    }
    // Connected before the room lambda, so OnTabChanged runs first on each change.
    connect(pgctrlConnections, &QTabWidget::currentChanged, this, &TfrmTamoSetupInit::OnTabChanged);
    // A tab that has been shown keeps its room for the rest of the language, so the window does not
    // change size from tab to tab (a hidden tab may ask for less than it needs when shown).
    connect(pgctrlConnections, &QTabWidget::currentChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { KeepTabRoom(); }, Qt::QueuedConnection);
    });

    auto makeButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    btbtnSprachauswahl = makeButton("btbtnSprachauswahl");
    btnI18N = makeButton("btnI18N");
    btnI18NProto = makeButton("btnI18NProto");
    btnConnect = makeButton("btnConnect");
    btnClose = makeButton("btnClose");
    btnI18N->setVisible(false);
    btnI18NProto->setVisible(false);
    // Enter in the window presses Connect.
    btnConnect->setDefault(true);
    connect(btbtnSprachauswahl, &QPushButton::clicked, this, &TfrmTamoSetupInit::OnLanguagesClicked);
    connect(btnConnect, &QPushButton::clicked, this, &TfrmTamoSetupInit::OnConnectClicked);
    // Closing goes through closeEvent, which emits Closed once the close is accepted.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btbtnSprachauswahl);
    buttons->addWidget(btnI18N);
    buttons->addWidget(btnI18NProto);
    buttons->addStretch();
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    // The site picker is optional; picking a site can switch the tab, and the picker learns the
    // starting tab at once.
    if (frames.Sites) {
        m_sites = frames.Sites;
        m_sitesWidget = frames.Sites->Widget();
        layout->addWidget(m_sitesWidget);
        m_sites->SetShowTab([this](int tab) { pgctrlConnections->setCurrentIndex(tab); });
        m_sites->ActiveTabChanged(m_activeTab);
    }
    layout->addWidget(pgctrlConnections);
    layout->addLayout(buttons);
    // The window takes its layout's size hint; KeepTabRoom and the description's minimum size
    // decide it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmTamoSetupInit::SetMainWindow(TfrmTamoSetup* mainWindow) {
    m_mainWindow = mainWindow;
    // The start-up window is hidden while the main window is shown; closing the main window must not
    // count as closing the program's last window.
    if (mainWindow)
        mainWindow->setAttribute(Qt::WA_QuitOnClose, false);
}

QString TfrmTamoSetupInit::WindowCaption(const QString& version, const QString& versionWithBuild) {
    QString caption = QStringLiteral("TAMO-Setup ") + version;
    if (versionWithBuild.split(QLatin1Char('.')).value(3) != kReleaseBuild)
        caption += kBetaMark;
    return caption;
}

TfrmTamoSetupInit::TSwitches TfrmTamoSetupInit::EvaluateSwitches(const QStringList& arguments) {
    TSwitches switches;
    // Only the first kSwitchPositions arguments count; matching ignores case, unknown arguments
    // are ignored, and both switches may be set together.
    for (const QString& argument : arguments.mid(0, kSwitchPositions)) {
        if (argument.compare(kInternalUseSwitch, Qt::CaseInsensitive) == 0)
            switches.InternalUse = true;
        if (argument.compare(kTranslationEditingSwitch, Qt::CaseInsensitive) == 0)
            switches.TranslationEditing = true;
    }
    return switches;
}

TLinkFrame* TfrmTamoSetupInit::Frame(int tab) const {
    // Null for a tab out of range or a tab whose frame widget was never recorded.
    if (tab < 0 || tab >= TabCount || !m_frameWidgets[tab])
        return nullptr;
    return m_frames[tab];
}

QString TfrmTamoSetupInit::DescriptionText() const {
    return Text(QLatin1String(kTabs[m_activeTab].DescriptionKey));
}

void TfrmTamoSetupInit::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closed is emitted only when the close went through.
    if (event->isAccepted())
        emit Closed();
}

void TfrmTamoSetupInit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only until the first paint; a later show(), such as the one after a connection ends, keeps
    // the window where it is.
    if (m_firstPaint && !event->spontaneous())
        findChild<TKeepCentred*>(QString(), Qt::FindDirectChildrenOnly)->CentreOnScreen();
}

void TfrmTamoSetupInit::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_firstPaint)
        return;
    // Cleared at once, so FirstPaint is queued a single time.
    m_firstPaint = false;
    // After the paint, so the window stands on the screen when the language dialog comes up above it.
    QMetaObject::invokeMethod(this, &TfrmTamoSetupInit::FirstPaint, Qt::QueuedConnection);
}

void TfrmTamoSetupInit::FirstPaint() {
    setWindowTitle(WindowCaption(GetFileVersionText(QString(), false), GetFileVersionText(QString(), true)));
    // Without a language the program does not go on: the window closes.
    if (!ApplyLanguageAtStart()) {
        close();
        return;
    }
    // OnTabChanged loads a frame's settings only on a change of tab, so the tab current at start
    // gets them here.
    if (TLinkFrame* serial = Frame(TabSerial))
        serial->LoadSettings();
    RetranslateComposedTexts();
    // Switches are read after the language is settled; internal use reaches the main window only
    // if SetMainWindow was called before.
    ApplyArguments();

    m_translation->PrepareTranslationEditing(btnI18N);
    const QList<TWindowTranslation*> parts = findChildren<TWindowTranslation*>();
    for (TWindowTranslation* part : parts) {
        if (part != m_translation)
            part->PrepareTranslationEditing(nullptr);
    }
    // The protocol texts have their own editing button.
    PrepareProtocolTranslationEditing(btnI18NProto);
}

bool TfrmTamoSetupInit::ApplyLanguageAtStart() {
    // A stored language ends the matter; only without one is the user asked.
    if (TdtmdlLanguage::ApplyStoredLanguage())
        return true;
    // English is set first, so the dialog opens in a known language.
    TdtmdlLanguage::SetActiveLanguage(TamoLanguage::English);
    if (!SelectLanguage(this))
        return false;
    // Stored only on confirmation; after Cancel the caller closes the window.
    TdtmdlLanguage::StoreActiveLanguage();
    return true;
}

void TfrmTamoSetupInit::ApplyArguments() {
    m_switches = EvaluateSwitches(m_arguments);
    SetTranslationEditing(m_switches.TranslationEditing);
    if (m_mainWindow)
        m_mainWindow->SetInternalUse(m_switches.InternalUse);
}

void TfrmTamoSetupInit::KeepTabRoom() {
    // The minimum only grows within a language, as KeepPageRoom does for the main window.
    pgctrlConnections->setMinimumSize(
        pgctrlConnections->minimumSize().expandedTo(pgctrlConnections->sizeHint()));
}

void TfrmTamoSetupInit::RetranslateComposedTexts() {
    // One size per language, whichever tab is shown: once every frame has its new texts.
    QMetaObject::invokeMethod(
        this,
        [this] {
            pgctrlConnections->setMinimumSize(0, 0);
            TKeepCentred::RefreshLayouts(this);
            KeepTabRoom();
        },
        Qt::QueuedConnection);
    lblDescription->setText(DescriptionText());
    QFont font = lblDescription->font();
    // Bold CJK glyphs run together at this size.
    font.setBold(m_translation->Language() != TamoLanguage::Chinese);
    lblDescription->setFont(font);
    // Room for the longest description of the four tabs, as the label itself measures it (glyphs
    // of other fonts included): the window keeps one size from tab to tab and changes it only with
    // the language.
    QSize room;
    // Reset first, so a larger room from the previous language does not carry over.
    lblDescription->setMinimumSize(0, 0);
    for (const TTabEntry& tab : kTabs) {
        lblDescription->setText(Text(QLatin1String(tab.DescriptionKey)));
        room = room.expandedTo(lblDescription->sizeHint());
    }
    lblDescription->setText(DescriptionText());
    lblDescription->setMinimumSize(room);
}

void TfrmTamoSetupInit::OnTabChanged(int index) {
    // During a connection attempt the switch is undone with signals blocked, so neither
    // OnTabChanged nor the room lambda runs a second time.
    if (!m_tabChangeAllowed) {
        const QSignalBlocker blocker(pgctrlConnections);
        pgctrlConnections->setCurrentIndex(m_activeTab);
        return;
    }
    m_activeTab = static_cast<TConnectionTab>(index);
    lblDescription->setText(DescriptionText());
    // Connect is enabled only on a tab with a frame.
    btnConnect->setEnabled(Frame(m_activeTab) != nullptr);
    if (TLinkFrame* frame = Frame(m_activeTab))
        frame->LoadSettings();
    if (m_sitesWidget)
        m_sites->ActiveTabChanged(m_activeTab);
}

void TfrmTamoSetupInit::OnConnectClicked() {
    TLinkFrame* frame = Frame(m_activeTab);
    if (!frame)
        return;
    // Locked before Connect; success is answered by OnConnected, whose guard unlocks the window
    // again.
    SetIdle(false);
    try {
        frame->Connect();
    } catch (const std::exception&) {
        // The frame has told the user already, or the attempt ended with the silent cancel.
        SetIdle(true);
    }
}

void TfrmTamoSetupInit::OnConnected(TTamoServiceProtokoll* protocol) {
    // However the connection ends, the start-up window is back and usable.
    const auto restore = qScopeGuard([this] {
        qCInfo(lcStartup) << "connection ended";
        if (m_mainWindow)
            m_mainWindow->SetProtocol(nullptr);
        SetIdle(true);
        show();
    });
    if (!m_mainWindow || !protocol)
        return;
    qCInfo(lcStartup).nospace() << "connected on tab " << m_activeTab << ", firmware "
                                << QString::number(protocol->SoftwareVersion(), 'f', 2);
    m_mainWindow->SetProtocol(protocol);
    m_mainWindow->SetFirmwareVersion(protocol->SoftwareVersion());
    hide();
    // Blocks until the main window's closeEvent ends its exec; the guard then clears the protocol
    // and shows this window.
    m_mainWindow->exec();
}

void TfrmTamoSetupInit::OnLanguagesClicked() {
    // The language is stored only when the user confirmed one.
    if (SelectLanguage(this))
        TdtmdlLanguage::StoreActiveLanguage();
}

void TfrmTamoSetupInit::OnException(const std::exception& error) {
    // Unlocked for every error. The silent cancel is swallowed; any other error goes to the
    // handler this window replaced, if there was one.
    SetIdle(true);
    if (ExceptionMessage(error) == kSilentCancelMessage)
        return;
    if (m_previousExceptionHandler)
        m_previousExceptionHandler(error);
}

void TfrmTamoSetupInit::SetIdle(bool idle) {
    m_tabChangeAllowed = idle;
    pgctrlConnections->tabBar()->setEnabled(idle);
    btbtnSprachauswahl->setEnabled(idle);
    // Connect also needs a frame on the active tab, not only an idle window.
    btnConnect->setEnabled(idle && Frame(m_activeTab) != nullptr);
    btnClose->setEnabled(idle);
    // A site picked while a connection is made would change the fields under it.
    if (m_sitesWidget)
        m_sitesWidget->setEnabled(idle);
}

QString TfrmTamoSetupInit::Text(const QString& key) const {
    // Gives an empty text while the translation does not exist yet; it is created only at the end
    // of the constructor.
    return m_translation ? m_translation->Text(key) : QString();
}
