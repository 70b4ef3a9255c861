#include "presentation/controls.h"

#include <algorithm>

int Picture::DrawnScaleFor(double scale) const {
  // A whole scale within rounding takes its own size; a smaller one never stands in.
  constexpr double Slack = 1e-6;
  int drawn = std::max(1, static_cast<int>(std::ceil(scale - Slack)));
  drawn = std::min(drawn, 1 + static_cast<int>(Larger.size()));
  while (drawn > 1 && DrawnAt(drawn).isNull()) --drawn;
  return drawn;
}
