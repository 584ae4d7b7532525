#pragma once

#include <QLineEdit>
#include <QValidator>

// A numeric edit field: digits and, with decimals, the locale's decimal separator; no sign and no
// exponent (so "-", "E" and "e" are ignored as typed). The value is cut into its range when the field
// is left or Enter is pressed. Enter is taken by the field and reported, so that a dialog can move the
// focus on instead of closing.
class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    void SetDecimals(int decimals);
    int Decimals() const { return m_decimals; }
    // A value outside the new range is cut into it at once.
    void SetRange(double minimum, double maximum);
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }

    // The number shown; an empty field counts as 0.
    double Value() const;
    // Shows `value` with the field's decimals, cut into the range.
    void SetValue(double value);
    // Cuts the shown value into the range, as leaving the field does; an empty field stays empty.
    void CutToRange();

    // Read-only with the greyed background of a disabled field, but still focusable and selectable.
    void SetGreyedReadOnly(bool on);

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
    QString Format(double value) const;

    int m_decimals = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};
