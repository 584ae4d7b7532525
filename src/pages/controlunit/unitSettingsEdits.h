#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <QString>
#include <optional>
#include "unitNumberEdit.h"

#include "TamoServiceDataImage.h"

class QToolButton;

// Editors shared by the control unit page, its dialogs and the date and time page.

// A control of type T on `parent`, named `name` (tests find controls by name).
template <typename T>
T* MakeControl(QWidget* parent, const char* name) {
    auto* control = new T(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}
inline QLabel* MakeLabel(QWidget* parent, const char* name) {
    return MakeControl<QLabel>(parent, name);
}
inline QCheckBox* MakeCheckBox(QWidget* parent, const char* name) {
    return MakeControl<QCheckBox>(parent, name);
}
// A button that Enter in an editor does not press.
QPushButton* MakeButton(QWidget* parent, const char* name);
// A text that only shows a value: read-only, button face, skipped by Tab.
QLineEdit* MakeShownText(QWidget* parent, const char* name);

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

// The pictures of a unit's password state: grey open (no password), gold open (a password, read and
// write access), gold closed (a password, read-only access).
enum class TPadlock : quint8 { GreyOpen, GoldOpen, GoldClosed };
QPixmap PadlockPicture(TPadlock lock);
// A hidden label with the picture; one of three in the same place shows at a time.
QLabel* MakePadlock(QWidget* parent, const char* name, TPadlock lock);
