/*
 * Creates the status label, the progress bar and the Cancel and I18N buttons as children of the
 * given dialog. It lays them out top to bottom: status, bar, then a button row with I18N on the
 * left and Cancel on the right.
 */
#include "unitConfigProgress.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Room for the longest status line of any language without the dialog changing its size.
constexpr int kStatusWidthInCharacters = 40;
}  // namespace

TConfigProgressControls CreateConfigProgressControls(QDialog* dialog) {
    TConfigProgressControls controls;
    controls.Status = new QLabel(dialog);
    controls.Status->setObjectName(QStringLiteral("lblStatus"));
    // The width is measured in the dialog's own font, so a longer status text does not widen the
    // label.
    controls.Status->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * kStatusWidthInCharacters);
    controls.Progress = new QProgressBar(dialog);
    controls.Progress->setObjectName(QStringLiteral("prgrsbrFortschritt"));
    controls.Progress->setRange(0, TConfigProgressControls::kProgressMaximum);
    controls.Progress->setValue(0);
    controls.Progress->setTextVisible(false);
    controls.Cancel = new QPushButton(dialog);
    controls.Cancel->setObjectName(QStringLiteral("btnCancel"));
    controls.I18N = new QPushButton(QStringLiteral("I18N"), dialog);
    controls.I18N->setObjectName(QStringLiteral("btnI18N"));
    // With auto-default off, the I18N button does not become the default button when it has focus,
    // so Enter does not press it.
    controls.I18N->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(controls.I18N);
    buttons->addStretch();
    buttons->addWidget(controls.Cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(controls.Status);
    layout->addWidget(controls.Progress);
    layout->addLayout(buttons);
    // The dialog's size follows its contents and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return controls;
}
