// The play keys, read once per pass of the main loop.
#pragma once

#include <cstdint>

#include "playfield/direction.h"

class Form1;

// The key-repeat state that lives beside the main loop for one game.
struct InputLocals {
  std::uint32_t RepeatStart = 0;
  std::int16_t RepeatDelay = 80;
  bool RepeatWaiting = false;
  DirectionSet HeldDirs;
  bool operator==(const InputLocals&) const = default;
};

void InputStep(Form1& form, InputLocals& locals);
