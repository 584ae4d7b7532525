#include "unitSettingsEdits.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

TPortParamsField::TPortParamsField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("115200, 8, N, 1")) +
                    2 * fontMetrics().averageCharWidth() + 8);
}

void TPortParamsField::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (isEnabled())
        emit EditRequested();
}

QToolButton* MakeEditButton(QWidget* parent, const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void SetEditable(QLineEdit* field, bool editable) {
    field->setReadOnly(!editable);
    field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = field->palette();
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
    if (!baudOk || !dataOk || !stopOk || parity.isEmpty() || parity[0].unicode() > 0x7f)
        return std::nullopt;
    params.Parity = char(parity[0].unicode());
    return params;
}
