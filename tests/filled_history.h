// A history database filled with made-up games, for the tests and the benches of the history
// window.
#pragma once

#include "history/game_history.h"
#include "tests/test_support.h"

// A history folder of its own filled with `games` games in one transaction, of every mode,
// scores climbing with noise, each with a one-byte replay (the window reads no replay until one
// is watched).
class FilledHistory {
 public:
  explicit FilledHistory(int games);
  ~FilledHistory();
  FilledHistory(const FilledHistory&) = delete;
  FilledHistory& operator=(const FilledHistory&) = delete;
  std::filesystem::path File() const { return folder_ / HistoryFileName; }
  // Null when the folder took no database.
  GameHistory* History() { return opened_.History.get(); }

 private:
  TempFolder folder_{"history"};
  GameHistory::Opened opened_;
};
