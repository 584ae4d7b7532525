/*
 * A modal dialog that asks for one tank number. The constructor builds a label, a spin box limited
 * to 1..kTerminalCount and OK/Cancel buttons in a fixed-size layout, then applies the translated
 * texts. AskTankNumber runs the dialog and returns the spin box value only when it is accepted.
 */
#include "FormInputTankNum.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "TamoDomain.h"
#include "unitWindowTranslation.h"

TfrmInputTankNum::TfrmInputTankNum(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInputTankNum"));
    lblLadenVon = new QLabel(this);
    lblLadenVon->setObjectName(QStringLiteral("lblLadenVon"));
    lblTankNr = new QLabel(this);
    lblTankNr->setObjectName(QStringLiteral("lblTankNr"));
    spnedtTankNr = new QSpinBox(this);
    spnedtTankNr->setObjectName(QStringLiteral("spnedtTankNr"));
    // The spin box clamps any value outside 1..kTerminalCount, including values passed to
    // SetTankNumber.
    spnedtTankNr->setRange(1, kTerminalCount);
    spnedtTankNr->setValue(1);
    lblTankNr->setBuddy(spnedtTankNr);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK takes Enter typed in the spin box.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Not auto-default, so focusing Cancel does not make it take over Enter from OK.
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* number = new QHBoxLayout;
    number->addWidget(lblTankNr);
    number->addWidget(spnedtTankNr);
    number->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblLadenVon);
    layout->addLayout(number);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Created after every child exists and has its object name.
    m_translation = new TWindowTranslation(this, kTableFileName);
    m_translation->Apply();
}

int TfrmInputTankNum::TankNumber() const {
    return spnedtTankNr->value();
}

void TfrmInputTankNum::SetTankNumber(int tank) {
    spnedtTankNr->setValue(tank);
}

std::optional<int> AskTankNumber(QWidget* parent) {
    TfrmInputTankNum dialog(parent);
    // Cancel, Escape and closing the window all give nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.TankNumber();
}
