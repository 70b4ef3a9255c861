/*
 * Places a window within the available screen area, tests whether a scaled view fits there, and
 * keeps the scale in QSettings between runs.
 */
#include "presentation/view_size.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {

constexpr const char* SettingsFolder = "poromuni";
constexpr const char* SettingsName = "poromuni";
constexpr const char* ViewScaleKey = "ViewScale";

int Half(int length) {
  // Halves round to even under the default rounding mode: 5 gives 2, 7 gives 4.
  return static_cast<int>(std::nearbyint(length / 2.0));
}

QSettings Settings() {
  return QSettings(SettingsFolder, SettingsName);
}

}  // namespace

QPoint CentredTopLeft(const QRect& available, const QSize& outer) {
  const int left = available.left() + Half(available.width() - outer.width());
  const int top = available.top() + Half(available.height() - outer.height());
  // A window larger than the area gets a negative offset, so its corner is held at the area's
  // edge.
  return {std::max(left, available.left()), std::max(top, available.top())};
}

bool ViewScaleFits(int scale, const QSize& client, const QSize& chrome, const QRect& available) {
  const QSize outer = client * scale + chrome;
  return outer.width() <= available.width() && outer.height() <= available.height();
}

int RememberedViewScale() {
  // Stored text that is not a number reads as 0, which the clamp brings into range.
  const int scale = Settings().value(ViewScaleKey, SmallestViewScale).toInt();
  return std::clamp(scale, SmallestViewScale, LargestViewScale);
}

void RememberViewScale(int scale) {
  QSettings settings = Settings();
  settings.setValue(ViewScaleKey, scale);
  settings.sync();
}
