/*
 * Shows log lines read-only in a fixed-pitch, unwrapped text view that is sized from its font and
 * scrolled to the last line. The window title joins a translated caption with the log's path. The
 * translation object calls back into RetranslateComposedTexts to rebuild that title whenever it
 * applies its texts.
 */
#include "FormLogView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "unitWindowTranslation.h"

TfrmLogView::TfrmLogView(const QStringList& lines, QString filePath, QWidget* parent)
    : QDialog(parent), m_filePath(std::move(filePath)) {
    setObjectName(QStringLiteral("frmLogView"));
    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log's columns line up only in a fixed-pitch font.
    memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Each entry of the list becomes one line of the view, and Text() returns them joined the same
    // way.
    memLog->setPlainText(lines.join(QLatin1Char('\n')));
    const QFontMetrics metrics(memLog->font());
    // Sizes the dialog from the font: with an average character width of 7 pixels, 110 characters
    // give 770 pixels of width.
    resize(metrics.averageCharWidth() * kWidthChars, metrics.lineSpacing() * kHeightLines);

    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memLog);
    layout->addLayout(buttons);

    // The callback builds the title, because the title is composed from the translated caption and
    // the path rather than taken whole from the table.
    m_translation = new TWindowTranslation(this, kTableFileName, [this] { RetranslateComposedTexts(); });
    m_translation->Apply();
    // Scrolling comes last, after the text, size and layout are set, so that the newest entries at
    // the bottom are in view.
    memLog->verticalScrollBar()->setValue(memLog->verticalScrollBar()->maximum());
}

QString TfrmLogView::Text() const {
    return memLog->toPlainText();
}

void TfrmLogView::RetranslateComposedTexts() {
    // For example, the caption "Log" and the path "/tmp/a.log" give the title "Log - /tmp/a.log".
    setWindowTitle(m_translation->Text(QStringLiteral("Caption")) + QStringLiteral(" - ") + m_filePath);
}
