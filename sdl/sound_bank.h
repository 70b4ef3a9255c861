// The game's effects, one clip for each event it can be heard by, read from the resources that
// tools/make_sounds synthesised at build time.
#pragma once

#include <array>

#include "playfield/happenings.h"
#include "sdl/sound_mixer.h"

constexpr int SoundRate = 48000;  // samples per second of the clips and the stream

class SoundBank {
 public:
  // Reads every clip; a clip that is missing stays silent.
  SoundBank();
  const SoundClip& For(GameEvent event) const { return clips_[static_cast<int>(event)]; }

 private:
  std::array<SoundClip, GameEventCount> clips_;
};

// The name of the event's clip in the resources (":/sounds/NAME.wav").
const char* SoundNameOf(GameEvent event);
