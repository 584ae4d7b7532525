#pragma once

#include <QLineEdit>

#include "unitNumberEdit.h"
#include <QString>
#include <optional>

#include "TamoServiceDataImage.h"

class QToolButton;

// Editors shared by the control unit page and its advanced settings.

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
