#include "shell/view_size.h"

#include <QSettings>
#include <algorithm>

namespace {

constexpr const char* SettingsFolder = "poromuni";
constexpr const char* SettingsName = "poromuni";
constexpr const char* ViewScaleKey = "ViewScale";

QSettings Settings() {
  return QSettings(SettingsFolder, SettingsName);
}

}  // namespace

bool ViewScaleFits(int scale, const QSize& client, const QSize& chrome, const QRect& available) {
  const QSize outer = client * scale + chrome;
  return outer.width() <= available.width() && outer.height() <= available.height();
}

int RememberedViewScale() {
  const int scale = Settings().value(ViewScaleKey, SmallestViewScale).toInt();
  return std::clamp(scale, SmallestViewScale, LargestViewScale);
}

void RememberViewScale(int scale) {
  QSettings settings = Settings();
  settings.setValue(ViewScaleKey, scale);
  settings.sync();
}
