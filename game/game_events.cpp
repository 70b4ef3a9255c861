#include "game/game_events.h"

#include <algorithm>

#include "game/game_loop.h"
#include "playfield/pushing.h"
#include "presentation/form.h"

namespace {

bool InDanger(const GameState& s) {
  return DangerColour(s) == WarningRed;
}

bool RefusalShown(const GameState& s) {
  return s.NoticeShown && s.RefusedPushDir != Direction::None && s.NoticeText == DontMoveText;
}

// Each rise carries the cursor one row up with the field, as far as the top row.
bool CursorMoved(const GameState& before, const GameState& after, int rises) {
  const int carriedRow = std::max(0, before.CursorRow - rises);
  return after.CursorCol != before.CursorCol || after.CursorRow != carriedRow;
}

void AddPops(const GameState& before, const GameState& after, std::vector<Happening>& events) {
  for (int k = before.PopSlot; k != after.PopSlot; k = (k + 1) % PopSlotCount)
    events.push_back({GameEvent::Pop, LeadingNumber(after.PopCountText[k].Text)});
}

}  // namespace

std::vector<Happening> FieldEventsBetween(const GameState& before, const GameState& after) {
  std::vector<Happening> events;
  const int rises = after.ScrollCount - before.ScrollCount;
  // A push moves the cursor with its lump and tints it blue.
  const bool moved = CursorMoved(before, after, rises);
  const bool pushed = moved && after.CarryCount == 0 && after.CursorTint == TintBlue;
  if (moved && !pushed) events.push_back({GameEvent::CursorStep});
  if (pushed) events.push_back({GameEvent::Push});
  if (RefusalShown(after) && !(RefusalShown(before) && before.NoticeTop == after.NoticeTop &&
                               before.RefusedPushDir == after.RefusedPushDir))
    events.push_back({GameEvent::RefusedPush});
  if (before.CarryCount == 0 && after.CarryCount != 0) events.push_back({GameEvent::Lift});
  const bool dropped = before.CarryCount != 0 && after.CarryCount == 0;
  if (dropped) events.push_back({GameEvent::Drop});
  // The rise that a push makes is heard in the push.
  if (rises > 0 && !pushed) events.push_back({GameEvent::Rise});
  AddPops(before, after, events);
  // A lump put back where it was lifted gives its Shift Chance back: that is heard in the drop.
  if (ShiftChanceCount(after) > ShiftChanceCount(before) && !dropped)
    events.push_back({GameEvent::ShiftChance});
  if (InDanger(after) && !InDanger(before)) events.push_back({GameEvent::Danger});
  if (after.Mode == GameMode::Scroll200 && before.ScrollCount < ScrollGoal &&
      after.ScrollCount >= ScrollGoal)
    events.push_back({GameEvent::ScrollEnd});
  return events;
}

GameEventWatch::GameEventWatch(const Form1& form) : form_(form), last_(Now()) {}

GameEventWatch::Seen GameEventWatch::Now() const {
  return {form_.State, form_.FIELD.Visible, form_.OVERWORK.Visible, form_.INTRO.Visible,
          form_.KIROKU.Visible};
}

std::vector<Happening> GameEventWatch::Look() {
  Seen now = Now();
  const Seen& before = last_;
  std::vector<Happening> events;
  // A new game starts from a fresh field: nothing of that is an event of the field.
  const bool sameGame =
      before.FieldShown && now.FieldShown && now.State.ScrollCount >= before.State.ScrollCount;
  if (sameGame) events = FieldEventsBetween(before.State, now.State);
  if (now.LogoShown && !before.LogoShown) events.push_back({GameEvent::Logo});
  if (now.BannerShown && !before.BannerShown) events.push_back({GameEvent::GameOver});
  const bool tablesChanged = now.State.FreeRecords != before.State.FreeRecords ||
                             now.State.ScrollRecords != before.State.ScrollRecords;
  if (tablesChanged && now.RecordsShown && !before.RecordsShown)
    events.push_back({GameEvent::NewRecord});
  last_ = std::move(now);
  return events;
}
