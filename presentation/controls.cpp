#include "presentation/controls.h"

#include <algorithm>

namespace {
constexpr int LargestScale = 3;
}  // namespace

int Picture::DrawnScaleFor(double scale) const {
  // A whole scale within rounding takes its own size; a smaller one never stands in.
  constexpr double Slack = 1e-6;
  int drawn = std::max(1, static_cast<int>(std::ceil(scale - Slack)));
  drawn = std::min(drawn, LargestScale);
  while (drawn > 1 && (Larger == nullptr || !Larger->Drawn(drawn))) --drawn;
  return drawn;
}

const QImage& LargerSizes::At(int scale) {
  QImage& size = drawn_[Slot(scale)];
  if (keepsAll_ || !size.isNull()) return size;
  for (QImage& other : drawn_) other = QImage();
  size = load_(scale);
  return size;
}

int LargerSizes::Loaded() const {
  return static_cast<int>(
      std::count_if(drawn_.begin(), drawn_.end(), [](const QImage& i) { return !i.isNull(); }));
}
