#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class TWindowTranslation;

// The serial parameters of one of the control unit's interfaces as a text of four fields, such as
// "9600, 8, N, 1": baud rate, data bits, parity letter, stop bits.
class TfrmEditComSettings : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormEditComSettings.sil");

    explicit TfrmEditComSettings(QWidget* parent = nullptr);

    // Selects in each list the entry that begins with the field's text (the last of several); a field
    // that matches nothing, or is empty or missing, leaves its list without a selection.
    void SetSettings(const QString& settings);
    // "baud, bits, parity letter, stop bits"; empty while a list has no selection.
    QString Settings() const;

    TWindowTranslation& Translation() { return *m_translation; }

private:
    void LanguageChanged();
    void UpdateOk();

    QComboBox* cmbxBaudrate;
    QComboBox* cmbxDatabits;
    QComboBox* cmbxParity;
    QComboBox* cmbxStopbits;
    QPushButton* btnOK;
    TWindowTranslation* m_translation;
};

// Shows the dialog modally with `caption` as its title. True only on OK; `settings` then holds the new
// text. On Cancel `settings` is left as it was.
bool EditComSettings(const QString& caption, QString& settings, QWidget* parent = nullptr);
