/*
 * A numeric line edit that keeps its text to what TValidator allows: ASCII digits, at most one
 * locale decimal separator when decimals are set, and one leading "-" when signed. It sizes itself
 * from its digit and decimal counts. Each value it writes is formatted with the field's decimals
 * and, except through Clamp, pulled into [m_minimum, m_maximum]. Leaving the field and pressing
 * Return or Enter both run CutToRange, so callers read an in-range value afterwards. Clamp is the
 * exception: it uses a range the caller passes, not the field's own.
 */
#include "unitNumberEdit.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator is parented to the field, so Qt deletes it with the field; it reads the
    // field's settings on each keystroke, so setters take effect on the next edit.
    setValidator(new TValidator(this));
    connect(this, &QLineEdit::editingFinished, this, &TNumberEdit::CutToRange);
}

// Delegates to the parent-only constructor first, so validator and range cutting are in place
// before the width is set; the fixed vertical policy keeps the height at the line edit's own.
TNumberEdit::TNumberEdit(int digits, QWidget* parent) : TNumberEdit(parent) {
    SetDigits(digits);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TNumberEdit::SetDigits(int digits) {
    m_digits = digits;
    UpdateWidth();
}

// Example: 3 digits and 2 decimals measure "0000.00", and the minimum width becomes that advance
// plus two average characters plus 8 pixels.
void TNumberEdit::UpdateWidth() {
    if (m_digits == 0)
        return;
    // Room for one digit more than allowed, so that no number is ever cut off.
    QString widest(m_digits + 1, QLatin1Char('0'));
    if (m_decimals > 0)
        widest += QLatin1Char('.') + QString(m_decimals, QLatin1Char('0'));
    const int width = fontMetrics().horizontalAdvance(widest);
    setMinimumWidth(width + 2 * fontMetrics().averageCharWidth() + 8);
    updateGeometry();
}

// With a digit count, the hint's width is the minimum width UpdateWidth set, so a layout starts
// the field no wider than its digits need.
QSize TNumberEdit::sizeHint() const {
    if (m_digits == 0)
        return QLineEdit::sizeHint();
    return {minimumWidth(), QLineEdit::sizeHint().height()};
}

// Without group separators, Format never writes a character the validator would reject, so text
// the code sets can still be edited.
QLocale TNumberEdit::NumberLocale() const {
    QLocale numbers = locale();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return numbers;
}

// Fixed notation ('f') never produces an exponent, which the validator would reject; 12 with 2
// decimals shows as "12.00", with the locale's separator.
QString TNumberEdit::Format(double value) const {
    return NumberLocale().toString(value, 'f', m_decimals);
}

void TNumberEdit::SetDecimals(int decimals) {
    if (decimals == m_decimals)
        return;
    // The value is read before the decimals change; an empty field is left empty rather than
    // turned into a formatted 0.
    const bool empty = text().isEmpty();
    const double value = Value();
    m_decimals = decimals;
    UpdateWidth();
    if (!empty)
        setText(Format(std::clamp(value, m_minimum, m_maximum)));
}

// A maximum below the minimum collapses the range to the minimum (SetRange(5, 2) gives [5, 5]),
// which keeps std::clamp's precondition that lo <= hi.
void TNumberEdit::SetRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    CutToRange();
}

double TNumberEdit::Value() const {
    bool ok = false;
    const double value = NumberLocale().toDouble(text(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

std::optional<int> TNumberEdit::IntValue() const {
    if (text().isEmpty())
        return std::nullopt;
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::llround(Value()));
}

void TNumberEdit::SetValue(double value) {
    setText(Format(std::clamp(value, m_minimum, m_maximum)));
}

void TNumberEdit::CutToRange() {
    // An empty field stays empty: a value the user never gave is not made up here.
    if (text().isEmpty())
        return;
    const double value = Value();
    const double cut = std::clamp(value, m_minimum, m_maximum);
    // Only a value that changes is rewritten, so that what the user typed stays as typed.
    if (cut != value)
        setText(Format(cut));
}

// The comparison is on formatted text, so "05" under Clamp(0, 10) becomes "5" and returns true
// even though the number is unchanged; an empty field under Clamp(1, 10) shows "1".
bool TNumberEdit::Clamp(double lowest, double highest) {
    const double value = text().isEmpty() ? lowest : Value();
    const QString shown = Format(std::clamp(value, lowest, std::max(lowest, highest)));
    if (shown == text())
        return false;
    setText(shown);
    return true;
}

void TNumberEdit::SetGreyedReadOnly(bool on) {
    setReadOnly(on);
    QPalette colours = palette();
    // On, the field's Base takes its own Window colour; off, Base returns to the default
    // palette's, not to whatever colour the field had before.
    colours.setColor(QPalette::Base, on ? colours.color(QPalette::Window) : QPalette().color(QPalette::Base));
    setPalette(colours);
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    // Return and Enter never reach QLineEdit, so the range is applied here first; slots of
    // EnterPressed therefore see the cut value.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CutToRange();
        event->accept();
        emit EnterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Walks the text once. With 3 digits, 2 decimals and signed: "-123.45" is Acceptable, "1234" and
// "1.2.3" are Invalid, and "" is Acceptable. A "-" that is not first, or in an unsigned field, is
// Invalid. The separator is Invalid while decimals are 0.
QValidator::State TNumberEdit::TValidator::validate(QString& input, int& position) const {
    Q_UNUSED(position);
    const QChar separator = m_edit->NumberLocale().decimalPoint().at(0);
    int separators = 0;
    int digits = 0;
    int decimals = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (i == 0 && c == QLatin1Char('-') && m_edit->m_signed)
            continue;
        if (c == separator && m_edit->m_decimals > 0) {
            if (++separators > 1)
                return Invalid;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (separators > 0 && ++decimals > m_edit->m_decimals)
                return Invalid;
            if (separators == 0 && m_edit->m_digits > 0 && ++digits > m_edit->m_digits)
                return Invalid;
        } else {
            return Invalid;
        }
    }
    // A sign alone is a number being typed.
    return input == QLatin1String("-") ? Intermediate : Acceptable;
}
