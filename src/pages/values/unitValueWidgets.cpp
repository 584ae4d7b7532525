/*
 * Provides the display widgets of the value pages. TValueField is a read-only line edit that
 * formats numbers with the locale and colours itself for alarms or warnings. It widens its size
 * hint to fit the sample texts and largest number it is given. TValueArea reports its content's
 * full size hint and passes content layout changes on to its own layout. TSegmentBar paints five
 * segments lit up to its value in red, yellow or green, and TIndicator paints one box that is red
 * while on.
 */
#include "unitValueWidgets.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

namespace {

// Each segment is 14 by 16 pixels with 3 pixels between, so the bar is 5·14 + 4·3 = 82 by 16
// pixels.
constexpr int kSegmentWidth = 14;
constexpr int kSegmentHeight = 16;
constexpr int kSegmentGap = 3;
constexpr int kIndicatorWidth = 36;
constexpr int kIndicatorHeight = 16;
// A nearly empty battery or a weak signal is worth a glance; from three segments on all is well.
constexpr int kLowSegments = 1;
constexpr int kFairSegments = 2;

const QColor kAlarmBackground(Qt::red);
const QColor kAlarmText(Qt::yellow);
const QColor kWarningBackground(Qt::yellow);
const QColor kWarningText(Qt::black);
// The segment bar's colour at three or more lit segments.
const QColor kGoodSegment(0, 160, 60);

}  // namespace

TValueField::TValueField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // No focus, so tabbing skips the field.
    setFocusPolicy(Qt::NoFocus);
    SetLook(TFieldLook::Plain);
}

void TValueField::SetRoomForTexts(const QStringList& texts) {
    m_roomTexts = texts;
    updateGeometry();
}

void TValueField::SetRoomForNumber(double largest) {
    m_roomNumber = largest;
    updateGeometry();
}

QSize TValueField::sizeHint() const {
    QSize hint = QLineEdit::sizeHint();
    // An optional that holds 0 still counts as set; only an empty optional together with no texts
    // keeps Qt's hint.
    if (m_roomTexts.isEmpty() && !m_roomNumber)
        return hint;
    const QFontMetrics metrics = fontMetrics();
    int text = 0;
    for (const QString& sample : m_roomTexts) text = qMax(text, metrics.horizontalAdvance(sample));
    if (m_roomNumber)
        text = qMax(text, metrics.horizontalAdvance(QLocale().toString(-*m_roomNumber, 'f', m_decimals)));
    // The line edit's own hint is room for 17 "x" besides its frame and margins; the cursor's pixel
    // comes on top.
    hint.setWidth(hint.width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17 + text + 1);
    return hint;
}

QSize TValueField::minimumSizeHint() const {
    // Once room is set, the minimum equals the hint, so a layout cannot squeeze the field below
    // its widest sample.
    if (m_roomTexts.isEmpty() && !m_roomNumber)
        return QLineEdit::minimumSizeHint();
    return sizeHint();
}

void TValueArea::SetContent(QWidget* content) {
    setWidget(content);
    // The filter lets eventFilter see the content's layout requests.
    content->installEventFilter(this);
}

bool TValueArea::eventFilter(QObject* watched, QEvent* event) {
    // The content is no part of a layout above it: its new size hint would go unnoticed.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QSize TValueArea::sizeHint() const {
    // The frame on both sides of each axis is added to the content's own hint; without content the
    // usual scroll area hint is used.
    const int frame = 2 * frameWidth();
    const QWidget* content = widget();
    return content ? content->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
}

void TValueField::SetNumber(double value) {
    // Uses the same locale and decimals as the width computed in sizeHint, including group
    // separators.
    setText(QLocale().toString(value, 'f', m_decimals));
}

void TValueField::SetInteger(int value) {
    setText(QLocale().toString(value));
}

void TValueField::SetLook(TFieldLook look) {
    m_look = look;
    // Only the active and inactive groups are coloured, so a disabled field still greys out.
    QPalette colours = QPalette();
    // Plain fields take the Button and ButtonText colours, so they look like button faces.
    const QColor plainBackground = colours.color(QPalette::Button);
    const QColor plainText = colours.color(QPalette::ButtonText);
    const QColor background = look == TFieldLook::Alarm     ? kAlarmBackground
                              : look == TFieldLook::Warning ? kWarningBackground
                                                            : plainBackground;
    const QColor text = look == TFieldLook::Alarm     ? kAlarmText
                        : look == TFieldLook::Warning ? kWarningText
                                                      : plainText;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, background);
        colours.setColor(group, QPalette::Text, text);
    }
    // A disabled alarm or warning field shows the plain background, not red or yellow.
    colours.setColor(QPalette::Disabled, QPalette::Base, plainBackground);
    setPalette(colours);
}

TSegmentBar::TSegmentBar(QWidget* parent) : QWidget(parent) {
    // Fixed, so layouts keep the size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TSegmentBar::SetValue(int value) {
    // Clamped to 0..5; an unchanged value skips the repaint.
    const int bounded = qBound(0, value, kSegments);
    if (bounded == m_value)
        return;
    m_value = bounded;
    update();
}

QSize TSegmentBar::sizeHint() const {
    return {kSegments * kSegmentWidth + (kSegments - 1) * kSegmentGap, kSegmentHeight};
}

void TSegmentBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const QColor frame =
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // The count picks one colour for all lit segments: 0 or 1 is red, 2 is yellow, 3 to 5 is
    // green.
    QColor lit = m_value <= kLowSegments    ? kAlarmBackground
                 : m_value <= kFairSegments ? kWarningBackground
                                            : kGoodSegment;
    // A disabled bar lights its segments in the disabled text colour instead.
    if (!isEnabled())
        lit = colours.color(QPalette::Disabled, QPalette::WindowText);
    const QColor unlit = colours.color(QPalette::Button);
    painter.setPen(frame);
    for (int i = 0; i < kSegments; ++i) {
        // Segments start every 17 pixels. One pixel comes off the width and height because
        // drawRect with a pen covers one pixel more than the rectangle.
        const QRect segment(i * (kSegmentWidth + kSegmentGap), 0, kSegmentWidth - 1, height() - 1);
        painter.setBrush(i < m_value ? lit : unlit);
        painter.drawRect(segment);
    }
}

TIndicator::TIndicator(QWidget* parent) : QFrame(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TIndicator::SetOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QSize TIndicator::sizeHint() const {
    return {kIndicatorWidth, kIndicatorHeight};
}

void TIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setBrush(m_on ? kAlarmBackground : colours.color(QPalette::Button));
    // Shrunk by one pixel on the right and bottom so the outline lies inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
