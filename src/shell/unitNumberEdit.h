#pragma once

#include <QLineEdit>
#include <QValidator>
#include <limits>
#include <optional>

// The numeric edit field of every window: digits and, with decimals, the locale's decimal separator;
// no exponent ("E" and "e" are ignored as typed) and no sign unless the field is signed (then one
// leading "-"), at most `digits` digits before the separator when a number of digits is given. The value is
// cut into its range when the field is left or Enter is pressed. Enter is taken by the field and reported, so
// that it neither closes a dialog nor presses a button; a dialog may move the focus on instead.
class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);
    // A whole number of at most `digits` digits, as wide as its digits.
    TNumberEdit(int digits, QWidget* parent);

    void SetDecimals(int decimals);
    int Decimals() const { return m_decimals; }
    // The field becomes as wide as its digits; what it shows is kept as it is.
    void SetDigits(int digits);
    int Digits() const { return m_digits; }
    // A signed field takes one leading "-" before its digits.
    void SetSigned(bool on) { m_signed = on; }
    bool Signed() const { return m_signed; }
    // A value outside the new range is cut into it at once.
    void SetRange(double minimum, double maximum);
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }

    // The number shown; an empty field counts as 0.
    double Value() const;
    // The whole number shown; nullopt while the field is empty.
    std::optional<int> IntValue() const;
    // Shows `value` with the field's decimals, cut into the range.
    void SetValue(double value);
    // Cuts the shown value into the range, as leaving the field does; an empty field stays empty.
    void CutToRange();
    // Pulls the number shown into [lowest, highest] (an empty field counts as `lowest`) and shows the
    // result; true when the text changed.
    bool Clamp(double lowest, double highest);

    // Read-only with the greyed background of a disabled field, but still focusable and selectable.
    void SetGreyedReadOnly(bool on);

    QSize sizeHint() const override;

signals:
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class TValidator : public QValidator {
    public:
        explicit TValidator(TNumberEdit* edit) : QValidator(edit), m_edit(edit) {}
        State validate(QString& input, int& position) const override;

    private:
        TNumberEdit* m_edit;
    };

    QLocale NumberLocale() const;
    void UpdateWidth();
    QString Format(double value) const;

    int m_decimals = 0;
    int m_digits = 0;  // 0: as many as the range allows
    bool m_signed = false;
    double m_minimum = 0;
    double m_maximum = std::numeric_limits<double>::max();
};
