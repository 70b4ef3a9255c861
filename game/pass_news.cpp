/*
 * Folds the outcomes of the play steps into one tally, then turns it into an ordered list of
 * happenings for a channel. Flags merge by "or", so a repeated act is heard once, while pops are
 * kept one by one. Heard must read the tally before TellTo clears it; the danger flag and the told
 * count outlive a telling.
 */
#include "game/pass_news.h"

#include "game/game_loop.h"

PassNews::PassNews(const GameState& state) : inDanger_(InDanger(state)) {}

void PassNews::Pushed(const PushOutcome& push) {
  now_.Pushed = now_.Pushed || push.Moved;
  now_.Refused = now_.Refused || push.RefusalShownAnew;
  Rose(push.Rise);
}

void PassNews::Lifted(const LiftOutcome& lift) {
  now_.Lifted = now_.Lifted || lift.Lifted;
  // One chance spent and one given before the same telling net to 0, so no ShiftChance is heard.
  if (lift.ChanceSpent) --now_.ChancesGained;
}

void PassNews::Dropped(const DropOutcome& drop) {
  now_.Dropped = now_.Dropped || drop.Dropped;
  if (drop.ChanceBack) ++now_.ChancesGained;
}

void PassNews::Rose(const RiseOutcome& rise) {
  if (rise.Rose) ++now_.Rises;
  now_.PopSizes.insert(now_.PopSizes.end(), rise.PopSizes.begin(), rise.PopSizes.end());
  now_.ChancesGained += rise.ChancesGiven;
}

Happenings PassNews::Heard(const GameState& state) {
  Happenings heard;
  auto hear = [&heard](bool happened, GameEvent what) {
    if (happened) heard.push_back({what});
  };
  hear(now_.Stepped, GameEvent::CursorStep);
  hear(now_.Pushed, GameEvent::Push);
  hear(now_.Refused, GameEvent::RefusedPush);
  hear(now_.Lifted, GameEvent::Lift);
  hear(now_.Dropped, GameEvent::Drop);
  // The rise that a push makes is heard in the push.
  hear(now_.Rises > 0 && !now_.Pushed, GameEvent::Rise);
  for (const int size : now_.PopSizes) heard.push_back({GameEvent::Pop, size});
  // A lump put back where it was lifted gives its Shift Chance back: that is heard in the drop.
  hear(now_.ChancesGained > 0 && !now_.Dropped, GameEvent::ShiftChance);
  const bool danger = InDanger(state);
  hear(danger && !inDanger_, GameEvent::Danger);
  inDanger_ = danger;
  // Heard only on crossing the goal: two rises ending at ScrollGoal + 1 give ScrollGoal - 1 before
  // them, which passes.
  hear(state.Mode == GameMode::Scroll200 && state.ScrollCount >= ScrollGoal &&
           state.ScrollCount - now_.Rises < ScrollGoal,
       GameEvent::ScrollEnd);
  return heard;
}

void PassNews::TellTo(const HappeningChannel& channel, const GameState& state) {
  const Happenings heard = Heard(state);
  now_ = {};
  told_ += heard.size();
  channel.Tell(heard);
}
