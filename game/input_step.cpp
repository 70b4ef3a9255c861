#include "game/input_step.h"

#include "game/pass_news.h"
#include "game/pause_menu.h"
#include "platform/key_groups.h"
#include "playfield/carrying.h"
#include "playfield/pushing.h"
#include "playfield/rising.h"
#include "presentation/field_drawing.h"
#include "presentation/form.h"

namespace {

constexpr std::int16_t MoveRepeatMs = 80;
constexpr std::int16_t CarryMoveRepeatMs = 100;
constexpr std::int16_t PushRepeatMs = 136;
constexpr std::int16_t FastRiseRepeatMs = 160;
constexpr std::int32_t FastRisePoints = 50;

struct PlayKeys {
  bool Left = false;
  bool Up = false;
  bool Right = false;
  bool Down = false;
  bool Space = false;
  bool Lift = false;
  bool Pause = false;
  bool PressOver = false;  // one of them reads as pressed by a press that is already over
};

PlayKeys PollPlayKeys(Platform& sys) {
  KeyReader keys(sys);
  PlayKeys k;
  k.Left = keys.AnyPressed(LeftKeys);
  k.Up = keys.AnyPressed(UpKeys);
  k.Right = keys.AnyPressed(RightKeys);
  k.Down = keys.AnyPressed(DownKeys);
  k.Space = keys.Pressed(VK_SPACE);
  k.Lift = keys.AnyPressed(LiftKeys);
  k.Pause = keys.AnyPressed(PauseKeys);
  k.PressOver = keys.ReadAPressAlreadyOver();
  return k;
}

bool Holds(const PlayKeys& k, Direction d) {
  switch (d) {
    case Direction::Left:
      return k.Left;
    case Direction::Up:
      return k.Up;
    case Direction::Right:
      return k.Right;
    case Direction::Down:
      return k.Down;
    case Direction::None:
      break;
  }
  return false;
}

// The held directions that lead to a cell of the field.
DirectionSet RequestedDirs(const GameState& s, const PlayKeys& k) {
  DirectionSet dirs;
  for (Direction d : Directions) {
    const CellStep step = StepOf(d);
    const int col = s.CursorCol + step.Col;
    const int row = s.CursorRow + step.Row;
    if (Holds(k, d) && col >= 0 && col < FieldCols && row >= 0 && row < FieldRows) dirs.Add(d);
  }
  return dirs;
}

// MoveStep sets the latch, so the pass that first sees Space still takes the move path and pushing
// can begin on the next one.
bool InPushMode(const GameState& s) {
  const int i = CellIndex(s.CursorCol, s.CursorRow);
  return s.Cell[i] != CellEmpty && s.SpaceLatch != 0 && LumpSizeAt(s, i) < PopSize;
}

void StartRepeat(InputLocals& in, std::int16_t delay, std::uint32_t now) {
  in.RepeatDelay = delay;
  in.RepeatStart = now;
  in.RepeatWaiting = true;
}

// True when it pushed.
bool PushStep(Form1& f, InputLocals& in, DirectionSet dirs, PassNews& news) {
  GameState& s = f.State;
  s.CursorTint = TintBlue;
  if (in.RepeatWaiting) return false;
  // Two directions at once push nothing.
  const Direction dir = dirs.Single();
  if (dir == Direction::None) return false;
  news.Pushed(Push(s, dir));
  StartRepeat(in, PushRepeatMs, f.Sys.GetTickCount());
  return true;
}

// The cursor shows at its new cell at once; while nobody sees the pass, the next pass seen
// draws it there.
void MoveCursor(Form1& f, Direction dir) {
  GameState& s = f.State;
  const bool seen = !f.Sys.PassesUnseen();
  if (seen) RedrawCursorCell(f);
  const CellStep step = StepOf(dir);
  s.CursorCol = static_cast<std::int16_t>(s.CursorCol + step.Col);
  s.CursorRow = static_cast<std::int16_t>(s.CursorRow + step.Row);
  if (seen) DrawCursor(f);
}

// True when the cursor moved.
bool MoveStep(Form1& f, InputLocals& in, const PlayKeys& keys, DirectionSet dirs, PassNews& news) {
  GameState& s = f.State;
  const std::int16_t colBefore = s.CursorCol;
  const std::int16_t rowBefore = s.CursorRow;
  if (keys.Space) s.SpaceLatch = 1;
  const DirectionSet heldBefore = in.HeldDirs;
  bool moved = false;
  // A newly pressed direction moves at once; a held one waits for the repeat.
  for (Direction dir : Directions) {
    if (!dirs.Has(dir)) {
      in.HeldDirs.Remove(dir);
      continue;
    }
    in.HeldDirs.Add(dir);
    if (!heldBefore.Has(dir) || !in.RepeatWaiting) {
      MoveCursor(f, dir);
      moved = true;
    }
  }
  if (moved) {
    StartRepeat(in, s.CarryCount != 0 ? CarryMoveRepeatMs : MoveRepeatMs, f.Sys.GetTickCount());
  }
  // Opposite directions held together step there and back: the cursor goes nowhere.
  if (s.CursorCol != colBefore || s.CursorRow != rowBefore) news.CursorStepped();
  if (s.CarryCount == 0) s.CursorTint = TintRed;
  if (keys.Lift) {
    if (s.Cell[CellIndex(s.CursorCol, s.CursorRow)] != CellEmpty && s.CarryCount == 0)
      news.Lifted(LiftLump(s));
  } else if (s.CarryCount != 0) {
    news.Dropped(DropLump(s));
  }
  return moved;
}

// Keeping Space and the refused direction held keeps the refusal on screen.
bool HoldingRefusedPush(const GameState& s, const PlayKeys& k) {
  return k.Space && Holds(k, s.RefusedPushDir);
}

// Runs after the step, so the refund cell is compared with the cursor's new position.
void HideNoticeWhenMovingOn(GameState& s, const PlayKeys& keys, DirectionSet dirs) {
  if (!HoldingRefusedPush(s, keys) && !dirs.Empty() && !s.CarryOffField) s.NoticeShown = false;
  if (s.CarryOffField && (s.CursorCol != s.RefundCol || s.CursorRow != s.RefundRow)) {
    s.RefundCol = 0;
    s.RefundRow = 0;
    s.NoticeShown = false;
  }
}

}  // namespace

bool InputStep(Form1& f, InputLocals& in, PassNews& news) {
  GameState& s = f.State;
  const PlayKeys keys = PollPlayKeys(f.Sys);
  // A game never runs on unattended behind another window: losing the keyboard pauses it.
  const bool focusLost = f.Sys.TakeFocusLoss();
  if ((keys.Pause || focusLost) && !s.PauseLock) {
    // What the pass did so far is heard before the menu.
    news.TellTo(f.News, s);
    PauseMenu(f);
  }
  if (!keys.Space) s.SpaceLatch = 0;
  const DirectionSet dirs = RequestedDirs(s, keys);
  const bool repeatRanOut =
      in.RepeatWaiting && IsDue(f.Sys.GetTickCount(), in.RepeatStart, in.RepeatDelay);
  if (repeatRanOut) in.RepeatWaiting = false;
  const std::int16_t delay = in.RepeatDelay;
  const std::uint32_t due = in.RepeatStart + static_cast<std::uint32_t>(delay);
  const bool acted =
      InPushMode(s) ? PushStep(f, in, dirs, news) : MoveStep(f, in, keys, dirs, news);
  if (repeatRanOut && acted) f.Sys.NoteDeadline(TimedStep::Repeat, delay, due);
  HideNoticeWhenMovingOn(s, keys, dirs);
  if (keys.Down && s.CursorRow == FieldRows - 1) {
    news.Rose(RiseOneRow(s));
    in.RepeatDelay = FastRiseRepeatMs;
    s.Score += FastRisePoints;
  }
  return keys.PressOver;
}
