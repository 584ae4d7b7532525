#pragma once

#include <QStringList>

class QWidget;

// Everything in a shown window that keeps a user from reading it whole, one text per fault,
// "<control path> (<class>): <what>": a caption, button, check box, radio button, group title, tab or
// read-only field whose text is wider than its room; a choice list that cuts the choice it shows; a
// grid column narrower than its header or a grid that scrolls sideways; a scroll box that scrolls.
// Only what is visible counts: a hidden page is checked when it is shown.
QStringList LayoutFaults(QWidget* window);
