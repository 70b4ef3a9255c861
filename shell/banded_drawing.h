// Pictures drawn onto the window's images a band of rows at a time.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

// Draws the part of `image` given (in its own pixels) with its top-left at `at`. The painter
// hands a drawing of more rows than a few dozen to its threads, whose waking costs more than
// drawing a label or the few cells of most repaints, so the part goes band by band.
void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& part);
