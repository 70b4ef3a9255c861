// One pass of the main loop's drawing on a busy field: the panel, the whole field with its
// shadows, fading cells and cursor, the notice box, seven floating pop texts and a carried lump.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/keys.h"
#include "playfield/carrying.h"
#include "playfield/pop_texts.h"
#include "playfield/rising.h"
#include "presentation/arrow_menu.h"
#include "presentation/field_drawing.h"
#include "presentation/field_pass.h"
#include "presentation/form.h"
#include "presentation/lump_panel.h"
#include "presentation/overlays.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr int FadingCells = 30;

// 98 blocks in lumps of every kind (column pairs of 10 and more, small row pieces) and 30 cells
// at every stage of fading.
void BusyField(GameState& s) {
  int fading = 0;
  for (int i = 0; i < FieldCellCount; ++i) {
    const int col = i % FieldCols;
    const int row = i / FieldCols;
    if ((i * 37) % FieldCellCount < FadingCells) {
      s.Cell[i] = static_cast<std::uint8_t>(3 + (fading++ * 7) % 30);
      continue;
    }
    s.Cell[i] = CellBlock;
    s.LumpOf[i] = static_cast<std::uint8_t>(col < 4 ? 1 + col / 2 : 3 + col + row / 2 * 4);
  }
  s.LumpSize.fill(0);
  for (int i = 0; i < FieldCellCount; ++i) {
    if (s.LumpOf[i] != 0) ++s.LumpSize[s.LumpOf[i]];
  }
}

void CarryLump(GameState& s) {
  constexpr std::int16_t dx[] = {0, 1, 1, 0, -1};
  constexpr std::int16_t dy[] = {0, 0, 1, 1, 1};
  s.CarryCount = 5;
  for (int i = 0; i < 5; ++i) {
    s.CarryDX[i] = dx[i];
    s.CarryDY[i] = dy[i];
  }
}

void FloatSevenPopTexts(GameState& s) {
  for (int k = 0; k < 7; ++k) {
    s.PopScoreText[k].Active = true;
    s.PopCountText[k].Active = true;
    s.PopRise[k] = static_cast<float>(3 * (k * 2));
  }
}

// The cursor on the field with a lump in hand, a refused push's notice and seven pop texts.
void BusyScene(Form1& form) {
  GameState& s = form.State;
  BusyField(s);
  const int popSizes[] = {10, 12, 22, 30, 40, 47, 60};
  for (int k = 0; k < 7; ++k) StartPopText(s, k, popSizes[k]);
  s.CursorCol = 3;
  s.CursorRow = 9;
  s.BlinkPhase = 4;
  CarryLump(s);
  s.NoticeShown = true;
  s.NoticeLeft = 120;
  s.NoticeTop = 280;
  s.NoticeWidth = 169;
  s.NoticeHeight = 35;
  s.NoticeText = "Don't MOVE";
}

void BM_DrawingPass(benchmark::State& state) {
  ScriptedPlatform sys;
  Form1 form(sys);
  GameState& s = form.State;
  BusyScene(form);
  // The view scale the window shows the game at, drawn once as the window draws it.
  form.FIELD.SetViewScale(static_cast<double>(state.range(0)), false);
  const auto armedCells = s.Cell;
  int blocks = 0;
  for (auto v : armedCells) blocks += v == CellBlock;
  state.counters["blocks"] = blocks;
  state.counters["fading"] = FieldCellCount - blocks;

  FieldPass pass;
  GameState found;
  for (auto _ : state) {
    // The pass ages the fading cells and the texts expire; both are set up afresh each time.
    s.Cell = armedCells;
    FloatSevenPopTexts(s);
    UpdateLumpPanel(form);
    found = s;
    AgeFadingCells(s);
    AdvancePopTexts(s);
    JudgeCarriedLump(s);
    // Every pass here finds what the last one found: each is the first of its game, so that it
    // draws it all.
    pass = FieldPass{};
    pass.Draw(form, found, s);
    benchmark::DoNotOptimize(form.FIELD.Image().constBits());
  }
}
BENCHMARK(BM_DrawingPass)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// The passes of a player at work on a full field, with the fades and pop texts gone: the cursor
// pulses every pass, and every other pass it steps sideways, as the keys move it.
void BM_PlayingPass(benchmark::State& state) {
  ScriptedPlatform sys;
  Form1 form(sys);
  GameState& s = form.State;
  BusyScene(form);
  for (auto& v : s.Cell) v = v == CellBlock ? CellBlock : CellEmpty;
  for (auto& text : s.PopScoreText) text.Active = false;
  s.NoticeShown = false;
  s.CarryCount = 0;
  form.FIELD.SetViewScale(static_cast<double>(state.range(0)), false);
  FieldPass pass;
  pass.Draw(form, s, s);
  int passes = 0;
  for (auto _ : state) {
    s.BlinkPhase = static_cast<std::int16_t>((s.BlinkPhase + 1) % 20);
    if (++passes % 2 == 0) {
      RedrawCursorCell(form);
      s.CursorCol = static_cast<std::int16_t>(s.CursorCol == 3 ? 4 : 3);
      DrawCursor(form);
    }
    pass.Draw(form, s, s);
    benchmark::DoNotOptimize(form.FIELD.ViewImage().constBits());
  }
}
BENCHMARK(BM_PlayingPass)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// The pass after a row rose in a game in play: ten rows of small lumps below six empty ones,
// the cursor among them. The picture moves up a row where the view's pixels allow it, and the
// new row is drawn.
void BM_RisingPass(benchmark::State& state) {
  ScriptedPlatform sys;
  Form1 form(sys);
  const GameState start =
      FixedRowsField({"..#.....", ".##..#..", "..#..##.", "#....#..", "##.#...#", ".#.##..#",
                      "...#.###", "#.....#.", "##.##...", "#..#..##"},
                     3, 9);
  form.FIELD.SetViewScale(static_cast<double>(state.range(0)), false);
  FieldPass pass;
  for (auto _ : state) {
    state.PauseTiming();
    form.State = start;
    pass.Draw(form, form.State, form.State);
    state.ResumeTiming();
    RiseOneRow(form.State);
    pass.Draw(form, form.State, form.State);
    benchmark::DoNotOptimize(form.FIELD.ViewImage().constBits());
  }
}
BENCHMARK(BM_RisingPass)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// The parts of the pass, to see where its time goes.
enum Part { FieldPart, NoticePart, PopTextPart, CarriedPart, PanelPart };
void BM_DrawingPart(benchmark::State& state) {
  ScriptedPlatform sys;
  Form1 form(sys);
  GameState& s = form.State;
  BusyScene(form);
  const auto armedCells = s.Cell;
  form.FIELD.Font.Bold = false;
  for (auto _ : state) {
    s.Cell = armedCells;
    FloatSevenPopTexts(s);
    switch (state.range(0)) {
      case FieldPart:
        DrawFieldOn(form);
        break;
      case NoticePart:
        DrawNoticeBox(form);
        break;
      case PopTextPart:
        DrawPopTexts(form);
        break;
      case CarriedPart:
        DrawCarried(form);
        break;
      case PanelPart:
        UpdateLumpPanel(form);
        break;
    }
    benchmark::DoNotOptimize(form.FIELD.Image().constBits());
  }
}
BENCHMARK(BM_DrawingPart)->DenseRange(FieldPart, PanelPart)->Unit(benchmark::kMicrosecond);

// A menu pass with the arrow at rest, which most passes of a menu are: it draws nothing.
void BM_ArrowAtRest(benchmark::State& state) {
  ScriptedPlatform sys;
  Form1 form(sys);
  Surface& window = form.Window;
  window.SetViewScale(static_cast<double>(state.range(0)), false);
  const GlidingArrow arrow{120, 345, 30, 150, White, 120, 350, 25, 25, 0x7777FF, 0xFFFFFF};
  DrawGlidingArrow(window, arrow, 2, 0, 0);
  for (auto _ : state) {
    DrawGlidingArrow(window, arrow, 2, 0, 0);
    benchmark::DoNotOptimize(window.DrawnSoFar());
  }
}
BENCHMARK(BM_ArrowAtRest)->DenseRange(1, 3, 2)->Unit(benchmark::kMicrosecond);

// One second of a menu left alone, as the window build runs it: it sleeps through the passes that
// leave the arrow where it stands and draws each of the arrow's steps, about twenty.
void BM_MenuSecondAtRest(benchmark::State& state) {
  ScriptedPlatform sys;
  sys.SkipQuietPasses = true;
  Form1 form(sys);
  Surface& window = form.Window;
  window.SetViewScale(static_cast<double>(state.range(0)), false);
  const GlidingArrow arrow{120, 345, 30, 150, White, 120, 350, 25, 25, 0x7777FF, 0xFFFFFF};
  constexpr std::uint32_t SecondMs = 1000;
  const HappeningChannel news;
  for (auto _ : state) {
    int choice = 2;
    sys.TapAt(sys.Now() + SecondMs, VK_SPACE);
    RunArrowMenu(
        sys, news, {6, 25, 80}, choice, [](int) { return true; }, window, arrow);
    benchmark::DoNotOptimize(window.DrawnSoFar());
  }
}
BENCHMARK(BM_MenuSecondAtRest)->DenseRange(1, 3, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
