// What hearing the game and the pads add to every pass and pump of the game, what the mixer costs
// the audio thread for one buffer, and how soon a sound played on a quiet device is mixed.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/pass_news.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "sdl/gamepads.h"
#include "sdl/sdl_session.h"
#include "sdl/sound_bank.h"
#include "sdl/sound_mixer.h"
#include "sdl/sound_output.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// A pass of a game some way in that did nothing, told to the form the sounds listen to: what
// every pass of an idle game pays to be heard (the field judged for danger, nothing told).
void BM_IdlePassTold(benchmark::State& bench) {
  EnsureQtApp();
  ScriptedPlatform sys;
  Form1 form(sys);
  form.State.Mode = GameMode::FixedFree;
  form.State.Rules.NonGameOver = true;
  SeedRowSeed(form.State, 0.0);
  for (int i = 0; i < 40; ++i) RiseOneRow(form.State);
  struct Heard : HappeningListener {
    void Hear(const Happening&) override { ++count; }
    int count = 0;
  } heard;
  form.News.Listen(&heard);
  PassNews news(form.State);
  for (auto _ : bench) news.TellTo(form.News, form.State);
  benchmark::DoNotOptimize(heard.count);
}
BENCHMARK(BM_IdlePassTold);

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

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// From a sound played at a pass to the first buffer that mixes it, on a device that was paused
// (range(0) = 0: a sound shortly after the last) or resting, closed after a silence
// (range(0) = 1: the first sound after a quiet while, which opens the device again). The device
// is SDL's disk driver, which takes a buffer every 10 ms as a sound card would and writes the
// stream to a file. A paused device still takes its buffers, so the wait depends on where in
// its 10 ms the sound comes; a game's sounds come anywhere, so the plays are spread evenly over
// a buffer's time after the device fell quiet. Each iteration's time is its own wait; the
// counters give the median, the 95th percentile and the worst in ms.
void BM_SoundWakeToMixed(benchmark::State& bench) {
  using Clock = std::chrono::steady_clock;
  const bool resting = bench.range(0) != 0;
  const std::filesystem::path stream =
      std::filesystem::temp_directory_path() /
      ("poromuni-sound-bench-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
  // A click of 2 ms, so that the device falls quiet again soon after each.
  SoundClip click;
  click.Samples.resize(2 * SoundRate / 1000);
  for (std::size_t i = 0; i < click.Samples.size(); ++i)
    click.Samples[i] = 0.2f * std::sin(0.3f * static_cast<float>(i));
  std::vector<double> waitsMs;
  {
    SdlSession sdl;
    SoundOutput output(std::tmpfile());
    // The ticks that the device's rest goes by: the game's clock, here only moved on.
    std::uint32_t tick = 0;
    auto fallQuiet = [&] {
      while (!output.Paused()) {
        output.PauseWhenSilent(tick);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      output.PauseWhenSilent(tick);
      if (resting) output.PauseWhenSilent(tick += SoundRestAfterMs);
    };
    // The first sound finds the device.
    output.Play(click, 1.0f, 1.0f);
    if (!output.Available()) bench.SkipWithError("no sound device from SDL's disk driver");
    if (output.Available()) fallQuiet();
    constexpr int BufferUs = 1'000'000 * SoundBufferSamples / SoundRate;
    constexpr int Spread = 20;
    int played = 0;
    for (auto _ : bench) {
      std::this_thread::sleep_for(
          std::chrono::microseconds(BufferUs * (played++ % Spread) / Spread));
      const std::uint64_t before = output.MixedSamples();
      const auto start = Clock::now();
      output.Play(click, 1.0f, 1.0f);
      while (output.MixedSamples() == before && Clock::now() - start < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      bench.SetIterationTime(seconds);
      waitsMs.push_back(1000.0 * seconds);
      fallQuiet();
    }
  }
  std::filesystem::remove(stream);
  if (waitsMs.empty()) return;
  bench.counters["median_ms"] = Quantile(waitsMs, 0.5);
  bench.counters["p95_ms"] = Quantile(waitsMs, 0.95);
  bench.counters["worst_ms"] = *std::max_element(waitsMs.begin(), waitsMs.end());
}
BENCHMARK(BM_SoundWakeToMixed)
    ->ArgName("resting")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
