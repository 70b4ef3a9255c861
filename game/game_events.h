// What the game did between two looks at it, read from the window model alone: the game's
// sounds and the pads' rumble follow the game this way and never reach into its rules.
#pragma once

#include <vector>

#include "platform/game_events.h"
#include "playfield/game_state.h"

class Form1;

class GameEventWatch {
 public:
  // Starts from the form as it is now.
  explicit GameEventWatch(const Form1& form);
  // What happened since the last look (or since the watch began), in the order the game does it.
  std::vector<Happening> Look();

 private:
  struct Seen {
    GameState State;
    bool FieldShown = false;
    bool BannerShown = false;
    bool LogoShown = false;
    bool RecordsShown = false;
  };
  Seen Now() const;
  const Form1& form_;
  Seen last_;
};

// The events of the field between two states of one game.
std::vector<Happening> FieldEventsBetween(const GameState& before, const GameState& after);
