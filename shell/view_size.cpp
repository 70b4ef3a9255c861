/*
 * Finds which whole-number scale of the game fits a free screen area, and keeps the scale and full
 * screen in the settings file. Both single-value readers go through the combined one, so they
 * share its defaults and limits.
 */
#include "shell/view_size.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "host/settings_file.h"

namespace {

constexpr const char* ViewScaleKey = "ViewScale";
constexpr const char* FullScreenKey = "FullScreen";

}  // namespace

bool ViewScaleFits(int scale, const QSize& client, const QSize& chrome, const QRect& available) {
  // The frame and menu bar are not enlarged: a 300 by 200 client with 10 by 50 of chrome needs 610
  // by 450 at scale 2.
  const QSize outer = client * scale + chrome;
  return outer.width() <= available.width() && outer.height() <= available.height();
}

int LargestFittingViewScale(int wanted, const QSize& client, const QSize& chrome,
                            const QRect& available) {
  int scale = std::clamp(wanted, SmallestViewScale, LargestViewScale);
  while (scale > SmallestViewScale && !ViewScaleFits(scale, client, chrome, available)) --scale;
  return scale;
}

KeptView RememberedView() {
  const SettingsRead settings = ReadSettings();
  KeptView kept;
  // Missing or unreadable text leaves the smallest scale, and a stored 7 is brought down to 3 by
  // the clamp below.
  if (const auto stored = settings.Values.find(ViewScaleKey); stored != settings.Values.end())
    std::from_chars(stored->second.data(), stored->second.data() + stored->second.size(),
                    kept.Scale);
  kept.Scale = std::clamp(kept.Scale, SmallestViewScale, LargestViewScale);
  if (const auto stored = settings.Values.find(FullScreenKey); stored != settings.Values.end())
    kept.FullScreen = stored->second == "true";
  return kept;
}

int RememberedViewScale() {
  return RememberedView().Scale;
}

// A settings file that cannot be used is left alone: the window keeps the size for this run.
void RememberViewScale(int scale) {
  WriteSetting(ViewScaleKey, std::to_string(scale));
}

bool RememberedFullScreen() {
  return RememberedView().FullScreen;
}

void RememberFullScreen(bool fullScreen) {
  WriteSetting(FullScreenKey, fullScreen ? "true" : "false");
}
