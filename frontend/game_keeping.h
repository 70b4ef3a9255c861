// Keeps every game the player plays: its replay through the seam, and a line in the history
// when the game ends however it ends, or the game kept aside when the history cannot take it;
// what became of it is told in the game's message box and on standard error. Left alone on the
// title, the game shows its best kept game as a demo.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/runner.h"
#include "history/history_keeping.h"
#include "replay/replay_viewer.h"
#include "replay/seam_platform.h"

constexpr std::uint32_t DemoIdleMs = 30000;

// The game has no log: what it reports goes to standard error, one line each.
void ReportOnStandardError(const std::string& line);

class GameKeeper : public ScreenObserver {
 public:
  // `history` may be null: the games are then kept only until the next one.
  GameKeeper(SeamPlatform& seam, HistoryKeeping* history) : seam_(seam), history_(history) {}
  void TitleStarts(Form1& form) override;
  void TitleEnds(Form1& form) override;
  void GameStarts(Form1& form) override;
  void GameEnds(Form1& form, GameEnding ending) override;

  // How a demo or a watched game shows what plays.
  std::function<void(const std::string&)> ShowStatus;
  // Told when a history that was not open opens when it is needed (a game's end, a look at it).
  std::function<void()> HistoryOpened;
  // The history to read, opened first when it has not been needed before (what the opening has
  // to tell is told); null while none opens, or without a history.
  GameHistory* NeededHistory();
  // Where the lines about the history go.
  std::function<void(const std::string&)> ReportLine = ReportOnStandardError;
  // The demo that ships with the game, shown while no game of the player's is worth showing.
  std::vector<std::uint8_t> ShippedDemo;
  // The last kept game's replay file.
  const std::vector<std::uint8_t>& LastKept() const { return lastKept_; }
  // Shows a kept replay in the window; true when the window was closed meanwhile.
  bool Watch(Form1& form, const Replay& replay, bool demo);

 private:
  void RunDemo(Form1& form);
  // Shows what the history has to tell at the next pump, or at once when the window is closing
  // and there is no next pump.
  void TellOfHistory(bool closing);
  SeamPlatform& seam_;
  HistoryKeeping* history_;
  std::string startedAt_;
  std::vector<std::uint8_t> lastKept_;
};
