#pragma once

#include <QFrame>
#include <QLineEdit>

// How a value field is coloured: plain (button face), an alarm (red with yellow text) or a warning
// (yellow with black text).
enum class TFieldLook : quint8 { Plain, Alarm, Warning };

// A read-only, right-aligned field for one measured value. Numbers follow the user's locale.
class TValueField : public QLineEdit {
    Q_OBJECT
public:
    explicit TValueField(QWidget* parent = nullptr);

    void SetDecimals(int decimals) { m_decimals = decimals; }
    int Decimals() const { return m_decimals; }
    void SetNumber(double value);
    void SetInteger(int value);

    void SetLook(TFieldLook look);
    TFieldLook Look() const { return m_look; }

private:
    int m_decimals = 0;
    TFieldLook m_look = TFieldLook::Plain;
};

// Battery state and radio field strength: five segments, as many lit as the value (0..5).
class TSegmentBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegments = 5;

    explicit TSegmentBar(QWidget* parent = nullptr);

    // Values outside 0..5 are pulled into the range.
    void SetValue(int value);
    int Value() const { return m_value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
};

// One bit of a LOMS state: red while set.
class TIndicator : public QFrame {
    Q_OBJECT
public:
    explicit TIndicator(QWidget* parent = nullptr);

    void SetOn(bool on);
    bool IsOn() const { return m_on; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};
