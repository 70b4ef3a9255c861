// How long the two full-field operations of every rise take: the rise itself and the join pass.
#include <benchmark/benchmark.h>

#include "playfield/labels.h"
#include "playfield/rising.h"

namespace {

// A fixed-row game some way in, with no game over so that the field can rise for ever.
GameState PlayedField() {
  GameState state;
  state.Mode = GameMode::FixedFree;
  state.Rules.NonGameOver = true;
  SeedRowSeed(state, 0.0);
  for (int i = 0; i < 40; ++i) RiseOneRow(state);
  return state;
}

void BM_RiseOneRow(benchmark::State& bench) {
  GameState state = PlayedField();
  for (auto _ : bench) {
    RiseOneRow(state);
    benchmark::DoNotOptimize(state.Cell.data());
  }
}
BENCHMARK(BM_RiseOneRow);

// The join after a push: one lump under a label of its own, every other lump settled.
void BM_JoinTouchingLumps(benchmark::State& bench) {
  GameState settled = PlayedField();
  LabelBottomRow(settled);
  std::uint8_t pushed = 0;
  for (int i = FieldCellCount - 1; i >= 0 && pushed == 0; --i) pushed = settled.LumpOf[i];
  const std::uint8_t fresh = FreeLumpLabel(settled);
  for (auto _ : bench) {
    bench.PauseTiming();
    GameState state = settled;
    for (auto& label : state.LumpOf) {
      if (label == pushed) label = fresh;
    }
    bench.ResumeTiming();
    JoinTouchingLumps(state);
    benchmark::DoNotOptimize(state.LumpSize.data());
  }
}
BENCHMARK(BM_JoinTouchingLumps);

}  // namespace

BENCHMARK_MAIN();
