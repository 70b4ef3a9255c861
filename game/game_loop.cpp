#include "game/game_loop.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game/input_step.h"
#include "game/pass_news.h"
#include "platform/keys.h"
#include "platform/language.h"
#include "playfield/carrying.h"
#include "playfield/pop_texts.h"
#include "playfield/rising.h"
#include "presentation/field_drawing.h"
#include "presentation/field_pass.h"
#include "presentation/form.h"
#include "presentation/lump_panel.h"
#include "presentation/text_and_waits.h"

namespace {

constexpr int InitialRows = 7;
constexpr std::int32_t AnimationStepMs = 50;
constexpr std::int32_t BlinkPeriod = 20;
constexpr int ScrollSteps = 10;  // smooth-scroll steps per row
constexpr std::int16_t MinRiseInterval = 120;
constexpr double RiseNumerator = 252000.0;
constexpr std::int32_t RiseOffset = 100;
constexpr Rgb WarningYellow = 0xFFFF55;

// Every redraw of the field shows the fading cells once and ages them.
void RedrawField(Form1& f) {
  DrawFieldOn(f);
  AgeFadingCells(f.State);
}

void PlayIntro(Form1& f) {
  Surface& field = f.FIELD;
  field.Font.Size = 20;
  struct Placed {
    int x;
  };
  constexpr Placed namePlaces[] = {{30}, {50}, {40}};
  const auto mode = static_cast<std::size_t>(f.State.Mode);
  if (mode < std::size(namePlaces)) {
    PrintOutlined(field, static_cast<std::int16_t>(namePlaces[mode].x), 50, ModeName(f.State.Mode),
                  Black, White);
  }
  Wait(f.Sys, 500);
  field.Font.Size = 50;
  field.Font.Italic = true;
  PrintOutlined(field, 40, 100, "READY?", 0x770000, 0xFFBBBB);
  Wait(f.Sys, 1300);
  field.Font.Size = 80;
  PrintOutlined(field, 40, 200, "GO!!", 0x770000, 0xFF7777);
  Wait(f.Sys, 500);
  // Bold is left as it is: the first game after start-up shows the intro in bold.
  field.Font.Italic = false;
}

bool GameHasEnded(const GameState& s) {
  if (s.Mode == GameMode::Scroll200 && s.ScrollCount >= ScrollGoal) return true;
  return s.GameOver && !s.Rules.NonGameOver;
}

// The field creeps up 4 px; on the tenth step a row rises and the field drops back into place.
// The pass that follows shows the risen field, moving the picture up with it; a rise that ends
// the game has no pass after it, so the field shows it at once.
void SmoothScrollStep(Form1& f, GameClock& clock, PassNews& news) {
  f.FIELD.Top -= CellHeight / ScrollSteps;
  if (f.FIELD.Top <= -CellHeight) {
    news.Rose(RiseOneRow(f.State));
    const bool last = GameHasEnded(f.State);
    if (last) {
      RedrawField(f);
    } else {
      AgeFadingCells(f.State);
    }
    f.FIELD.Top = 0;
    JudgeCarriedLump(f.State);
    if (last) DrawCarried(f);
    UpdateLumpPanel(f);
  }
  clock.RiseStart = f.Sys.GetTickCount();
}

void AnimationStep(Form1& f, GameClock& clock) {
  GameState& s = f.State;
  s.BlinkPhase = (s.BlinkPhase + 1) % BlinkPeriod;
  clock.BlinkStart = f.Sys.GetTickCount();
  RaisePopTexts(s);
}

void UpdatePlayLabels(Form1& f) {
  f.SCORELABEL.Caption = std::to_string(f.State.Score);
}

void UpdateScrollLabel(Form1& f) {
  const GameState& s = f.State;
  f.ScrollLabel.Caption =
      s.Mode == GameMode::Scroll200
          ? Filled(Drawn("Screen", "残り%1"), {std::to_string(ScrollGoal - s.ScrollCount)})
          : std::to_string(s.ScrollCount);
}

// The tick at which the first of the timed steps falls due, `longest` after this pass at the
// latest.
std::uint32_t NextDueTick(std::uint32_t passStart, const GameClock& clock, const InputLocals& input,
                          std::int32_t longest) {
  auto ticksUntil = [passStart](std::uint32_t start, std::int32_t delay) {
    return static_cast<std::int32_t>(start + static_cast<std::uint32_t>(delay) - passStart);
  };
  std::int32_t wait = longest;
  wait = std::min(wait, ticksUntil(clock.RiseStart, clock.RiseInterval));
  wait = std::min(wait, ticksUntil(clock.BlinkStart, AnimationStepMs));
  if (input.RepeatWaiting) wait = std::min(wait, ticksUntil(input.RepeatStart, input.RepeatDelay));
  return passStart + static_cast<std::uint32_t>(std::max(wait, 0));
}

// The next pass starts when the first of the timed steps falls due, and one pass period after
// this one at the latest; a key wakes it sooner still (the pump returns for it). After a pass
// that changed nothing, the passes before the next timed step would change nothing either: the
// pass's rules depend only on the game, the keys and the clock's timed steps, so the pump may
// sleep through them. A pass that read a key as pressed by a press already over is not one of
// them: the next pass sees that key up.
void PumpToNextPass(Platform& sys, std::uint32_t passStart, const GameClock& clock,
                    const InputLocals& input, bool quiet) {
  const std::uint32_t next =
      NextDueTick(passStart, clock, input, static_cast<std::int32_t>(PassPeriod));
  if (!quiet) {
    sys.PumpUntil(next);
    return;
  }
  sys.PumpQuietlyUntil(next, NextDueTick(passStart, clock, input, AnimationStepMs));
}

void PollStaleKeys(Platform& sys) {
  for (int vk : {VK_RETURN, VK_ESCAPE, VK_P, VK_Z, VK_X, VK_B, VK_C, VK_V, VK_M, VK_N})
    sys.GetAsyncKeyState(vk);
}

}  // namespace

const char* ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::RandomFree:
      return Drawn("Screen", "フリーモード（ランダム）");
    case GameMode::FixedFree:
      return Drawn("Screen", "フリーモード（固定）");
    case GameMode::Scroll200:
      return Drawn("Screen", "200スクロールモード");
  }
  return "";
}

std::int16_t RiseIntervalFor(std::int32_t scrollCount) {
  const double interval = std::nearbyint(RiseNumerator / (scrollCount + RiseOffset));
  if (interval <= MinRiseInterval) return MinRiseInterval;
  return static_cast<std::int16_t>(interval);
}

namespace {
bool SmallLumpInRow(const GameState& s, int row) {
  for (int col = 0; col < FieldCols; ++col) {
    const int size = LumpSizeAt(s, CellIndex(col, row));
    if (s.LumpOf[CellIndex(col, row)] != 0 && size >= 1 && size < PopSize) return true;
  }
  return false;
}
}  // namespace

bool InDanger(const GameState& s) {
  return SmallLumpInRow(s, 0) || SmallLumpInRow(s, 1);
}

Rgb DangerColour(const GameState& s) {
  if (InDanger(s)) return WarningRed;
  if (SmallLumpInRow(s, 2)) return WarningYellow;
  return White;
}

LoopEnd StartGame(Form1& f, LoopKeeper* keeper) {
  GameState& s = f.State;
  f.Sys.SeedRandomFromClock();
  s.SpaceLatch = 0;
  s.ShiftChanceCaption = "0";
  s.CarryCount = 0;
  SeedRowSeed(s, f.Sys.Random());
  for (int i = 0; i < InitialRows; ++i) RiseOneRow(s);
  s.ScrollCount = 0;
  s.Score = 0;
  s.BiggestPop = 0;
  s.CursorCol = 3;
  s.CursorRow = 10;
  s.BlinkPhase = 0;
  s.CursorTint = TintRed;
  s.ShiftChanceCaption = "3";
  UpdateLumpPanel(f);
  RedrawField(f);
  return RunGame(f, keeper);
}

namespace {

// What a pass tells while nobody is to hear it.
const HappeningChannel Unheard;

LoopEnd RunPasses(Form1& f, MainLoopState& loop, LoopKeeper* keeper) {
  GameState& s = f.State;
  Platform& sys = f.Sys;
  GameClock& clock = loop.Clock;
  InputLocals& input = loop.Input;
  PassNews& news = loop.News;
  FieldPass pass;
  GameState passFound;
  for (;;) {
    if (keeper != nullptr) keeper->BeforePassPump(loop);
    PumpToNextPass(sys, loop.PassStart, clock, input, loop.Quiet);
    loop.PassStart = sys.GetTickCount();
    if (IsDue(loop.PassStart, clock.RiseStart, clock.RiseInterval)) {
      sys.NoteDeadline(TimedStep::Creep, clock.RiseInterval, clock.RiseStart + clock.RiseInterval);
      SmoothScrollStep(f, clock, news);
    }
    if (IsDue(sys.GetTickCount(), clock.BlinkStart, AnimationStepMs)) {
      sys.NoteDeadline(TimedStep::Step, AnimationStepMs, clock.BlinkStart + AnimationStepMs);
      AnimationStep(f, clock);
    }
    if (GameHasEnded(s)) {
      news.TellTo(f.News, s);
      break;
    }
    // Whether a pass that nobody sees changed anything matters to no one: it counts as one that
    // did.
    std::optional<GameState> beforeRules;
    std::optional<InputLocals> inputBefore;
    if (!sys.PassesUnseen()) {
      beforeRules = s;
      inputBefore = input;
    }
    const std::uint64_t toldBefore = news.ToldCount();
    const bool pressOver = InputStep(f, input, news);
    s.PushScratch.fill(0);
    s.PushBlocked = false;
    if (const Rgb danger = DangerColour(s); danger != f.FIELD.BackColor())
      f.FIELD.SetBackColor(danger);
    UpdateLumpPanel(f);
    // A pass that nobody sees (once its rules have read the clock) is neither drawn nor heard:
    // the next pass seen draws what changed. The field shows the fades and the pop texts as the
    // pass found them, the carried lump as its judgement left it.
    const bool unseen = sys.PassesUnseen();
    if (!unseen) passFound = s;
    AgeFadingCells(s);
    AdvancePopTexts(s);
    ApplyRuleMarks(s);
    UpdatePlayLabels(f);
    JudgeCarriedLump(s);
    clock.RiseInterval = RiseIntervalFor(s.ScrollCount);
    UpdateScrollLabel(f);
    if (!unseen) pass.Draw(f, passFound, s);
    news.TellTo(unseen ? Unheard : f.News, s);
    if (s.QuitRequested) break;
    loop.Quiet = beforeRules && s == *beforeRules && input == *inputBefore &&
                 news.ToldCount() == toldBefore && !pressOver;
  }

  if (s.QuitRequested) {
    s.QuitRequested = false;
    return LoopEnd::Quit;
  }
  if (s.Mode == GameMode::Scroll200 && s.ScrollCount >= ScrollGoal && !s.GameOver)
    return LoopEnd::ScrollEnd;
  s.GameOver = false;
  return LoopEnd::Lost;
}

}  // namespace

LoopEnd RunGame(Form1& f, LoopKeeper* keeper) {
  GameState& s = f.State;
  Platform& sys = f.Sys;
  PollStaleKeys(sys);
  GameClock clock;
  clock.RiseStart = sys.GetTickCount();
  clock.BlinkStart = clock.RiseStart;
  f.SCORELABEL.Caption = "0";
  PlayIntro(f);

  MainLoopState loop{clock, InputLocals{}, PassNews(s), sys.GetTickCount(), false};
  sys.NoteDeadline(TimedStep::Loop, 0, loop.PassStart);
  return RunPasses(f, loop, keeper);
}

LoopEnd ResumeGame(Form1& f, MainLoopState loop, LoopKeeper* keeper) {
  return RunPasses(f, loop, keeper);
}
