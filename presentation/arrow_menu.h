// The menus of the title screen and the pause screen: an arrow that glides from item to item.
#pragma once

#include <cstdint>
#include <functional>

class Platform;

struct ArrowMenu {
  int ItemCount;
  std::int16_t SlideSteps;   // passes the arrow takes to glide to the next item
  std::int16_t DriftPeriod;  // passes of the arrow's sideways creep
};

// Runs the menu's passes, every 3 ms, until `choose` returns true for the item chosen with a
// choose key; `choice` holds the item under the arrow. Each pass ends with `drawArrow(choice,
// slide, drift)`, where the slide counts down to 0 as the arrow reaches its item.
void RunArrowMenu(Platform& sys, const ArrowMenu& menu, int& choice,
                  const std::function<bool(int)>& choose,
                  const std::function<void(int, std::int16_t, std::int16_t)>& drawArrow);
