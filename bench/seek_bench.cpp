// How long a watched kept game takes to settle after a jump: to the end of an hour's game, five
// seconds back from there, five seconds forward again and to its start, each timed from the key
// to the viewer's first look at the window on the moment it jumped to; and how long the
// watching takes to show its first moment.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "frontend/replay_run.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr std::uint32_t HourMs = 3'600'000;
// The watching plays this long before the first key, and as long between two keys.
constexpr std::uint32_t KeyGapMs = 1000;

const Replay& HourGame() {
  static const Replay game = [] {
    EnsureQtApp();
    return KeptPlayedGame(HourMs);
  }();
  return game;
}

// A key of the viewer's and a piece of the status line that tells it has landed.
struct Jump {
  int Key;
  std::string Lands;
};

// Watches the game, presses the jumps' keys one after another and answers how long the last one
// took to land.
double SecondsOfLastJump(const Replay& game, const std::vector<Jump>& jumps) {
  ScriptedPlatform live;
  SeamPlatform seam(live);
  Form1 form(seam);
  WallClock::time_point pressed;
  double seconds = 0;
  std::size_t waitingFor = jumps.size();
  ViewerOptions options;
  options.ShowStatus = [&](const std::string& status) {
    if (waitingFor == jumps.size() || status.find(jumps[waitingFor].Lands) == std::string::npos)
      return;
    seconds = std::chrono::duration<double>(WallClock::now() - pressed).count();
    waitingFor = jumps.size();
  };
  std::uint32_t at = live.Now();
  for (std::size_t i = 0; i < jumps.size(); ++i) {
    at += KeyGapMs;
    live.CallAt(at, [&, i] {
      waitingFor = i;
      pressed = WallClock::now();
    });
    live.TapAt(at, jumps[i].Key);
  }
  live.StopAt = at + KeyGapMs;
  WatchReplay(form, seam, game, options);
  return seconds;
}

void TimeJumps(benchmark::State& bench, const std::vector<Jump>& jumps) {
  const Replay& game = HourGame();
  for (auto _ : bench) bench.SetIterationTime(SecondsOfLastJump(game, jumps));
}

const Jump ToTheEnd{VK_END, "おわり"};
const Jump BackFromTheEnd{VK_LEFT, "59:55 /"};
const Jump BackAgain{VK_LEFT, "59:50 /"};
const Jump ForwardAgain{VK_RIGHT, "59:55 /"};
const Jump ToTheStart{VK_HOME, "0:00 /"};

void BM_SeekToTheEnd(benchmark::State& bench) {
  TimeJumps(bench, {ToTheEnd});
}
void BM_SeekBack5s(benchmark::State& bench) {
  TimeJumps(bench, {ToTheEnd, BackFromTheEnd, BackAgain});
}
void BM_SeekForward5s(benchmark::State& bench) {
  TimeJumps(bench, {ToTheEnd, BackFromTheEnd, BackAgain, ForwardAgain});
}
void BM_SeekToTheStart(benchmark::State& bench) {
  TimeJumps(bench, {ToTheEnd, ToTheStart});
}

// The watching first plays the whole game once unseen, keeping its moments: from the call to the
// first moment shown.
void BM_WatchStarts(benchmark::State& bench) {
  const Replay& game = HourGame();
  for (auto _ : bench) {
    ScriptedPlatform live;
    SeamPlatform seam(live);
    Form1 form(seam);
    const WallClock::time_point called = WallClock::now();
    double seconds = 0;
    ViewerOptions options;
    options.ShowStatus = [&](const std::string&) {
      if (seconds == 0) seconds = std::chrono::duration<double>(WallClock::now() - called).count();
    };
    live.StopAt = live.Now() + KeyGapMs;
    WatchReplay(form, seam, game, options);
    bench.SetIterationTime(seconds);
  }
}

void Seeking(benchmark::internal::Benchmark* b) {
  b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(
      benchmark::kMillisecond);
}
BENCHMARK(BM_SeekToTheEnd)->Apply(Seeking);
BENCHMARK(BM_SeekBack5s)->Apply(Seeking);
BENCHMARK(BM_SeekForward5s)->Apply(Seeking);
BENCHMARK(BM_SeekToTheStart)->Apply(Seeking);
BENCHMARK(BM_WatchStarts)->Apply(Seeking);

}  // namespace

BENCHMARK_MAIN();
