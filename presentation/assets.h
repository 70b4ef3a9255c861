// The game's pictures, embedded in the program.
#pragma once

#include <QIcon>
#include <QImage>

QImage SpriteSheet();     // four 40 × 40 block tiles side by side
QImage TitleLogo();       // 401 × 95
QImage GameOverBanner();  // 475 × 104
QIcon WindowIcon();
