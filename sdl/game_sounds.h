// The game heard and felt: each event the game's watch reports (or the menus announce) starts
// its effect in the mixer, a pop shakes the pads, and the device pauses once all is quiet.
#pragma once

#include <cstdint>

#include "game/game_events.h"
#include "platform/platform.h"
#include "platform/pump_hook.h"
#include "platform/sound_choice.h"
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
  // Listens to the form's platform; `pads` (may be null) rumble on a pop. The device's rest is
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
  void Hear(const Happening& happening);
  // Hears what the last pass did, and lets the device rest when nothing plays.
  void AtPump() override;

 private:
  Form1& form_;
  SoundOutput& output_;
  const SoundBank& bank_;
  Gamepads* pads_;
  Machine& machine_;
  GameEventWatch watch_;
  SoundChoice choice_;
};
