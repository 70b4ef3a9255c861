// Pictures drawn onto the window's images a band of rows at a time: all that shows at its drawn
// size (the surfaces, the pictures at whole scales, the labels' prints) goes this way, 64 rows at
// once, which the toolkit's painter draws without waking its threads.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

// Draws the part of `image` given (in its own pixels) with its top-left at `at`. The painter
// hands a drawing of more rows than a few dozen to its threads, whose waking costs more than
// drawing a label or the few cells of most repaints, so the part goes band by band.
void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& part);
