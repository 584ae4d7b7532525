/*
 * Walks every visible widget under a window once and checks, by its class, whether its text,
 * columns or contents get the room that its size hints or its style's geometry ask for. It
 * collects one text per shortfall. LayoutFaults flushes pending events, then sends each control
 * through a chain of qobject_cast tests to the first matching Check function. Every check appends
 * to the one shared list through Fault, which puts the path built by PathOf in front; Narrow
 * writes the common message for text that is too wide. Buttons and read-only fields inside tab
 * bars, line edits, item views, combo boxes or scroll bars are passed over through
 * IsPartOfAnotherControl.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

namespace {

// The line edit's own margin on each side of its text.
constexpr int kLineEditTextMargin = 2;

// The control's name with the names of the controls it sits in, below the window.
QString PathOf(const QWidget* control, const QWidget* window) {
    // Names are collected from the control upward and stop below the window, so the window's own
    // name is never part of the path; prepending keeps the outermost name first.
    QStringList names;
    for (const QWidget* w = control; w && w != window; w = w->parentWidget()) {
        // Unnamed widgets and Qt's internal ones, whose names start with qt_, are left out: a
        // label lblA in an unnamed widget inside pgB gives pgB/lblA.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(w->objectName());
    }
    // When nothing on the way has a usable name the path reads <unnamed>, and the class name in
    // brackets is left to tell the control apart.
    if (names.isEmpty())
        names.append(QStringLiteral("<unnamed>"));
    // metaObject gives the most derived class, so a subclass shows its own class name: pgB, lblA
    // and a plain QLabel give "pgB/lblA (QLabel)".
    return names.join(QLatin1Char('/')) + QStringLiteral(" (") +
           QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(')');
}

// Every fault text takes the form "path (class): what" through this one function.
QString Fault(const QWidget* control, const QWidget* window, const QString& what) {
    return PathOf(control, window) + QStringLiteral(": ") + what;
}

// The arguments come in as room, needed but print as needed, has: Narrow("OK", 20, 34) gives "OK"
// needs 34 px, has 20.
QString Narrow(const QString& text, int room, int needed) {
    return QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(room);
}

// Parts of other controls that look like buttons or labels of their own.
bool IsPartOfAnotherControl(const QWidget* control) {
    // Climbs from the direct parent; the first window met is still tested against the five classes
    // before the climb stops, so a control is never excused by one in another window above it.
    for (const QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QTabBar*>(parent) || qobject_cast<const QLineEdit*>(parent) ||
            qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QScrollBar*>(parent))
            return true;
        if (parent->isWindow())
            break;
    }
    return false;
}

void CheckLabel(const QLabel* label, const QWidget* window, QStringList& faults) {
    // Labels without text, and labels showing a pixmap, have no text to be cut, so they give no
    // fault.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    // Wrapped text can be broken to any width, so only the height is tested: heightForWidth at the
    // present width, say 48 px for three lines, against a height of 32 gives "needs 48 px of
    // height, has 32".
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed)
            faults << Fault(label, window,
                            QStringLiteral("wrapped text needs %1 px of height, has %2")
                                .arg(needed)
                                .arg(label->height()));
        // Returns here so a wrapped label never also goes through the single-line width test
        // below.
        return;
    }
    // The width is tested first and the height only when the width is enough, so one label gives
    // at most one fault.
    const QSize needed = label->sizeHint();
    if (label->width() < needed.width())
        faults << Fault(label, window, Narrow(label->text(), label->width(), needed.width()));
    else if (label->height() < needed.height())
        faults << Fault(label, window,
                        QStringLiteral("\"%1\" needs %2 px of height, has %3")
                            .arg(label->text())
                            .arg(needed.height())
                            .arg(label->height()));
}

void CheckButton(const QAbstractButton* button, const QWidget* window, QStringList& faults) {
    // Icon-only buttons and buttons that are parts of other controls are left out; only the width
    // is measured, against the button's own size hint.
    if (button->text().isEmpty() || IsPartOfAnotherControl(button))
        return;
    const int needed = button->sizeHint().width();
    if (button->width() < needed)
        faults << Fault(button, window, Narrow(button->text(), button->width(), needed));
}

// The room a line edit gives its text, as it lays the text out when it paints.
int TextRoom(const QLineEdit* edit) {
    // Rebuilds a frame option from the edit's own state, so the style returns the contents
    // rectangle for this edit. From it go the text margins and the built-in margin on each side:
    // 200 px of contents with no text margins leaves 200 − 0 − 0 − 2·2 = 196 px.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    // Without a frame the style gets a line width of zero, so a frameless edit is not charged for
    // a border.
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    // Sunken and read-only states are set too, because a style may place the contents differently
    // for them.
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin;
}

void CheckReadOnlyField(const QLineEdit* edit, const QWidget* window, QStringList& faults) {
    if (!edit->isReadOnly() || edit->text().isEmpty() || IsPartOfAnotherControl(edit))
        return;
    const int room = TextRoom(edit);
    // The whole text's advance in the edit's own font is compared with the room; a text exactly as
    // wide as its room passes, one pixel more is a fault.
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
    if (needed > room)
        faults << Fault(edit, window, Narrow(edit->text(), room, needed));
}

void CheckChoiceList(const QComboBox* list, const QWidget* window, QStringList& faults) {
    // Editable lists and lists with nothing chosen are skipped, so only a fixed list showing a
    // choice is measured.
    if (list->isEditable() || list->currentText().isEmpty())
        return;
    // The option is filled by hand with the current text, not editable and with the list's frame,
    // so that SC_ComboBoxEditField gives the rectangle the choice is drawn in, without the arrow's
    // part.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.frame = list->hasFrame();
    option.currentText = list->currentText();
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    const int needed = list->fontMetrics().horizontalAdvance(list->currentText());
    if (needed > field.width())
        faults << Fault(list, window, Narrow(list->currentText(), field.width(), needed));
}

void CheckGroup(const QGroupBox* group, const QWidget* window, QStringList& faults) {
    if (group->title().isEmpty())
        return;
    // minimumSizeHint rather than sizeHint, so a group is reported only when narrower than the
    // smallest width it asks for with its title.
    const int needed = group->minimumSizeHint().width();
    if (group->width() < needed)
        faults << Fault(group, window, Narrow(group->title(), group->width(), needed));
}

void CheckTabs(const QTabBar* tabs, const QWidget* window, QStringList& faults) {
    // A bar narrower than its size hint cannot give every tab its full width; one fault covers the
    // whole bar.
    const int needed = tabs->sizeHint().width();
    if (tabs->width() < needed)
        faults << Fault(tabs, window,
                        QStringLiteral("tabs need %1 px, have %2").arg(needed).arg(tabs->width()));
}

void CheckGrid(const QTableView* grid, const QWidget* window, QStringList& faults) {
    const QHeaderView* header = grid->horizontalHeader();
    // The header's visibility is part of the loop condition, so a grid with a hidden header gives
    // no column faults, while hidden columns are skipped one by one.
    for (int column = 0; header->isVisible() && column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // The section size hint follows the header text, so a column is reported when narrower
        // than its own title, which is read back from the model for the message.
        const int needed = header->sectionSizeHint(column);
        if (header->sectionSize(column) < needed)
            faults << Fault(grid, window,
                            QStringLiteral("column %1 \"%2\" needs %3 px, has %4")
                                .arg(column)
                                .arg(grid->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(needed)
                                .arg(header->sectionSize(column)));
    }
    // Tested even when the header is hidden: a grid that scrolls sideways is a fault whatever its
    // columns.
    if (grid->horizontalScrollBar()->isVisible())
        faults << Fault(grid, window, QStringLiteral("needs a horizontal scroll bar"));
}

// The same for a list with columns: every column title in full, no sideways scrolling.
void CheckColumns(const QTreeView* list, const QWidget* window, QStringList& faults) {
    // Same rules as CheckGrid on the tree view's one header: a hidden header skips the column
    // checks but not the scroll bar check.
    const QHeaderView* header = list->header();
    for (int column = 0; header->isVisible() && column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int needed = header->sectionSizeHint(column);
        if (header->sectionSize(column) < needed)
            faults << Fault(list, window,
                            QStringLiteral("column %1 \"%2\" needs %3 px, has %4")
                                .arg(column)
                                .arg(list->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(needed)
                                .arg(header->sectionSize(column)));
    }
    if (list->horizontalScrollBar()->isVisible())
        faults << Fault(list, window, QStringLiteral("needs a horizontal scroll bar"));
}

void CheckScrollBox(const QScrollArea* box, const QWidget* window, QStringList& faults) {
    // Each visible bar is its own fault, so a box that scrolls both ways gives two.
    if (box->horizontalScrollBar()->isVisible())
        faults << Fault(box, window, QStringLiteral("needs a horizontal scroll bar"));
    if (box->verticalScrollBar()->isVisible())
        faults << Fault(box, window, QStringLiteral("needs a vertical scroll bar"));
}

}  // namespace

// findChildren returns all descendants, not only direct children, so controls on nested pages are
// reached in one pass.
QStringList LayoutFaults(QWidget* window) {
    // Let pending layouts and resizes settle first.
    QApplication::processEvents();
    QStringList faults;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // isVisible is false for any control under a hidden parent, so a hidden tab page and
        // everything on it are left out until that page is shown.
        if (!control->isVisible())
            continue;
        // Each control gets at most one check, the first class in this chain it casts to; controls
        // of other classes are walked past unchecked.
        if (auto* label = qobject_cast<QLabel*>(control))
            CheckLabel(label, window, faults);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            CheckButton(button, window, faults);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            CheckReadOnlyField(edit, window, faults);
        else if (auto* list = qobject_cast<QComboBox*>(control))
            CheckChoiceList(list, window, faults);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            CheckGroup(group, window, faults);
        else if (auto* tabs = qobject_cast<QTabBar*>(control))
            CheckTabs(tabs, window, faults);
        else if (auto* grid = qobject_cast<QTableView*>(control))
            CheckGrid(grid, window, faults);
        else if (auto* columns = qobject_cast<QTreeView*>(control))
            CheckColumns(columns, window, faults);
        else if (auto* box = qobject_cast<QScrollArea*>(control))
            CheckScrollBox(box, window, faults);
    }
    return faults;
}
