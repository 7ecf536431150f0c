#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kvd {

// The two colours of every framed control: blue while it is idle, cyan while it (or its button) has the
// focus.
inline QColor normalFrameColor()
{
    return QColor(0, 0, 255);
}
inline QColor focusedFrameColor()
{
    return QColor(0, 255, 255);
}

// Busy pointer on / off for the whole application; both let pending events run so the change is drawn.
// ShowIdle removes the busy pointer however often ShowBusy was called.
void ShowBusy();
void ShowIdle();

// Top-left corner that centres a window on a screen: half the screen minus half the window (integer halves).
QPoint centeredPosition(QSize screen, QSize window);
// Centres a top-level window (with its frame) on the available area of its screen, keeping its title bar on
// it.
void CenterWindow(QWidget* window);
// Places a top-level window in a part of the screen (beside another window): narrower when it is wider than
// the room and its content allows, then centred in the room, its left edge never before the room's.
void PlaceWithin(QWidget* window, const QRect& room);

// Selects the whole text of the focused widget (line edit, editable combo box, spin box, text edit); any
// other widget is left alone.
void SelectActiveText();

// Colours of a framed list (a QGroupBox or other frame) while the list has the focus: cyan with a black bold
// title; otherwise blue with a white title of normal weight. Widgets inside the frame keep a font of normal
// weight.
void setFrameHighlighted(QWidget* frame, bool focused);

} // namespace kvd
