// The menus of the title screen and the pause screen: an arrow that glides from item to item.
#pragma once

#include <cstdint>
#include <functional>

#include "playfield/happenings.h"
#include "presentation/colours.h"
#include "presentation/surface.h"

class Platform;

struct ArrowMenu {
  int ItemCount;
  std::int16_t SlideSteps;   // passes the arrow takes to glide to the next item
  std::int16_t DriftPeriod;  // passes of the arrow's sideways creep
};

// How a menu's arrow looks and where it glides: the column that is cleared before each drawing,
// the arrow's place at rest beside the first item, the items' pitch and the arrow's colours and
// width. Every y is drawn `Raise` higher on the surface, for a surface that has crept up.
struct GlidingArrow {
  int ColumnLeft;
  int ColumnTop;
  int ColumnWidth;
  int ColumnHeight;
  Rgb ColumnColour;
  int Left;
  int FirstTop;
  int Pitch;
  std::int16_t SlideSteps;
  Rgb Outline;
  Rgb Face;
  int Stretch = 100;  // percent of the letters' width
  int Raise = 0;
  bool operator==(const GlidingArrow&) const = default;
};

// The arrow glides from the old item to the new one, fast at first and slowing at the end, and
// creeps sideways over the drift period. Most passes would draw it again exactly as the surface
// last drew it: those leave the surface alone.
void DrawGlidingArrow(Surface& s, const GlidingArrow& arrow, int item, std::int16_t slide,
                      std::int16_t drift);

// Runs the menu's passes, one every 5 ms, until `choose` returns true for the item chosen with a
// choose key; `choice` holds the item under the arrow. Each pass ends with the arrow drawn on the
// surface (DrawGlidingArrow), where the slide counts down to 0 as the arrow reaches its item.
// Each move of the arrow and each choice is told to `news`. The passes that would draw the arrow
// just where it stands are slept through where the platform sleeps through quiet passes: the
// menu wakes only for the arrow's next step or a key.
void RunArrowMenu(Platform& sys, const HappeningChannel& news, const ArrowMenu& menu, int& choice,
                  const std::function<bool(int)>& choose, Surface& s, const GlidingArrow& arrow);
