/*
 * Runs title, game and end screen in an endless round, telling an optional observer of each title
 * and game as it starts and ends. Restarting and closing travel as exceptions: RunScreens catches
 * RestartSignal and begins a new round, while QuitSignal passes through to the caller and is the
 * way out.
 */
#include "frontend/runner.h"

#include "frontend/restart.h"
#include "frontend/title_screen.h"
#include "game/end_screens.h"
#include "game/game_loop.h"
#include "presentation/form.h"

// Replays are checked through this same mapping, so a change here alters which kept endings still
// match.
GameEnding KeptEndingOf(LoopEnd end) {
  switch (end) {
    case LoopEnd::Lost:
      return GameEnding::GameOver;
    case LoopEnd::ScrollEnd:
      return GameEnding::ScrollEnd;
    case LoopEnd::Quit:
      break;
  }
  return GameEnding::Quit;
}

namespace {

// A game ended by a menu command or by the window's closing is told of before it unwinds.
LoopEnd PlayWatched(Form1& f, ScreenObserver* observer) {
  if (observer == nullptr) return StartGame(f);
  observer->GameStarts(f);
  LoopEnd end;
  try {
    end = StartGame(f);
  } catch (const RestartSignal&) {
    observer->GameEnds(f, GameEnding::Restart);
    throw;
  } catch (const QuitSignal&) {
    observer->GameEnds(f, GameEnding::Closed);
    throw;
  }
  observer->GameEnds(f, KeptEndingOf(end));
  return end;
}

void PlayOneGame(Form1& f, ScreenObserver* observer) {
  // A game that was quit has no end screen and goes straight back to the title.
  switch (PlayWatched(f, observer)) {
    case LoopEnd::Quit:
      return;
    case LoopEnd::Lost:
      GameOverScreen(f);
      return;
    case LoopEnd::ScrollEnd:
      ScrollEndScreen(f);
      return;
  }
}

TitleChoice WatchedTitle(Form1& f, ScreenObserver* observer) {
  if (observer == nullptr) return TitleScreen(f);
  observer->TitleStarts(f);
  try {
    const TitleChoice choice = TitleScreen(f);
    observer->TitleEnds(f);
    return choice;
  } catch (...) {
    // The title can also be left by an exception, and its idle action must not live on into the
    // next screen.
    observer->TitleEnds(f);
    throw;
  }
}

}  // namespace

void RunScreens(Form1& f, ScreenObserver* observer) {
  bool firstTitle = true;
  for (;;) {
    try {
      if (!firstTitle) Restart(f);
      // Set before the title runs, so that a restart asked for on the first title is carried out
      // in the next round.
      firstTitle = false;
      if (WatchedTitle(f, observer) == TitleChoice::Play) PlayOneGame(f, observer);
    } catch (const RestartSignal&) {
      // The abandoned screen is gone; the next title screen starts from a restart.
    }
  }
}
