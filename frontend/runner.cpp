#include "frontend/runner.h"

#include "frontend/restart.h"
#include "frontend/title_screen.h"
#include "game/end_screens.h"
#include "game/game_loop.h"
#include "presentation/form.h"

namespace {

void PlayOneGame(Form1& f) {
  switch (StartGame(f)) {
    case GameEnd::Quit:
      return;
    case GameEnd::Lost:
      GameOverScreen(f);
      return;
    case GameEnd::ScrollEnd:
      ScrollEndScreen(f);
      return;
  }
}

}  // namespace

void RunScreens(Form1& f) {
  bool firstTitle = true;
  for (;;) {
    try {
      if (!firstTitle) Restart(f);
      firstTitle = false;
      if (TitleScreen(f) == TitleChoice::Play) PlayOneGame(f);
    } catch (const RestartSignal&) {
      // The abandoned screen is gone; the next title screen starts from a restart.
    }
  }
}
