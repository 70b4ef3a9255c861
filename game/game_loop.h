// Starting a game and its main loop: the intro, the smooth scroll, the animation step, the play
// keys, the redraws and the labels, once per pass until the game ends.
#pragma once

#include <cstdint>

#include "game/input_step.h"
#include "game/pass_news.h"
#include "playfield/game_state.h"
#include "presentation/colours.h"

class Form1;

// How the main loop of one game ended by the game's own rules: the pause menu's quit, a lost
// game, or the scroll mode's rises all done. A restart or the window's closing unwinds past it
// as a signal instead; a kept game's end (GameEnding) names those too.
enum class LoopEnd { Quit, Lost, ScrollEnd };

// The longest time between two passes of the main loop while nothing falls due: the pump sleeps
// out the rest of it unless a key or a timed step wakes it sooner.
constexpr std::uint32_t PassPeriod = 10;

constexpr std::int16_t FirstRiseInterval = 800;

// When the field last crept and the cursor last blinked, and how fast the field creeps now.
struct GameClock {
  std::uint32_t RiseStart = 0;
  std::int16_t RiseInterval = FirstRiseInterval;
  std::uint32_t BlinkStart = 0;
};

// All that the main loop carries from one pass to the next besides the form and the field's
// picture: the timed steps, the key repeats, the news gathered since the last telling, when the
// last pass started and whether it changed nothing.
struct MainLoopState {
  GameClock Clock;
  InputLocals Input;
  PassNews News;
  std::uint32_t PassStart = 0;
  bool Quiet = false;
};

// Looks in at the main loop as each pass is about to pump, before it sleeps to its start: a
// watched kept game keeps the loop now and then, to come back to that moment.
class LoopKeeper {
 public:
  virtual ~LoopKeeper() = default;
  virtual void BeforePassPump(const MainLoopState& loop) = 0;
};

// Seeds the rows, builds the first seven rows and runs the game to its end.
LoopEnd StartGame(Form1& form, LoopKeeper* keeper = nullptr);
// The main loop. Each pass runs the timed steps that fell due, the play keys and the rules, and
// hands the field to one FieldPass; what the pass did is told to the form's listener. The pump
// then sleeps until the first timed step falls due
// (the creep, the 50-ms animation step, a key repeat) or a key comes, PassPeriod at the latest;
// after a pass that changed nothing (no fade or pop text in flight, the state and the key
// repeats as they were, nothing told and no key read pressed by a press already over) it may
// sleep through the passes to the next timed step, a key, a menu
// command or a lost keyboard (Platform::PumpQuietlyUntil).
LoopEnd RunGame(Form1& form, LoopKeeper* keeper = nullptr);
// Runs the main loop on from a moment that `keeper` was shown, the form as it was then; the
// field's picture is drawn whole at the first pass drawn.
LoopEnd ResumeGame(Form1& form, MainLoopState loop, LoopKeeper* keeper);

// Milliseconds between two smooth-scroll steps after `scrollCount` rises.
std::int16_t RiseIntervalFor(std::int32_t scrollCount);
// The field's colour while a small lump is in the top two rows.
constexpr Rgb WarningRed = 0xFF5555;
// True while a small lump is in the top two rows: the next rise may lose the game.
bool InDanger(const GameState& state);
// White, or a warning colour while a small lump is near the top.
Rgb DangerColour(const GameState& state);
// The mode's name as the title menu and the side panel show it; empty for an unknown mode.
const char* ModeName(GameMode mode);
