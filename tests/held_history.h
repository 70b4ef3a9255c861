// Another program's hold on the history database, as the sqlite3 shell's BEGIN EXCLUSIVE takes
// it: a second connection of the test's own, in the rollback journal or the write-ahead log.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

// A held database is given up on soon in the tests: the hold lasts until the test frees it.
constexpr std::chrono::milliseconds TestBusyWait{100};

class HeldHistory {
 public:
  enum class Journal { Rollback, WriteAhead };
  HeldHistory(const std::filesystem::path& file, Journal journal) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("no database");
    // The game's own writes are short, but may follow each other closely: the hold looks for the
    // moment between two much more often than SQLite's own wait would.
    sqlite3_busy_handler(db_, &TryAgain, nullptr);
    const char* journalMode =
        journal == Journal::Rollback ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL";
    for (const char* sql : {journalMode, "BEGIN EXCLUSIVE"}) {
      if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) continue;
      const std::string why = std::string(sql) + ": " + sqlite3_errmsg(db_);
      sqlite3_close(db_);
      throw std::runtime_error(why);
    }
  }
  ~HeldHistory() { Free(); }
  HeldHistory(const HeldHistory&) = delete;
  HeldHistory& operator=(const HeldHistory&) = delete;

  void Free() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  static constexpr auto Retry = std::chrono::microseconds(50);
  // A guard against a hang, not a figure the game is held to.
  static constexpr int GuardTries = 60'000'000 / 50;
  static int TryAgain(void*, int tries) {
    std::this_thread::sleep_for(Retry);
    return tries < GuardTries ? 1 : 0;
  }
  sqlite3* db_ = nullptr;
};
