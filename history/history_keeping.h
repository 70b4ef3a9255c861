// The history as a running game keeps it: the database while it opens, and beside it the games
// it could not take, kept aside (history/history_spool.h) until a start or a game end can add
// them, oldest first. No game goes without a word: the player is told once that games are kept
// aside, and of every game that is lost, in a notice for the window and a line for standard
// error.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/game_history.h"

struct HistoryTelling {
  std::string Notice;  // for the window, or empty
  std::string Line;    // for standard error, or empty
};

// When the history opens: at once, or first when it is needed (a game ends, the history is
// looked at), so that a start reads nothing of a long history before the title shows.
enum class HistoryOpening { AtOnce, WhenNeeded };

class HistoryKeeping {
 public:
  // Opens the history at `file` and adds to it the games kept aside, now or when it is first
  // needed.
  explicit HistoryKeeping(std::filesystem::path file,
                          std::chrono::milliseconds busyWait = HistoryBusyWait,
                          HistoryOpening opening = HistoryOpening::AtOnce);

  // The history to read, or null while none is open (or it has not been needed yet).
  GameHistory* History() const { return history_.get(); }
  // The history to read, opened first when it has not been needed before; null while none opens.
  GameHistory* NeededHistory();
  // False until the history was first needed.
  bool Opened() const { return opened_; }

  enum class Kept {
    InHistory,
    Aside,       // kept aside until the history takes it
    Lost,        // neither the history nor the place beside it took it
    HistoryOff,  // the folder takes no history this run, as the player was told at the start
  };
  // Keeps a game that ended: in the history after the games kept aside, else aside with them.
  // A history that another program held is opened again first. Afterwards the database takes
  // in its log, unless the game ended with the window's closing, which waits for nothing more:
  // the log keeps the game until the next start takes it in, and a history that another program
  // holds is not waited for, the game going aside at once.
  Kept Keep(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay,
            bool closing = false);

  // What the player is to be told, since the last call.
  std::vector<HistoryTelling> TakeTellings();

  // Told each time a Keep puts games in the history: the game that ended, or those kept aside
  // before it that went in first.
  std::function<void()> GamesAdded;

 private:
  // The first opening, with what the last run left: the games kept aside and, unless the window
  // is closing, the log.
  void OpenFirst(std::chrono::milliseconds busyWait, bool closing = false);
  // `triedNow`: the history was just tried, and a held one is not waited for again.
  Kept KeepNow(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay,
               std::chrono::milliseconds busyWait, bool triedNow);
  void OpenHistory(bool atStart, std::chrono::milliseconds busyWait);
  bool AddKeptAside();
  Kept KeepAside(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay,
                 const std::string& trouble);
  void TellAsideOnce(std::string notice, std::string line);
  std::string Quoted(const std::filesystem::path& path) const;

  std::filesystem::path file_;
  std::filesystem::path spool_;
  std::chrono::milliseconds busyWait_;
  std::unique_ptr<GameHistory> history_;
  bool opened_ = false;  // the first opening was made
  bool off_ = false;
  bool held_ = false;  // another program held the history at the last try
  bool asideTold_ = false;
  bool strayTold_ = false;
  bool added_ = false;  // games went in since the last telling of GamesAdded
  std::vector<HistoryTelling> tellings_;
};
