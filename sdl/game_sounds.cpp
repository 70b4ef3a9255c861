#include "sdl/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "playfield/game_state.h"
#include "presentation/form.h"
#include "sdl/gamepads.h"

namespace {

// Each block over the ten a pop needs raises it by a semitone, up to an octave and a half, and
// makes it a little louder, up to full strength.
constexpr int PopSemitonesMax = 18;
constexpr float PopGainAtTen = 0.7f;
constexpr float PopGainStep = 0.03f;
// The rumble of a pop: stronger and longer for a bigger lump.
constexpr float RumbleAtTen = 0.4f;
constexpr float RumbleStep = 0.05f;
constexpr std::uint32_t RumbleMs = 150;
constexpr std::uint32_t RumbleMsStep = 10;
constexpr std::uint32_t RumbleMsMax = 400;

int BlocksOverPop(const Happening& happening) {
  return std::max(0, happening.Size - PopSize);
}

}  // namespace

EffectPlaying PlayingOf(const Happening& happening) {
  if (happening.What != GameEvent::Pop) return {};
  const int over = BlocksOverPop(happening);
  const int semitones = std::min(over, PopSemitonesMax);
  return {std::min(1.0f, PopGainAtTen + PopGainStep * static_cast<float>(over)),
          std::pow(2.0f, static_cast<float>(semitones) / 12.0f)};
}

GameSounds::GameSounds(Form1& form, SoundOutput& output, const SoundBank& bank, Gamepads* pads,
                       Machine* machine)
    : form_(form),
      output_(output),
      bank_(bank),
      pads_(pads),
      machine_(machine != nullptr ? *machine : form.Sys) {
  form_.Sys.AddPumpHook(*this);
  form_.News.Listen(&told_);
}

GameSounds::~GameSounds() {
  form_.News.Listen(nullptr);
  form_.Sys.RemovePumpHook(*this);
}

void GameSounds::Hear(const Happening& happening) {
  if (!choice_.On) return;
  const EffectPlaying playing = PlayingOf(happening);
  const float volume = static_cast<float>(choice_.Volume) / LoudestVolume;
  if (volume > 0.0f) output_.Play(bank_.For(happening.What), playing.Gain * volume, playing.Rate);
  if (happening.What == GameEvent::Pop && pads_ != nullptr) {
    const int over = BlocksOverPop(happening);
    pads_->Rumble(
        std::min(1.0f, RumbleAtTen + RumbleStep * static_cast<float>(over)),
        std::min(RumbleMsMax, RumbleMs + RumbleMsStep * static_cast<std::uint32_t>(over)));
  }
}

void GameSounds::AtPump() {
  if (holding_) return;
  {
    // What a pass did is heard at once: a rise that pops sounds as one.
    const SoundOutput::Together together(output_);
    const Happenings told = std::exchange(told_.Waiting, {});
    for (const Happening& happening : told) Hear(happening);
  }
  output_.PauseWhenSilent(machine_.GetTickCount());
}
