/*
 * Keeps a window's centre in place across size changes by watching its Move and Resize events.
 * CentreOnScreen sets the first centre. A later move not made by this class is taken as the
 * user's, and the centre follows it. Until a centre is set, the filter changes nothing.
 */
#include "unitWindowPlacement.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

TKeepCentred::TKeepCentred(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

void TKeepCentred::CentreOnScreen() {
    if (const QScreen* screen = m_window->screen())
        MoveCentreTo(QRectF(screen->availableGeometry()).center());
}

// Every child first drops its cached size hint, then every layout is invalidated, so that
// activating the top layout computes sizes from the current texts.
void TKeepCentred::RefreshLayouts(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) control->updateGeometry();
    for (QLayout* layout : window->findChildren<QLayout*>()) layout->invalidate();
    if (QLayout* layout = window->layout())
        layout->activate();
}

void TKeepCentred::MoveCentreTo(const QPointF& centre) {
    m_centre = centre;
    m_placed = true;
    // The frame's size, since move() places the frame.
    const QSizeF half = QSizeF(m_window->frameGeometry().size()) / 2.0;
    // Example: a 401 by 300 frame centred at (960, 540) goes to (759.5, 390), rounded to (760,
    // 390). m_centre stays 960 exactly, so the next resize does not drift.
    m_ownMove = QPointF(centre.x() - half.width(), centre.y() - half.height()).toPoint();
    m_window->move(m_ownMove);
}

bool TKeepCentred::eventFilter(QObject* watched, QEvent* event) {
    // Before the first placement, m_placed is false and the window moves and resizes freely.
    if (watched != m_window || !m_placed)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Move) {
        // The window's own position, as move() takes it (with its frame where there is one).
        const QPoint moved = m_window->pos();
        if (moved != m_ownMove)
            m_centre = QRectF(QPointF(moved), QSizeF(m_window->frameGeometry().size())).center();
    } else if (event->type() == QEvent::Resize && m_window->isVisible()) {
        MoveCentreTo(m_centre);
    }
    return QObject::eventFilter(watched, event);
}
