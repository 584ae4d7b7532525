#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

#include "TamoServiceDataImage.h"

class QToolButton;

// Editors shared by the control unit page and its advanced settings.

// A field for a whole number of at most `digits` digits: nothing but digits can be typed (no sign, no
// exponent), and Enter is swallowed so that it neither leaves the field nor presses a button.
class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    TNumberEdit(int digits, QWidget* parent = nullptr);

    int Digits() const { return m_digits; }
    // The number shown; nullopt while the field is empty.
    std::optional<int> Value() const;
    void SetValue(int value);
    // Pulls the number shown into [lowest, highest] (an empty field counts as `lowest`) and shows the
    // result; true when the text changed.
    bool Clamp(int lowest, int highest);
    // As wide as its digits.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_digits;
};

// A read-only text with the serial parameters of an interface ("9600, 8, N, 1"). It cannot be
// entered (neither by Tab nor by a click); a click asks for the parameters to be edited.
class TPortParamsField : public QLineEdit {
    Q_OBJECT
public:
    explicit TPortParamsField(QWidget* parent = nullptr);

signals:
    void EditRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The small "..." button beside a TPortParamsField.
QToolButton* MakeEditButton(QWidget* parent, const QString& objectName);

// A field the user may type into (white, in the tab order) or a read-only one (button face, skipped
// by Tab).
void SetEditable(QLineEdit* field, bool editable);

// "9600, 8, N, 1": baud rate, data bits, parity letter, stop bits.
QString PortParamsText(const TPortParams& params);
// The four fields of such a text; nullopt when a number cannot be converted or a field is missing.
// Whether the result is a valid setting of the control unit is not checked here.
std::optional<TPortParams> ParsePortParamsText(const QString& text);
