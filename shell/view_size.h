// The size the window shows the game at, whether it fits the screen, and the small settings file
// that remembers the size and full screen for the next start.
#pragma once

#include <QRect>
#include <QSize>

constexpr int SmallestViewScale = 1;
constexpr int LargestViewScale = 3;

// Whether the window, enlarged from the game's client size by the scale, fits on the free area;
// `chrome` is what the frame and the menu bar add to the client area.
bool ViewScaleFits(int scale, const QSize& client, const QSize& chrome, const QRect& available);
// The largest scale up to `wanted` at which the window fits on the free area; 1 where none does.
int LargestFittingViewScale(int wanted, const QSize& client, const QSize& chrome,
                            const QRect& available);

// The view size and full screen as the settings file keeps them, read at once.
struct KeptView {
  int Scale = SmallestViewScale;
  bool FullScreen = false;
};
KeptView RememberedView();
// The view scale from the settings file in the desktop's settings folder, 1 when there is none.
int RememberedViewScale();
void RememberViewScale(int scale);
// Whether the game last showed full screen.
bool RememberedFullScreen();
void RememberFullScreen(bool fullScreen);
