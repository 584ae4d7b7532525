#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

class QWidget;

// A window of a fixed size that changes size (another language needs other room) keeps its centre
// where it was: a window opened centred on the screen stays centred, one the user moved stays where
// the user put it.
class TKeepCentred : public QObject {
    Q_OBJECT
public:
    // Watches `window`, which owns the watcher.
    explicit TKeepCentred(QWidget* window);

    // Puts the window in the middle of the screen it is on.
    void CentreOnScreen();
    // Has every layout of the window take its size anew from the texts its controls hold now, those
    // of hidden pages as well, which otherwise keep the size of the language they were last shown
    // in; the window then takes the size of its largest page.
    static void RefreshLayouts(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveCentreTo(const QPointF& centre);

    QWidget* m_window;
    // Kept exactly, so that sizes of odd pixels do not walk the window away change by change.
    QPointF m_centre;
    bool m_placed = false;
    // Where the window's own move puts it; a move elsewhere is the user's.
    QPoint m_ownMove;
};
