// Where the game's window goes on the desktop.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left that centres a window of the given outer size on the screen's free area (halves
// round to even), moved right and down where needed so that the top-left stays on that area.
// A shift moves it from the centre as far as the whole window stays on the area.
QPoint CentredTopLeft(const QRect& available, const QSize& outer, QPoint shift = {});

// The free area of the screen the window is on.
QRect AvailableAreaOf(const QWidget& window);

// Centres the window on the free area of its screen. Right after the window is shown the desktop
// may not have framed it yet: its caption bar would be left out of the sum, so the window is
// centred again once the frame is there.
// The shift moves it from the centre (see CentredTopLeft).
void CentreOnScreen(QWidget& window, QPoint shift = {});
