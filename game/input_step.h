// The play keys, read once per pass of the main loop.
#pragma once

#include <cstdint>

#include "playfield/direction.h"

class Form1;
class PassNews;

// The key-repeat state that lives beside the main loop for one game.
struct InputLocals {
  std::uint32_t RepeatStart = 0;
  std::int16_t RepeatDelay = 80;
  bool RepeatWaiting = false;
  DirectionSet HeldDirs;
  bool operator==(const InputLocals&) const = default;
};

// Moves, pushes, lifts, drops and rises as the play keys say, and tells `news` what it did.
// True when a key read as pressed only by a press that is already over.
bool InputStep(Form1& form, InputLocals& locals, PassNews& news);
