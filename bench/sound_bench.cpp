// What the sounds and the pads add to every pump of the game, and what the mixer costs the audio
// thread for one buffer.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/game_events.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "sdl/gamepads.h"
#include "sdl/sdl_session.h"
#include "sdl/sound_bank.h"
#include "sdl/sound_mixer.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// The watch's look at a game some way in, where nothing changed since the last look: what every
// pump of an idle game pays.
void BM_EventWatchLook(benchmark::State& bench) {
  EnsureQtApp();
  ScriptedPlatform sys;
  Form1 form(sys);
  form.State.Mode = GameMode::FixedFree;
  form.State.Rules.NonGameOver = true;
  SeedRowSeed(form.State, 0.0);
  for (int i = 0; i < 40; ++i) RiseOneRow(form.State);
  form.FIELD.Visible = true;
  GameEventWatch watch(form);
  for (auto _ : bench) benchmark::DoNotOptimize(watch.Look());
}
BENCHMARK(BM_EventWatchLook);

// The pads' share of a pump with no pad plugged in: SDL's events pumped and read.
void BM_PadPoll(benchmark::State& bench) {
  ScriptedPlatform sys;
  SdlSession sdl;
  Gamepads pads(sys, sys.Keys());
  for (auto _ : bench) pads.AtPump();
}
BENCHMARK(BM_PadPoll);

// One 10-ms buffer with `range(0)` voices playing (a pop cascade over a rise and a step), each
// at its own speed, as the audio thread mixes it.
void BM_MixBuffer(benchmark::State& bench) {
  SoundClip tone;
  tone.Samples.resize(10 * SoundRate);
  for (std::size_t i = 0; i < tone.Samples.size(); ++i)
    tone.Samples[i] = 0.1f * std::sin(0.05f * static_cast<float>(i));
  SoundMixer mixer;
  std::vector<float> buffer(480);
  for (auto _ : bench) {
    if (!mixer.Playing()) {
      for (int v = 0; v < bench.range(0); ++v)
        mixer.Start(tone, 0.5f, 1.0f + 0.05f * static_cast<float>(v));
    }
    mixer.Mix(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
