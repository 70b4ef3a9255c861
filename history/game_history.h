// The history of every game that ended, kept in an SQLite database beside the record file: when
// it was played, its mode and rules, how it went and how it ended, and its replay. The record
// file stays the only source of the top-ten tables; the history only adds to it.
#pragma once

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
constexpr const char* HistoryFileName = "ぽろむにの履歴.sqlite";
// The layout of the database, kept in its user_version.
constexpr int HistorySchemaVersion = 1;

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
  };
  // Opens the database, or moves a damaged one or one of a newer version aside under a new
  // name and starts a fresh one.
  static Opened Open(const std::filesystem::path& file);
  ~GameHistory();
  GameHistory(const GameHistory&) = delete;
  GameHistory& operator=(const GameHistory&) = delete;

  // Adds a game in one transaction; false when the database would not take it.
  bool Add(const HistoryEntry& entry, const std::vector<std::uint8_t>& replay);
  // Every kept game, oldest first, without the replays.
  std::vector<HistoryEntry> Entries() const;
  std::optional<std::vector<std::uint8_t>> ReplayOf(std::int64_t id) const;
  // The best-scoring game played by the rules, in any mode; nothing when there is none.
  std::optional<std::int64_t> BestGame() const;
  const std::filesystem::path& File() const { return file_; }

 private:
  GameHistory(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
  sqlite3* db_;
  std::filesystem::path file_;
};
