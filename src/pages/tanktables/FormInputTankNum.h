#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class TWindowTranslation;

// Asks for the tank whose tank table the tank tables page copies: a tank number 1..16, preset to 1.
// Enter in the number means OK.
class TfrmInputTankNum : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormInputTankNum.sil");

    explicit TfrmInputTankNum(QWidget* parent = nullptr);

    int TankNumber() const;
    void SetTankNumber(int tank);

private:
    QLabel* lblLadenVon = nullptr;
    QLabel* lblTankNr = nullptr;
    QSpinBox* spnedtTankNr = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TWindowTranslation* m_translation = nullptr;
};

// Shows the dialog modally; the tank chosen, nothing when cancelled.
std::optional<int> AskTankNumber(QWidget* parent);
