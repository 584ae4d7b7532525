/*
 * Shows a modal report of one caught exception. The top holds a heading with the exception type
 * and message. Below it, a details panel can open with the program's path and version, the place
 * of the exception, and buttons for the call stack, the log and printing. The constructor builds
 * the controls, fills them from the description, then attaches the window translation, which is
 * given a callback to re-text the details button. Only then is the panel closed. Two process-wide
 * hooks can replace the modal run and the print set-up dialog.
 */
#include "FormExceptionReport.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "FormLogView.h"
#include "unitLogFile.h"
#include "unitMessageDialogs.h"
#include "unitWindowTranslation.h"

namespace {

// The message box is fixed at (4 + 1) line spacings; e.g. 16-pixel spacing gives 80 pixels.
constexpr int kMessageLines = 4;
// This is the minimum width, in average characters, of the message box and of each detail field.
constexpr int kFieldWidthChars = 48;

// Both hooks are empty unless set; Run and OnPrintClicked check them on every call.
TfrmExceptionReport::TShowHook g_showHook;
TfrmExceptionReport::TPrintSetupHook g_printSetupHook;

}  // namespace

TfrmExceptionReport::TfrmExceptionReport(const TExceptionDescription& description, TLogFile* log,
                                         QWidget* parent)
    : QDialog(parent), m_description(description), m_log(log) {
    setObjectName(QStringLiteral("frmExceptionReport"));
    setWindowTitle(kApplicationTitle);
    // Only a title and a close button are requested, with no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    CreateControls();
    Fill();
    // Created after CreateControls and Fill, so the named controls already exist when Apply runs;
    // the callback re-texts the details button.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Called only once m_translation exists, since SetDetailsShown calls RetranslateComposedTexts,
    // which uses it.
    SetDetailsShown(false);
}

void TfrmExceptionReport::CreateControls() {
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    // The standard critical icon is drawn at the style's message-box icon size.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblExceptionType = new QLabel(this);
    lblExceptionType->setObjectName(QStringLiteral("lblExceptionType"));
    // The type text can be selected and copied, but not edited.
    lblExceptionType->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lblExceptionType->font();
    bold.setBold(true);
    lblExceptionType->setFont(bold);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* headings = new QVBoxLayout;
    headings->addWidget(lblHeading);
    headings->addWidget(lblExceptionType);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(icon, 0, Qt::AlignTop);
    topLayout->addLayout(headings, 1);

    memMessage = new QPlainTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setReadOnly(true);
    // The height is fixed and does not grow with the message; longer text scrolls.
    memMessage->setFixedHeight(memMessage->fontMetrics().lineSpacing() * (kMessageLines + 1));
    memMessage->setMinimumWidth(memMessage->fontMetrics().averageCharWidth() * kFieldWidthChars);

    btnDetails = new QPushButton(this);
    btnDetails->setObjectName(QStringLiteral("btnDetails"));
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnDetails, &QPushButton::clicked, this, &TfrmExceptionReport::OnDetailsClicked);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDetails);
    buttons->addWidget(btnClose);

    pnlDetails = new QWidget(this);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    grpbxApplication = new QGroupBox(pnlDetails);
    grpbxApplication->setObjectName(QStringLiteral("grpbxApplication"));
    auto* application = new QFormLayout(grpbxApplication);
    // These are the application fields; each label is made the buddy of its edit.
    edtPath = AddField(application, "lblPath", "edtPath");
    edtVersion = AddField(application, "lblVersion", "edtVersion");
    grpbxExecution = new QGroupBox(pnlDetails);
    grpbxExecution->setObjectName(QStringLiteral("grpbxExecution"));
    auto* execution = new QFormLayout(grpbxExecution);
    edtUnit = AddField(execution, "lblUnit", "edtUnit");
    edtLine = AddField(execution, "lblLine", "edtLine");
    edtClass = AddField(execution, "lblClass", "edtClass");
    edtMethod = AddField(execution, "lblMethod", "edtMethod");
    edtAddress = AddField(execution, "lblAddress", "edtAddress");
    edtSenderClass = AddField(execution, "lblSenderClass", "edtSenderClass");
    edtSenderName = AddField(execution, "lblSenderName", "edtSenderName");

    btnCallStack = new QPushButton(pnlDetails);
    btnCallStack->setObjectName(QStringLiteral("btnCallStack"));
    btnLogFile = new QPushButton(pnlDetails);
    btnLogFile->setObjectName(QStringLiteral("btnLogFile"));
    btnPrint = new QPushButton(pnlDetails);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    connect(btnCallStack, &QPushButton::clicked, this, &TfrmExceptionReport::OnCallStackClicked);
    connect(btnLogFile, &QPushButton::clicked, this, &TfrmExceptionReport::OnLogFileClicked);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmExceptionReport::OnPrintClicked);
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addWidget(btnCallStack);
    detailButtons->addWidget(btnLogFile);
    detailButtons->addStretch();
    detailButtons->addWidget(btnPrint);

    auto* details = new QVBoxLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(grpbxApplication);
    details->addWidget(grpbxExecution);
    details->addLayout(detailButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(memMessage);
    layout->addLayout(buttons);
    layout->addWidget(pnlDetails);
    // The dialog grows by the details' height when they open and shrinks again when they close.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* TfrmExceptionReport::AddField(QFormLayout* layout, const char* labelName, const char* editName) {
    // Both widgets are parented to the group box that owns the form layout, so the box deletes
    // them.
    auto* label = new QLabel(layout->parentWidget());
    label->setObjectName(QLatin1String(labelName));
    auto* edit = new QLineEdit(layout->parentWidget());
    edit->setObjectName(QLatin1String(editName));
    edit->setReadOnly(true);
    // The same width as the message box keeps the columns of both groups aligned.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kFieldWidthChars);
    label->setBuddy(edit);
    layout->addRow(label, edit);
    return edit;
}

void TfrmExceptionReport::Fill() {
    // Path and version come from the running program, not from the description.
    const TProgramFacts facts = TProgramFacts::Current();
    lblExceptionType->setText(m_description.Type);
    memMessage->setPlainText(m_description.Message);
    edtPath->setText(facts.Path);
    edtVersion->setText(facts.Version);
    edtUnit->setText(m_description.Unit);
    edtLine->setText(m_description.Line);
    edtClass->setText(m_description.Class);
    edtMethod->setText(m_description.Function);
    edtAddress->setText(m_description.Address);
    edtSenderClass->setText(m_description.SenderClass);
    edtSenderName->setText(m_description.SenderName);
    // setText leaves the cursor at the end, so long values would show only their tail; moving it
    // to 0 shows their start.
    for (QLineEdit* edit : {edtPath, edtUnit, edtClass, edtMethod}) edit->setCursorPosition(0);
    // The log button works only when a log was given and is active.
    btnLogFile->setEnabled(m_log && m_log->IsActive());
}

void TfrmExceptionReport::RetranslateComposedTexts() {
    // The caption depends on the panel state, e.g. "DetailsOpen" while it is shown, so it is set
    // here rather than by the caption table.
    btnDetails->setText(m_translation->Text(DetailsShown() ? QStringLiteral("DetailsOpen")
                                                           : QStringLiteral("DetailsClosed")));
}

void TfrmExceptionReport::Run() {
    // When a hook is set, it runs instead of the modal loop, and exec() is not called.
    if (g_showHook) {
        g_showHook(*this);
        return;
    }
    exec();
}

bool TfrmExceptionReport::DetailsShown() const {
    // isHidden does not depend on whether the dialog itself is on screen yet, unlike isVisible.
    return !pnlDetails->isHidden();
}

void TfrmExceptionReport::SetDetailsShown(bool shown) {
    pnlDetails->setVisible(shown);
    RetranslateComposedTexts();
    // With the fixed-size constraint, the dialog takes the size of the panel's new state.
    adjustSize();
}

void TfrmExceptionReport::OnDetailsClicked() {
    SetDetailsShown(!DetailsShown());
}

void TfrmExceptionReport::OnCallStackClicked() {
    // The call stack text is shown as it stands.
    ShowPlainMessage(m_description.CallStack);
}

void TfrmExceptionReport::OnLogFileClicked() {
    if (!m_log)
        return;
    // The log view gets the current lines and file path and runs modally over this dialog.
    TfrmLogView view(m_log->Lines(), m_log->FilePath(), this);
    view.exec();
}

void TfrmExceptionReport::OnPrintClicked() {
    // At screen resolution the dialog goes onto the page one to one, and its texts stay text.
    QPrinter printer(QPrinter::ScreenResolution);
    bool accepted = false;
    if (g_printSetupHook) {
        // A hook replaces the print dialog, and its result decides whether printing goes ahead.
        accepted = g_printSetupHook(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // A cancelled dialog prints nothing and shows nothing; only a failed PrintTo warns.
    if (accepted && !PrintTo(printer))
        ShowMessageDialog(m_translation->Text(QStringLiteral("PrintFailed")), QMessageBox::Warning,
                          QMessageBox::Ok);
}

bool TfrmExceptionReport::PrintTo(QPrinter& printer) {
    // The margins are set before begin(), so the page rectangle read below already excludes them.
    printer.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                           QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Polishing and activating the layout make size and child geometry current even when the
    // dialog has not been shown, e.g. under a show hook.
    ensurePolished();
    if (QLayout* dialogLayout = layout())
        dialogLayout->activate();
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QSize size = this->size();
    // Made smaller only where the page is too small, never distorted.
    const qreal scale = std::min({1.0, page.width() / size.width(), page.height() / size.height()});
    if (scale < 1.0)
        painter.scale(scale, scale);
    // Only the children are drawn, without the window background.
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // The result of end() becomes the print outcome.
    return painter.end();
}

TfrmExceptionReport::TShowHook TfrmExceptionReport::SetShowHook(TShowHook hook) {
    // Returns the previous hook so a caller can restore it; passing an empty function turns the
    // hook off.
    return std::exchange(g_showHook, std::move(hook));
}

TfrmExceptionReport::TPrintSetupHook TfrmExceptionReport::SetPrintSetupHook(TPrintSetupHook hook) {
    // Works the same way as SetShowHook, for the print set-up step.
    return std::exchange(g_printSetupHook, std::move(hook));
}
