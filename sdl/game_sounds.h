// The game heard and felt: each thing the game tells its form it did (the rules, the screens and
// the menus tell theirs) starts its effect in the mixer, a pop shakes the pads, and the device
// pauses once all is quiet.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/pump_hook.h"
#include "platform/sound_choice.h"
#include "playfield/happenings.h"
#include "sdl/sound_bank.h"
#include "sdl/sound_output.h"

class Form1;
class Gamepads;

// How an effect is played: its loudness and its speed (1 is the clip as made, 2 an octave up).
struct EffectPlaying {
  float Gain = 1.0f;
  float Rate = 1.0f;
};
// A pop sounds higher and weightier the bigger its lump; other effects play as made.
EffectPlaying PlayingOf(const Happening& happening);

class GameSounds : public PumpHook {
 public:
  // Listens to the form; `pads` (may be null) rumble on a pop. The device's rest is
  // timed on `machine`, the real clock under the form's platform when that one keeps or replays
  // the game: what the sounds ask of the clock is none of the game's business and must not be
  // kept with it (the form's platform when null).
  GameSounds(Form1& form, SoundOutput& output, const SoundBank& bank, Gamepads* pads,
             Machine* machine = nullptr);
  ~GameSounds() override;
  GameSounds(const GameSounds&) = delete;
  GameSounds& operator=(const GameSounds&) = delete;

  void Choose(const SoundChoice& choice) { choice_ = choice; }
  const SoundChoice& Choice() const { return choice_; }
  // From HoldUntilShown() to Shown(), what the game tells waits, unheard: the sound device is
  // looked for by the first sound, which must not hold back the window's first frame.
  void HoldUntilShown() { holding_ = true; }
  void Shown() { holding_ = false; }
  // Plays the happening's effect now.
  void Hear(const Happening& happening);
  // Plays what the game told since the last pump, and lets the device rest when nothing plays.
  void AtPump() override;

 private:
  Form1& form_;
  SoundOutput& output_;
  const SoundBank& bank_;
  Gamepads* pads_;
  Machine& machine_;
  // What the game tells waits for the next pump, so that what one pass did sounds at once.
  struct Told : HappeningListener {
    void Hear(const Happening& happening) override { Waiting.push_back(happening); }
    Happenings Waiting;
  };
  Told told_;
  SoundChoice choice_;
  bool holding_ = false;
};
