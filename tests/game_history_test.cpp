// The history database: games kept in order, a damaged or newer database moved aside, one that
// another program holds waited for and one that may not be written read; the games it cannot
// take kept aside until it can; and a kill at any moment of a write losing nothing written
// before.
#include "history/game_history.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "history/history_keeping.h"
#include "history/history_spool.h"
#include "tests/held_history.h"
#include "tests/test_support.h"

namespace {

class Folder {
 public:
  std::filesystem::path File() const { return path_ / HistoryFileName; }
  std::vector<std::filesystem::path> Asides() const {
    std::vector<std::filesystem::path> asides;
    for (const auto& entry : std::filesystem::directory_iterator(path_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name != HistoryFileName && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos)
        asides.push_back(entry.path());
    }
    return asides;
  }
  TempFolder path_{"history"};
};

// Everything follows from n, so a test can build the expected game again instead of storing it.
// Scores differ for every n, which lets a score tell which game an entry is. Game 14, for
// instance, scores 140 and has NonGameOver set, as 14 divides by 7.
HistoryEntry Game(int n) {
  HistoryEntry e;
  // The seconds run from 10 to 59, so they have two digits for every n from 0 up.
  e.PlayedAt = "2026-12-22 10:00:" + std::to_string(10 + n % 50);
  e.Mode = static_cast<GameMode>(n % 3);
  e.Relaxations.NonGameOver = n % 7 == 0;
  e.Score = n * 10;
  e.Rises = n;
  e.BiggestPop = n % 30;
  e.DurationMs = 1000u * static_cast<std::uint32_t>(n);
  e.Ending = static_cast<GameEnding>(n % GameEndingCount);
  return e;
}

// Length and content both depend on n, so a mixed-up or cut replay shows: game 3 has 103 bytes of
// value 3, game 200 has 300 bytes of value 200.
std::vector<std::uint8_t> ReplayBytes(int n) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(100 + n % 900),
                                   static_cast<std::uint8_t>(n));
}

std::vector<std::uint8_t> BytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A history of games 1 to `count`, closed.
void FillHistory(const std::filesystem::path& file, int count) {
  auto opened = GameHistory::Open(file);
  ASSERT_NE(opened.History, nullptr);
  for (int n = 1; n <= count; ++n) ASSERT_TRUE(opened.History->Add(Game(n), ReplayBytes(n)));
}

// The history holds games 1 to `count`, in order, each with its replay.
void ExpectGames(const GameHistory& history, int count) {
  const auto entries = history.Entries();
  ASSERT_EQ(static_cast<int>(entries.size()), count);
  for (int n = 1; n <= count; ++n) {
    const HistoryEntry& e = entries[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(e.Score, Game(n).Score) << "game " << n;
    ASSERT_EQ(e.PlayedAt, Game(n).PlayedAt) << "game " << n;
    ASSERT_EQ(history.ReplayOf(e.Id), ReplayBytes(n)) << "game " << n;
  }
}

}  // namespace

TEST(GameHistory, KeepsEveryGameWithItsReplayInOrderAndFindsTheBestByTheRules) {
  Folder folder;
  {
    auto opened = GameHistory::Open(folder.File());
    ASSERT_NE(opened.History, nullptr);
    EXPECT_EQ(opened.Notice, "");
    for (int n = 1; n <= 20; ++n) ASSERT_TRUE(opened.History->Add(Game(n), ReplayBytes(n)));
  }
  // The first connection was closed with its block, so what follows is read back from the file.
  auto opened = GameHistory::Open(folder.File());
  ASSERT_NE(opened.History, nullptr);
  const auto entries = opened.History->Entries();
  ASSERT_EQ(entries.size(), 20u);
  for (int n = 1; n <= 20; ++n) {
    const HistoryEntry& e = entries[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(e.PlayedAt, Game(n).PlayedAt);
    EXPECT_EQ(e.Mode, Game(n).Mode);
    EXPECT_EQ(e.Relaxations, Game(n).Relaxations);
    EXPECT_EQ(e.Score, Game(n).Score);
    EXPECT_EQ(e.Ending, Game(n).Ending);
    EXPECT_EQ(e.DurationMs, Game(n).DurationMs);
    EXPECT_EQ(opened.History->ReplayOf(e.Id), ReplayBytes(n));
  }
  // Game 14 scores more but was played with a rule relaxed.
  const auto best = opened.History->BestGame();
  ASSERT_TRUE(best);
  // entries[19] is game 20, with 200 points the highest score of the twenty and no rule relaxed,
  // as 20 % 7 is 6.
  EXPECT_EQ(entries[19].Id, *best);
  // A text that looks like SQL is kept as the text it is.
  HistoryEntry odd = Game(3);
  odd.PlayedAt = "x'); DROP TABLE games; --";
  ASSERT_TRUE(opened.History->Add(odd, ReplayBytes(3)));
  // Reading the entries again also shows that the table is still there.
  EXPECT_EQ(opened.History->Entries().back().PlayedAt, odd.PlayedAt);
}

TEST(GameHistory, MovesADamagedOrNewerDatabaseAsideAndStartsAFreshOneSayingSoOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"not a database",
       [](const std::filesystem::path& file) { std::ofstream(file) << std::string(5000, 'x'); },
       "壊れていた"},
      {"a newer layout",
       [](const std::filesystem::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "新しい版"},
      {"a damaged page",
       [](const std::filesystem::path& file) {
         {
           auto opened = GameHistory::Open(file);
           for (int n = 1; n <= 200; ++n) opened.History->Add(Game(n), ReplayBytes(n));
         }
         // The game leaves its log as it closes: the games go into the database's own pages.
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
         bytes.seekp(4096);
         bytes << std::string(3000, '\xA5');
       },
       "壊れていた"},
  };
  for (const Case& c : cases) {
    Folder folder;
    c.spoil(folder.File());
    auto opened = GameHistory::Open(folder.File());
    ASSERT_NE(opened.History, nullptr) << c.what;
    EXPECT_NE(opened.Notice.find(c.said), std::string::npos) << c.what << ": " << opened.Notice;
    EXPECT_TRUE(opened.History->Entries().empty()) << c.what;
    EXPECT_TRUE(opened.History->Add(Game(1), ReplayBytes(1))) << c.what;
    ASSERT_EQ(folder.Asides().size(), 1u) << c.what;
    EXPECT_NE(opened.Notice.find(folder.Asides()[0].filename().string()), std::string::npos);
    opened.History.reset();
    // The fresh one opens quietly next time.
    EXPECT_EQ(GameHistory::Open(folder.File()).Notice, "") << c.what;
  }
}

TEST(GameHistory, AFolderThatTakesNoDatabaseLeavesTheHistoryOffAndSaysSo) {
  // No folder can be made under /proc, not even by root, so opening fails whoever runs the test.
  // Open then returns a null History together with a notice, and callers have to check for it.
  const auto opened = GameHistory::Open("/proc/poromuni-no-such-folder/history.sqlite");
  EXPECT_EQ(opened.History, nullptr);
  EXPECT_NE(opened.Notice.find("履歴を残しません"), std::string::npos);
}

// A database that another program holds, as the sqlite3 shell's BEGIN EXCLUSIVE does, is only
// waited for: in the rollback journal nothing can be read meanwhile, in the write-ahead log
// everything can. Either way the file stays as it is, and opens whole once it is free.
TEST(GameHistory, ADatabaseAnotherProgramHoldsIsWaitedForAndNeverMovedAside) {
  struct Case {
    const char* name;
    HeldHistory::Journal journal;
    bool readable;
  };
  for (const Case& c : {Case{"rollback journal", HeldHistory::Journal::Rollback, false},
                        Case{"write-ahead log", HeldHistory::Journal::WriteAhead, true}}) {
    SCOPED_TRACE(c.name);
    Folder folder;
    FillHistory(folder.File(), 3);
    HeldHistory held(folder.File(), c.journal);
    const auto bytes = BytesOf(folder.File());
    {
      auto opened = GameHistory::Open(folder.File(), TestBusyWait);
      EXPECT_EQ(opened.Notice, "");
      EXPECT_EQ(opened.Busy, !c.readable);
      ASSERT_EQ(opened.History != nullptr, c.readable);
      if (opened.History != nullptr) {
        ExpectGames(*opened.History, 3);
        EXPECT_FALSE(opened.History->Add(Game(4), ReplayBytes(4)));
        EXPECT_NE(opened.History->Trouble().find("locked"), std::string::npos)
            << opened.History->Trouble();
      }
    }
    EXPECT_TRUE(folder.Asides().empty());
    EXPECT_EQ(BytesOf(folder.File()), bytes);
    held.Free();
    auto opened = GameHistory::Open(folder.File());
    ASSERT_NE(opened.History, nullptr);
    EXPECT_EQ(opened.Notice, "");
    ExpectGames(*opened.History, 3);
    EXPECT_TRUE(opened.History->Add(Game(4), ReplayBytes(4)));
  }
}

// A file that its owner made read-only is opened to be read, with the games that a killed writer
// left in its log, and nothing is made beside it that could keep a later writer out.
TEST(GameHistory, AReadOnlyDatabaseIsReadWithEveryGameAndTakesNone) {
  struct Case {
    const char* name;
    bool killedWriter;
    int games;
  };
  for (const Case& c : {Case{"closed", false, 3}, Case{"with games in its log", true, 6}}) {
    SCOPED_TRACE(c.name);
    Folder folder;
    FillHistory(folder.File(), 3);
    if (c.killedWriter) {
      const pid_t child = fork();
      if (child == 0) {
        auto opened = GameHistory::Open(folder.File());
        for (int n = 4; n <= 6; ++n)
          if (!opened.History->Add(Game(n), ReplayBytes(n))) _exit(3);
        _exit(0);  // without closing, as a kill leaves it
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      std::filesystem::path log = folder.File();
      log += "-wal";
      ASSERT_GT(std::filesystem::file_size(log), 0u);
    }
    ASSERT_EQ(::chmod(folder.File().c_str(), 0444), 0);
    const auto names = NamesIn(folder.path_.Path());
    const auto bytes = BytesOf(folder.File());
    {
      auto opened = GameHistory::Open(folder.File(), TestBusyWait);
      ASSERT_NE(opened.History, nullptr);
      EXPECT_EQ(opened.Notice, "");
      EXPECT_TRUE(opened.History->ReadOnly());
      ExpectGames(*opened.History, c.games);
      EXPECT_FALSE(opened.History->Add(Game(7), ReplayBytes(7)));
    }
    EXPECT_EQ(NamesIn(folder.path_.Path()), names);
    EXPECT_EQ(BytesOf(folder.File()), bytes);
    ASSERT_EQ(::chmod(folder.File().c_str(), 0644), 0);
    auto opened = GameHistory::Open(folder.File());
    ASSERT_NE(opened.History, nullptr);
    EXPECT_FALSE(opened.History->ReadOnly());
    ExpectGames(*opened.History, c.games);
    EXPECT_TRUE(opened.History->Add(Game(7), ReplayBytes(7)));
  }
}

// Games kept aside come back whole and in the order they were kept, from a folder that only the
// player may enter; bytes that are not a whole kept game are not taken for one.
TEST(HistorySpool, GivesBackEveryGameWholeInOrderAndTakesNoDamagedFileForOne) {
  Folder folder;
  const auto spool = SpoolFolderOf(folder.File());
  const auto kept = [](int n) {
    HistoryEntry e = Game(n);
    e.Relaxations.MoveDan = n % 2 == 0;
    e.Relaxations.UnlimitShift = n % 3 == 1;
    return e;
  };
  for (int n = 1; n <= 12; ++n) ASSERT_EQ(SpoolGame(spool, kept(n), ReplayBytes(n)), "");
  struct stat st {};
  ASSERT_EQ(::stat(spool.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const auto files = SpooledFiles(spool);
  ASSERT_EQ(files.size(), 12u);
  for (int n = 1; n <= 12; ++n) {
    const auto game = ReadSpooledGame(files[static_cast<std::size_t>(n - 1)]);
    ASSERT_TRUE(game) << "game " << n;
    const HistoryEntry want = kept(n);
    const HistoryEntry& got = game->Entry;
    EXPECT_EQ(got.PlayedAt, want.PlayedAt);
    EXPECT_EQ(got.Mode, want.Mode);
    EXPECT_EQ(got.Relaxations, want.Relaxations);
    EXPECT_EQ(got.Score, want.Score);
    EXPECT_EQ(got.Rises, want.Rises);
    EXPECT_EQ(got.BiggestPop, want.BiggestPop);
    EXPECT_EQ(got.DurationMs, want.DurationMs);
    EXPECT_EQ(got.Ending, want.Ending);
    EXPECT_EQ(game->Replay, ReplayBytes(n));
  }

  const auto whole = EncodeSpooledGame(kept(5), ReplayBytes(5));
  ASSERT_TRUE(DecodeSpooledGame(whole));
  struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const std::vector<Damage> damages = {
      {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
      {"a byte changed", [](auto& b) { b[b.size() / 2] ^= 0x10; }},
      {"longer", [](auto& b) { b.push_back(0); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"a replay alone", [](auto& b) { b = ReplayBytes(5); }},
  };
  for (const Damage& d : damages) {
    auto bytes = whole;
    d.spoil(bytes);
    EXPECT_FALSE(DecodeSpooledGame(bytes)) << d.name;
  }
}

// Nothing is kept aside through a link, nor in a place that is no folder.
TEST(HistorySpool, KeepsNothingWhereSomethingElseTakesTheFoldersPlace) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& place, const std::filesystem::path& elsewhere)>
        plant;
  };
  const std::vector<Case> cases = {
      {"a link to another folder",
       [](const auto& place, const auto& elsewhere) {
         std::filesystem::create_directory_symlink(elsewhere, place);
       }},
      {"a file", [](const auto& place, const auto&) { std::ofstream(place) << "mine"; }},
  };
  for (const Case& c : cases) {
    Folder folder;
    TempFolder elsewhere("elsewhere");
    const auto spool = SpoolFolderOf(folder.File());
    c.plant(spool, elsewhere.Path());
    EXPECT_NE(SpoolGame(spool, Game(1), ReplayBytes(1)), "") << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path())) << c.name;
  }
}

// A folder that takes no database is told of once, with SQLite's reason on standard error, and
// no game is kept aside where nothing can be kept.
TEST(HistoryKeeping, AFolderThatTakesNoDatabaseIsToldOnceAndKeepsNoGame) {
  HistoryKeeping keeping("/proc/poromuni-no-such-folder/history.sqlite");
  EXPECT_EQ(keeping.History(), nullptr);
  const auto tellings = keeping.TakeTellings();
  ASSERT_EQ(tellings.size(), 1u);
  EXPECT_NE(tellings[0].Notice.find("履歴を残しません"), std::string::npos);
  EXPECT_NE(tellings[0].Line.find("history.sqlite"), std::string::npos) << tellings[0].Line;
  EXPECT_EQ(keeping.Keep(Game(1), ReplayBytes(1)), HistoryKeeping::Kept::HistoryOff);
  EXPECT_TRUE(keeping.TakeTellings().empty());
}

// A start adds the games kept aside, each once, even one that a kill left both in the history and
// aside, and leaves a stray file as it is, saying so.
TEST(HistoryKeeping, AStartAddsTheGamesKeptAsideOnceEachInOrder) {
  Folder folder;
  FillHistory(folder.File(), 2);
  const auto spool = SpoolFolderOf(folder.File());
  // Game 2 went into the history before its file was removed.
  for (int n = 2; n <= 5; ++n) ASSERT_EQ(SpoolGame(spool, Game(n), ReplayBytes(n)), "");
  const std::string stray = "0000000099.game";
  std::ofstream(spool / stray) << "not a game";

  HistoryKeeping keeping(folder.File());
  ASSERT_NE(keeping.History(), nullptr);
  ExpectGames(*keeping.History(), 5);
  const auto tellings = keeping.TakeTellings();
  ASSERT_EQ(tellings.size(), 1u);
  EXPECT_EQ(tellings[0].Notice, "");
  EXPECT_NE(tellings[0].Line.find(stray), std::string::npos) << tellings[0].Line;
  EXPECT_EQ(NamesIn(spool), std::set<std::string>{stray});
}

// A history opened when it is needed reads and changes nothing until then: no file beside it,
// the games kept aside still aside, nothing to tell. The first game's end, or the first look at
// it, opens it as a start does, with the games kept aside first.
TEST(HistoryKeeping, OpenedWhenNeededTouchesNothingUntilAGameEndsOrItIsLookedAt) {
  struct Case {
    const char* name;
    std::function<GameHistory*(HistoryKeeping&)> need;
    int games;
  };
  const std::vector<Case> cases = {
      {"a game's end",
       [](HistoryKeeping& keeping) {
         EXPECT_EQ(keeping.Keep(Game(4), ReplayBytes(4)), HistoryKeeping::Kept::InHistory);
         return keeping.History();
       },
       4},
      {"a look at it", [](HistoryKeeping& keeping) { return keeping.NeededHistory(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    FillHistory(folder.File(), 1);
    const auto spool = SpoolFolderOf(folder.File());
    for (int n = 2; n <= 3; ++n) ASSERT_EQ(SpoolGame(spool, Game(n), ReplayBytes(n)), "");
    const auto namesBefore = NamesIn(folder.File().parent_path());

    HistoryKeeping keeping(folder.File(), TestBusyWait, HistoryOpening::WhenNeeded);
    EXPECT_EQ(keeping.History(), nullptr);
    EXPECT_FALSE(keeping.Opened());
    EXPECT_TRUE(keeping.TakeTellings().empty());
    EXPECT_EQ(NamesIn(folder.File().parent_path()), namesBefore);
    EXPECT_EQ(NamesIn(spool).size(), 2u);

    GameHistory* history = c.need(keeping);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(keeping.Opened());
    ExpectGames(*history, c.games);
    EXPECT_FALSE(std::filesystem::exists(spool));
    EXPECT_TRUE(keeping.TakeTellings().empty());
    EXPECT_EQ(keeping.NeededHistory(), history);
  }
}

// Keeps game 2 as the window's closing does while another program holds the history, the hold
// ending `holdEndsAfter` later or as soon as the keeping has answered.
HistoryKeeping::Kept KeepAtTheClosingWhileHeld(HistoryKeeping& keeping, HeldHistory& held,
                                               std::chrono::seconds holdEndsAfter) {
  std::mutex lock;
  std::condition_variable told;
  bool kept = false;
  std::thread letGo([&] {
    std::unique_lock<std::mutex> waiting(lock);
    told.wait_for(waiting, holdEndsAfter, [&] { return kept; });
    held.Free();
  });
  const HistoryKeeping::Kept result = keeping.Keep(Game(2), ReplayBytes(2), true);
  {
    const std::lock_guard<std::mutex> telling(lock);
    kept = true;
  }
  told.notify_one();
  letGo.join();
  return result;
}

// The window's closing that ends the first game of a run, whose history was never needed before,
// waits for no other program that holds it: the game goes aside at once, the hold ending soon
// after, and the next start takes it in.
TEST(HistoryKeeping, AClosingThatFirstNeedsTheHistoryWaitsForNoHold) {
  constexpr auto PatientWait = std::chrono::minutes(1);
  constexpr auto HoldEndsAfter = std::chrono::seconds(5);
  Folder folder;
  FillHistory(folder.File(), 1);
  {
    HistoryKeeping keeping(folder.File(), PatientWait, HistoryOpening::WhenNeeded);
    HeldHistory held(folder.File(), HeldHistory::Journal::Rollback);
    EXPECT_EQ(KeepAtTheClosingWhileHeld(keeping, held, HoldEndsAfter), HistoryKeeping::Kept::Aside);
  }
  HistoryKeeping next(folder.File());
  ASSERT_NE(next.History(), nullptr);
  ExpectGames(*next.History(), 2);
}

// A game that the window's closing ends waits for no other program that holds the history, however
// long the history would wait at another game's end: it goes aside at once, though the hold ends
// soon after, and the next start takes it in.
TEST(HistoryKeeping, AGameEndedByTheClosingWaitsForNoHoldAndGoesAside) {
  constexpr auto PatientWait = std::chrono::minutes(1);
  constexpr auto HoldEndsAfter = std::chrono::seconds(5);
  Folder folder;
  FillHistory(folder.File(), 1);
  {
    HistoryKeeping keeping(folder.File(), PatientWait);
    ASSERT_NE(keeping.History(), nullptr);
    HeldHistory held(folder.File(), HeldHistory::Journal::WriteAhead);
    EXPECT_EQ(KeepAtTheClosingWhileHeld(keeping, held, HoldEndsAfter), HistoryKeeping::Kept::Aside);
  }
  HistoryKeeping next(folder.File());
  ASSERT_NE(next.History(), nullptr);
  ExpectGames(*next.History(), 2);
}

// A writer that keeps adding games is killed at a random moment, 60 times over; each time the
// database opens with every game whose Add had returned before the kill, and passes its check.
TEST(GameHistory, SurvivesKillsDuringWritesWithEveryEarlierGame) {
  Folder folder;
  // A fixed seed gives the same waits in each run, though where in a write the kill lands still
  // varies.
  std::mt19937 random(19);
  // Games in the database after the last round. The next writer goes on from kept + 1, so game n
  // stays at index n - 1 through all rounds.
  int kept = 0;
  for (int round = 0; round < 60; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // No database is open here, as the last round's was closed at the end of the loop body; an
    // SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      auto opened = GameHistory::Open(folder.File());
      for (int n = kept + 1;; ++n) {
        // The child leaves through _exit, so it never returns into the test runner it was copied
        // from. Codes 3 and 4 tell a failed Add from a failed report.
        if (!opened.History->Add(Game(n), ReplayBytes(n))) _exit(3);
        // Tells the parent that game n is committed.
        if (write(pipeEnds[1], &n, sizeof n) != sizeof n) _exit(4);
      }
    }
    // With the parent's write end open, the read loop below would never see the end of the pipe
    // and would hang after the child's death.
    close(pipeEnds[1]);
    // Waits 2 to 32 milliseconds, so a kill may land while the child is opening, writing or
    // reporting.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
    kill(child, SIGKILL);
    // Stays at kept if the child dies before its first report. Reports already in the pipe can
    // still be read after the kill.
    int committed = kept, n = 0;
    while (read(pipeEnds[0], &n, sizeof n) == sizeof n) committed = n;
    close(pipeEnds[0]);
    int status = 0;
    // Waits until the child is gone, and its file locks with it, before the database is opened
    // again.
    waitpid(child, &status, 0);
    // A child that left with code 3 or 4 was not ended by a signal and fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    auto opened = GameHistory::Open(folder.File());
    ASSERT_NE(opened.History, nullptr);
    ASSERT_EQ(opened.Notice, "") << "round " << round;
    const auto entries = opened.History->Entries();
    // Every game reported committed is there, and at most the one being written besides.
    ASSERT_GE(static_cast<int>(entries.size()), committed) << "round " << round;
    // The extra one is a game committed just before the kill but not yet reported: after a last
    // report of 13 there may be 13 or 14 entries.
    ASSERT_LE(static_cast<int>(entries.size()), committed + 1) << "round " << round;
    for (std::size_t i = 0; i < entries.size(); ++i)
      ASSERT_EQ(entries[i].Score, Game(static_cast<int>(i) + 1).Score) << "round " << round;
    // Counted from the entries and not from the reports; otherwise an unreported game would be
    // written a second time and shift all later ones.
    kept = static_cast<int>(entries.size());
  }
  // Guards against a run that proves nothing because nearly every kill came before a game was
  // written.
  EXPECT_GT(kept, 60);
}

// The player's game ends game after game while another program now and then holds the database,
// and is killed at a random moment around a game's end: at its start, right after a game went
// into the history, while games are kept aside, and once the hold is gone and they go in. Each
// next start has every game whose end was kept before the kill, once each and in order.
TEST(HistoryKeeping, SurvivesKillsAroundGameEndsWhileTheDatabaseIsHeldNowAndThen) {
  // A sanitized round takes a few times as long.
#ifdef POROMUNI_SANITIZED
  constexpr int Rounds = 40;
#else
  constexpr int Rounds = 100;
#endif
  // The killed game gives up on a hold soon, so that it keeps games aside quickly.
  constexpr std::chrono::milliseconds ChildBusyWait{20};
  constexpr int GuardMs = 60000;
  // A game that must come within a few game ends, however loaded the machine.
  constexpr int GamesToWaitFor = 20;
  Folder folder;
  std::mt19937 random(29);
  int kept = 0;
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      HistoryKeeping keeping(folder.File(), ChildBusyWait);
      for (int n = kept + 1;; ++n) {
        const auto where = keeping.Keep(Game(n), ReplayBytes(n));
        if (where != HistoryKeeping::Kept::InHistory && where != HistoryKeeping::Kept::Aside)
          _exit(3);
        // Tells the parent that game n is kept.
        if (write(pipeEnds[1], &n, sizeof n) != sizeof n) _exit(4);
      }
    }
    close(pipeEnds[1]);
    int reported = kept;
    // Takes in the games reported kept so far, then waits for `more` after them.
    const auto awaitKept = [&](int more) {
      const auto report = [&](int waitMs) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        int n = 0;
        if (poll(&ready, 1, waitMs) != 1 || read(pipeEnds[0], &n, sizeof n) != sizeof n)
          return false;
        reported = n;
        return true;
      };
      while (report(0)) {
      }
      for (int got = 0; got < more; ++got)
        if (!report(GuardMs)) return false;
      return true;
    };
    const auto spool = SpoolFolderOf(folder.File());
    std::unique_ptr<HeldHistory> held;
    const unsigned moment = random() % 4;
    if (moment > 0) {
      ASSERT_TRUE(awaitKept(1)) << "no game was kept";
      if (moment >= 2) {
        held = std::make_unique<HeldHistory>(folder.File(), HeldHistory::Journal::WriteAhead);
        for (int ended = 0; SpooledFiles(spool).empty(); ++ended) {
          ASSERT_LT(ended, GamesToWaitFor) << "nothing was kept aside";
          ASSERT_TRUE(awaitKept(1));
        }
        ASSERT_TRUE(awaitKept(static_cast<int>(random() % 2)));
      }
      if (moment == 3) {
        held.reset();
        for (int ended = 0; std::filesystem::exists(spool); ++ended) {
          ASSERT_LT(ended, GamesToWaitFor) << "nothing went in once the hold was gone";
          ASSERT_TRUE(awaitKept(1));
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    int n = 0;
    while (read(pipeEnds[0], &n, sizeof n) == sizeof n) reported = n;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself: " << status;
    held.reset();

    HistoryKeeping next(folder.File());
    ASSERT_NE(next.History(), nullptr);
    EXPECT_TRUE(next.TakeTellings().empty());
    const auto entries = next.History()->Entries();
    // Every game reported kept is there, and at most the one being kept besides.
    ASSERT_GE(static_cast<int>(entries.size()), reported);
    ASSERT_LE(static_cast<int>(entries.size()), reported + 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
      ASSERT_EQ(entries[i].Score, Game(static_cast<int>(i) + 1).Score) << "game " << i + 1;
    ASSERT_FALSE(std::filesystem::exists(SpoolFolderOf(folder.File())));
    kept = static_cast<int>(entries.size());
  }
  EXPECT_GT(kept, Rounds);
}

// What another program may leave where the database or its log belongs, other than a file: the
// history stays off for the run, said once, and the game neither waits on it nor moves it.
TEST(GameHistory, SomethingOtherThanAFileAtTheDatabasesPlaceLeavesTheHistoryOffAndTheThingAsItIs) {
  struct Case {
    const char* what;
    const char* part;  // beside the database's name
    std::function<void(const std::filesystem::path&)> plant;
  };
  const auto folder = [](const std::filesystem::path& at) {
    std::filesystem::create_directory(at);
  };
  const auto fifo = [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); };
  const auto zeros = [](const std::filesystem::path& at) {
    std::filesystem::create_symlink("/dev/zero", at);
  };
  const Case cases[] = {
      {"a folder", "", folder},
      {"a FIFO", "", fifo},
      {"a link to /dev/zero", "", zeros},
      {"a FIFO as the rollback journal", "-journal", fifo},
      {"a FIFO as the write-ahead log", "-wal", fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder place;
    std::filesystem::path planted = place.File();
    planted += c.part;
    c.plant(planted);
    const auto opened = GameHistory::Open(place.File());
    EXPECT_EQ(opened.History, nullptr);
    EXPECT_NE(opened.Notice.find("履歴を残しません"), std::string::npos) << opened.Notice;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(planted)));
    for (const auto& aside : place.Asides())
      EXPECT_EQ(aside.filename().string().find(".damaged-"), std::string::npos)
          << "moved aside: " << aside;
  }
}
