// Whether the game's effects sound (and the pads rumble), and how loud, as the menu sets them
// and the settings file keeps them.
#pragma once

constexpr int LoudestVolume = 100;

struct SoundChoice {
  bool On = true;
  int Volume = LoudestVolume;  // percent
  bool operator==(const SoundChoice&) const = default;
};
