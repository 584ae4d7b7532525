/*
 * Asks for the name and notes of a site. Run builds a modal dialog on the stack and fills it from
 * the entry with SetEntry. On OK it writes the trimmed name and the notes back with TakeInto.
 * UpdateOk keeps OK disabled while the name is empty or only blanks, and it rechecks after every
 * edit of the name.
 */
#include "FormSaveSite.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "unitSiteBook.h"
#include "unitWindowTranslation.h"

TfrmSaveSite::TfrmSaveSite(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSaveSite"));

    auto* nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("lblSiteName"));
    pbedtSiteName = new QLineEdit(this);
    pbedtSiteName->setObjectName(QStringLiteral("pbedtSiteName"));
    // The length limit comes from the site book, so a name typed here fits what it stores.
    pbedtSiteName->setMaxLength(TSiteBook::kMaxNameLength);
    nameLabel->setBuddy(pbedtSiteName);
    auto* notesLabel = new QLabel(this);
    notesLabel->setObjectName(QStringLiteral("lblSiteNotes"));
    memoSiteNotes = new QPlainTextEdit(this);
    memoSiteNotes->setObjectName(QStringLiteral("memoSiteNotes"));
    // Tab moves on to the buttons instead of being typed into the notes.
    memoSiteNotes->setTabChangesFocus(true);
    const QFontMetrics metrics(memoSiteNotes->font());
    // kNotesRows lines plus one extra line height of room. For example, a spacing of 16 and a
    // height of 15 give 16 * 4 + 15 = 79 px.
    memoSiteNotes->setFixedHeight(metrics.lineSpacing() * kNotesRows + metrics.height());
    notesLabel->setBuddy(memoSiteNotes);

    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(pbedtSiteName, 0, 1);
    grid->addWidget(notesLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(memoSiteNotes, 1, 1);
    // Keeps the edit column about 40 average characters wide, since the dialog's size is fixed to
    // its layout.
    grid->setColumnMinimumWidth(1, metrics.averageCharWidth() * 40);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* i18n = new QPushButton(this);
    i18n->setObjectName(QStringLiteral("btnI18N"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(i18n);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(pbedtSiteName, &QLineEdit::textChanged, this, &TfrmSaveSite::UpdateOk);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->PrepareTranslationEditing(i18n);
    // With the name still empty, OK starts disabled.
    UpdateOk();
}

void TfrmSaveSite::SetEntry(const TSiteEntry& entry) {
    pbedtSiteName->setText(entry.Name);
    memoSiteNotes->setPlainText(entry.Notes);
    // Rechecked here as well, since setText with the same text as before emits no textChanged.
    UpdateOk();
}

void TfrmSaveSite::TakeInto(TSiteEntry& entry) const {
    // Trimmed like the check in UpdateOk, so a name taken after OK is never empty.
    entry.Name = pbedtSiteName->text().trimmed();
    entry.Notes = memoSiteNotes->toPlainText();
}

void TfrmSaveSite::UpdateOk() {
    btnOK->setEnabled(!pbedtSiteName->text().trimmed().isEmpty());
}

bool TfrmSaveSite::Run(QWidget* parent, TSiteEntry& entry) {
    TfrmSaveSite dialog(parent);
    dialog.SetEntry(entry);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.TakeInto(entry);
    return true;
}
