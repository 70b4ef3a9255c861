// The game's pictures, embedded in the program, each drawn at once, twice and three times its
// size.
#pragma once

#include <QIcon>
#include <QImage>

QImage SpriteSheet(int scale = 1);     // four 40 × 40 block tiles side by side
QImage TitleLogo(int scale = 1);       // 401 × 95
QImage GameOverBanner(int scale = 1);  // 475 × 104
QIcon WindowIcon();
