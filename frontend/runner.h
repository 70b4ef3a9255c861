#pragma once

#include "game/game_loop.h"
#include "replay/replay_file.h"

class Form1;

// How a kept game ended whose main loop ended so.
GameEnding KeptEndingOf(LoopEnd end);

// Told when each screen begins and ends, so that games can be kept and a demo can wait on the
// title; the screens themselves do not know.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  virtual void TitleStarts(Form1& /*form*/) {}
  virtual void TitleEnds(Form1& /*form*/) {}
  virtual void GameStarts(Form1& /*form*/) {}
  virtual void GameEnds(Form1& /*form*/, GameEnding /*ending*/) {}
};

// Runs the chain of screens, title → game → end screen → title, until the program ends. A
// restart from any screen unwinds to here, so screens never nest.
void RunScreens(Form1& form, ScreenObserver* observer = nullptr);
