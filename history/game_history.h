// The history of every game that ended, kept in an SQLite database beside the record file: when
// it was played, its mode and rules, how it went and how it ended, and its replay. The record
// file stays the only source of the top-ten tables; the history only adds to it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playfield/game_state.h"
#include "replay/replay_file.h"

struct sqlite3;

// The database's file name in the record file's folder.
constexpr const char* HistoryFileName = "ぽろむにの履歴.sqlite";  // same in every language
// The layout of the database, kept in its user_version.
constexpr int HistorySchemaVersion = 1;
// How long the game waits for a database that another program holds before it gives up.
constexpr std::chrono::milliseconds HistoryBusyWait{2000};

struct HistoryEntry {
  std::int64_t Id = 0;
  std::string PlayedAt;  // local date and time, "2026-12-22 11:06:22"
  GameMode Mode = GameMode::RandomFree;
  RuleMarks Relaxations;
  std::int32_t Score = 0;
  std::int32_t Rises = 0;
  std::int32_t BiggestPop = 0;
  std::uint32_t DurationMs = 0;
  GameEnding Ending = GameEnding::Closed;
};

// The local time now, as the history writes it.
std::string LocalTimeNow();

class GameHistory {
 public:
  struct Opened {
    std::unique_ptr<GameHistory> History;  // null when the folder takes no database
    std::string Notice;                    // what the player is told once, or empty
    bool Busy = false;    // another program held the database all the while: it may open later
    std::string Trouble;  // what SQLite said when no history opened
  };
  // Opens the database, or moves a damaged one or one of a newer version aside under a new
  // name and starts a fresh one. A database that another program holds is only waited for,
  // and one that may not be written is opened to be read.
  static Opened Open(const std::filesystem::path& file,
                     std::chrono::milliseconds busyWait = HistoryBusyWait);
  ~GameHistory();
  GameHistory(const GameHistory&) = delete;
  GameHistory& operator=(const GameHistory&) = delete;

  // Adds a game in one transaction; false when the database would not take it (Trouble says
  // why).
  bool Add(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay);
  // Adds a game unless the very same game is there already, as one kept aside is when the game
  // was ended between its adding and the removal of its file.
  bool AddOnce(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay);
  // How long a write waits for another program that holds the database, from now on.
  void WaitWhenBusy(std::chrono::milliseconds wait);
  // Moves what the write-ahead log holds into the database itself, as far as no reader holds it
  // back; the log keeps every game safe meanwhile, also past the history's closing.
  void FoldLog();
  // What SQLite said of the last game that was not added.
  const std::string& Trouble() const { return trouble_; }
  // Opened only to be read: its file may not be written.
  bool ReadOnly() const { return readOnly_; }
  // Every kept game, oldest first, without the replays.
  std::vector<HistoryEntry> Entries() const;
  std::optional<std::vector<std::uint8_t>> ReplayOf(std::int64_t id) const;
  // The best-scoring game played by the rules, in any mode; nothing when there is none.
  std::optional<std::int64_t> BestGame() const;
  const std::filesystem::path& File() const { return file_; }

 private:
  GameHistory(sqlite3* db, std::filesystem::path file, bool readOnly)
      : db_(db), file_(std::move(file)), readOnly_(readOnly) {}
  bool Insert(const char* sql, const HistoryEntry& entry, const std::vector<std::uint8_t>& replay);
  sqlite3* db_;
  std::filesystem::path file_;
  bool readOnly_;
  std::string trouble_;
};
