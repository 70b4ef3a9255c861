// What one pass of the main loop did, gathered from what its steps say they did, and told in the
// order the player hears it.
#pragma once

#include <cstdint>
#include <vector>

#include "playfield/carrying.h"
#include "playfield/happenings.h"
#include "playfield/pushing.h"
#include "playfield/rising.h"

class PassNews {
 public:
  // Starts a game's news from its field as it stands: a field already in danger is no news.
  explicit PassNews(const GameState& state);

  void CursorStepped() { now_.Stepped = true; }
  void Pushed(const PushOutcome& push);
  void Lifted(const LiftOutcome& lift);
  void Dropped(const DropOutcome& drop);
  void Rose(const RiseOutcome& rise);

  // Judges the field as the steps left it (danger, the end of the 200 rises), tells everything
  // gathered since the last telling and starts afresh.
  void TellTo(const HappeningChannel& channel, const GameState& state);
  // Every happening told in this game so far.
  std::uint64_t ToldCount() const { return told_; }

 private:
  Happenings Heard(const GameState& state);

  // What the steps did since the last telling.
  struct Gathered {
    bool Stepped = false;
    bool Pushed = false;
    bool Refused = false;
    bool Lifted = false;
    bool Dropped = false;
    int Rises = 0;
    std::vector<int> PopSizes;
    int ChancesGained = 0;  // given back less spent
  };
  Gathered now_;
  bool inDanger_ = false;
  std::uint64_t told_ = 0;
};
