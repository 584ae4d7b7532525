#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringList>
#include <optional>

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

    // The field is as wide as the widest of these texts (all the texts it may show in the language)
    // and as the largest number it may show, in its decimals, with a sign and group separators; a
    // layout never makes it narrower.
    void SetRoomForTexts(const QStringList& texts);
    void SetRoomForNumber(double largest);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_decimals = 0;
    TFieldLook m_look = TFieldLook::Plain;
    QStringList m_roomTexts;
    std::optional<double> m_roomNumber;
};

// A value area: scrolls only where the window cannot be made as large as its content, since it asks
// for all the room its content needs (a plain scroll area asks for no more than a fixed share of the
// screen and scrolls the rest).
class TValueArea : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
    // Sets the content; when the content's layout changes (a field that needs more room in another
    // language), the area asks its own layout for the new room.
    void SetContent(QWidget* content);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
