// What the window asks of the running game besides its keys: a command from its menu, a kept
// game to watch (from the history, or named on the command line), and the title that tells
// what plays while a replay shows.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "frontend/replay_command.h"
#include "platform/platform.h"
#include "replay/replay_file.h"

class Form1;
class GameHistory;
class GameKeeper;
class SeamPlatform;

// The window's title while `status` tells what plays: the game's name in the language spoken,
// then the status; the name alone when nothing does.
std::string WindowTitleWith(const std::string& status);

class WindowRequests {
 public:
  WindowRequests(Form1& form, SeamPlatform& seam, GameKeeper& keeper)
      : form_(form), seam_(seam), keeper_(keeper) {}

  // A command from the window's menu. While a replay shows it ends the replay first, then runs
  // on the screen that the replay left.
  void RunMenuCommand(MenuCommand command);
  // Shows `replay` from the next pump on, ending a replay that shows first. A game that was
  // playing waits in its pause menu afterwards; the window's closing meanwhile ends the program.
  void WatchAtNextPump(Replay replay);
  // Watches a kept game's replay file, or tells at the next pump why it cannot be watched; true
  // when it will be watched.
  bool WatchFile(const std::vector<std::uint8_t>& bytes);
  // Watches the game that the history keeps as `id`; false when there is nothing to watch.
  bool WatchFromHistory(const GameHistory& history, std::int64_t id);
  // Watches the replay file named on the command line, or tells why it cannot be played.
  void WatchOrTell(std::variant<Replay, ReplayRefused> read);
  // Tells `message` in a box at the next pump.
  void TellAtNextPump(std::string message);

 private:
  Form1& form_;
  SeamPlatform& seam_;
  GameKeeper& keeper_;
};
