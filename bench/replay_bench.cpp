// What keeping a game costs: the seam's work in one pass of the main loop and the size of the
// replay of a whole hour's game (history_bench times the history window's opening).
#include <benchmark/benchmark.h>

#include <random>

#include "frontend/replay_run.h"
#include "frontend/restart.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// One pass of the main loop asks the seam what a pass asks: a pump, three ticks and the polls of
// the play keys, one of them down.
void BM_KeptPass(benchmark::State& bench) {
  ScriptedPlatform live;
  SeamPlatform seam(live);
  seam.StartRecording({});
  live.Keys().Press(VK_LEFT);
  constexpr int PolledKeys[] = {VK_RETURN, VK_SPACE, VK_LEFT, VK_UP,      VK_RIGHT,
                                VK_DOWN,   VK_Z,     VK_X,    VK_C,       VK_V,
                                VK_B,      VK_N,     VK_M,    VK_NUMPAD4, VK_NUMPAD6};
  std::uint64_t passes = 0;
  for (auto _ : bench) {
    seam.PumpUntil(live.Now() + 10);
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(seam.GetTickCount());
    for (int vk : PolledKeys) benchmark::DoNotOptimize(seam.GetAsyncKeyState(vk));
    // A whole hour's game at a hundred passes a second, then the next.
    if (++passes % 360000 == 0) {
      bench.PauseTiming();
      seam.FinishRecording(GameEnding::Closed, {});
      seam.StartRecording({});
      bench.ResumeTiming();
    }
  }
}
BENCHMARK(BM_KeptPass);

// A free game with fixed rows that never ends, played for an hour with a key every 150 ms on
// average, kept and packed.
void BM_HourGameReplaySize(benchmark::State& bench) {
  EnsureQtApp();
  for (auto _ : bench) {
    ScriptedPlatform live;
    SeamPlatform seam(live);
    Form1 form(seam);
    ReplayHeader header;
    header.Mode = GameMode::FixedFree;
    header.Relaxations.NonGameOver = true;
    PrepareReplayStart(form, header);
    std::mt19937 random(7);
    constexpr int Keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_Z, VK_SPACE};
    const std::uint32_t start = live.Now();
    constexpr std::uint32_t HourMs = 3'600'000;
    for (std::uint32_t at = start + 2500; at < start + HourMs; at += 50 + random() % 200)
      live.TapAt(at, Keys[random() % std::size(Keys)], 20 + random() % 200);
    live.StopAt = start + HourMs;
    seam.StartRecording(HeaderForGameOf(form));
    try {
      StartGame(form);
    } catch (const QuitSignal&) {
    }
    const Replay kept = seam.FinishRecording(GameEnding::Closed, FinalStateOf(form.State));
    const auto bytes = EncodeReplay(kept);
    bench.counters["replay_KB"] = static_cast<double>(bytes.size()) / 1024.0;
    bench.counters["passes"] = static_cast<double>(kept.End.Pumps);
    bench.counters["minutes"] = kept.End.DurationMs / 60000.0;
  }
}
BENCHMARK(BM_HourGameReplaySize)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
