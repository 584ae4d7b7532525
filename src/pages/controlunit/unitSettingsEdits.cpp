/*
 * Small editors and drawings shared by the control unit pages: a click-only field for serial port
 * parameters with its "..." button, a switch between a typing look and a read-only look, the
 * conversion of port parameters to and from text, and padlock pictures in hidden labels. For an
 * ASCII parity letter the two text functions undo each other: PortParamsText writes "9600, 8, N,
 * 1" and ParsePortParamsText reads the same four values back. The padlock labels start hidden, so
 * the caller decides which of them shows.
 */
#include "unitSettingsEdits.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

TPortParamsField::TPortParamsField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Wide enough that the longest usual text, "115200, 8, N, 1", is not cut: its width plus two
    // average characters plus 8 pixels.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("115200, 8, N, 1")) +
                    2 * fontMetrics().averageCharWidth() + 8);
}

void TPortParamsField::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called, so a click places no cursor and selects nothing; accepting
    // keeps the press from reaching the parent widget.
    event->accept();
    if (isEnabled())
        emit EditRequested();
}

QToolButton* MakeEditButton(QWidget* parent, const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(QStringLiteral("..."));
    // Tab reaches the button, but a click does not give it focus.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void SetEditable(QLineEdit* field, bool editable) {
    field->setReadOnly(!editable);
    field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = field->palette();
    // Colours come from the style's standard palette, not the field's own, so switching back to
    // editable restores the standard base even after the field was shown with the button colour.
    const QPalette standard = field->style()->standardPalette();
    palette.setColor(QPalette::Base,
                     editable ? standard.color(QPalette::Base) : standard.color(QPalette::Button));
    field->setPalette(palette);
}

QString PortParamsText(const TPortParams& params) {
    const QString separator = QStringLiteral(", ");
    return QString::number(params.Baudrate) + separator + QString::number(params.DataBits) + separator +
           QLatin1Char(params.Parity) + separator + QString::number(params.StopBits);
}

std::optional<TPortParams> ParsePortParamsText(const QString& text) {
    // Fields beyond the fourth are ignored, and every field is trimmed, so " 9600 ,8, N ,1, x"
    // still gives 9600, 8, 'N', 1.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 4)
        return std::nullopt;
    bool baudOk = false;
    bool dataOk = false;
    bool stopOk = false;
    TPortParams params;
    params.Baudrate = fields[0].trimmed().toInt(&baudOk);
    params.DataBits = fields[1].trimmed().toInt(&dataOk);
    const QString parity = fields[2].trimmed();
    params.StopBits = fields[3].trimmed().toInt(&stopOk);
    // Only the first character of the parity counts ("None" gives 'N'), and it must be ASCII to
    // fit a char; the numbers are taken as written.
    if (!baudOk || !dataOk || !stopOk || parity.isEmpty() || parity[0].unicode() > 0x7f)
        return std::nullopt;
    params.Parity = char(parity[0].unicode());
    return params;
}

namespace {

constexpr int kLockWidth = 18;
constexpr int kLockHeight = 24;
const QColor kLockGrey(150, 150, 150);
const QColor kLockGold(212, 160, 23);
const QColor kLockOutline(90, 70, 20);

}  // namespace

// A padlock: body below, shackle above, lifted to the right when open.
QPixmap PadlockPicture(TPadlock lock) {
    const QColor colour = lock == TPadlock::GreyOpen ? kLockGrey : kLockGold;
    const bool open = lock != TPadlock::GoldClosed;
    QPixmap picture(kLockWidth, kLockHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, kLockHeight * 0.45, kLockWidth - 3.0, kLockHeight * 0.55 - 1.5);
    QPen shackle(colour.darker(130), 2.5);
    painter.setPen(shackle);
    painter.setBrush(Qt::NoBrush);
    // Open, the shackle rises by 0.18 * 24 = 4.32 px and its left leg moves from 20 % to 55 % of
    // the body's width (x 4.5 to 9.75 for the 15 px wide body starting at 1.5), so the arc swings
    // to the right of the lock.
    const qreal lift = open ? kLockHeight * 0.18 : 0.0;
    const qreal left = open ? body.left() + body.width() * 0.55 : body.left() + body.width() * 0.2;
    const qreal width = body.width() * 0.6;
    QPainterPath path;
    // Closed, the leg starts 1 px inside the body, which is painted over it afterwards; open, it
    // stops 1 px above the body so a gap shows.
    path.moveTo(left, body.top() - lift + (open ? -1.0 : 1.0));
    path.lineTo(left, body.top() * 0.55 - lift);
    // A sweep of -180 degrees from 180 runs clockwise from the left end over the top to the right
    // end of the arc.
    path.arcTo(QRectF(left, 1.5 - lift + kLockHeight * 0.05, width, width), 180.0, -180.0);
    path.lineTo(left + width, body.top() + 1.0 - lift);
    painter.drawPath(path);
    painter.setPen(QPen(kLockOutline, 1.0));
    painter.setBrush(colour);
    // The body is painted after the shackle so it hides the lower ends of the legs.
    painter.drawRoundedRect(body, 2.0, 2.0);
    painter.setBrush(kLockOutline);
    painter.drawEllipse(body.center(), 1.6, 1.6);
    return picture;
}

QLabel* MakePadlock(QWidget* parent, const char* name, TPadlock lock) {
    QLabel* label = MakeLabel(parent, name);
    label->setPixmap(PadlockPicture(lock));
    label->setVisible(false);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = MakeControl<QPushButton>(parent, name);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeShownText(QWidget* parent, const char* name) {
    auto* field = MakeControl<QLineEdit>(parent, name);
    SetEditable(field, false);
    return field;
}
