// How the window paints its text labels, at the scale the window shows the game at.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>

#include "presentation/controls.h"

QFont LabelFont(const Label& label, double scale = 1);
// The label's box in window pixels: its own, or for an auto-size label the one its caption fills,
// from its left, or for a right-aligned one leftwards from where a one-digit caption ends.
QRect LabelRect(const Label& label);
// Paints a visible label, its box and font enlarged by the scale. The caption is not cut at the
// box's edges.
void PaintLabel(QPainter& p, const Label& label, double scale = 1);
