// The history window: its summary, and that it opens quickly with ten thousand games kept.
#include "shell/history_window.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <cmath>

#include "tests/test_support.h"

namespace {

void EnsureWidgets() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "history_window_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // left to the end of the process, as the window tests do
}

// A history folder filled with `games` games in one transaction, scores climbing with noise.
class FilledHistory {
 public:
  explicit FilledHistory(int games) {
    GameHistory::Open(File());  // makes the tables
    sqlite3* db = nullptr;
    sqlite3_open(File().c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO games (played_at, mode, relaxations, score, rises, biggest_pop,"
                       " duration_ms, ending, replay) VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, 0, x'00')",
                       -1, &insert, nullptr);
    for (int n = 0; n < games; ++n) {
      const std::string when =
          "2026-12-" + std::to_string(10 + n % 12) + " 10:" + std::to_string(10 + n % 50) + ":00";
      sqlite3_bind_text(insert, 1, when.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, n % 3);
      const int score = static_cast<int>(40.0 * n * (1.3 + std::sin(n * 1.7)) + 10 * (n % 3));
      sqlite3_bind_int(insert, 3, score);
      sqlite3_bind_int(insert, 4, 20 + n % 180);
      sqlite3_bind_int(insert, 5, 10 + n % 20);
      sqlite3_bind_int(insert, 6, 60000 + 997 * n % 600000);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    opened_ = GameHistory::Open(File());
  }
  std::filesystem::path File() const { return folder_ / HistoryFileName; }
  GameHistory& History() { return *opened_.History; }

 private:
  TempFolder folder_{"history-window"};
  GameHistory::Opened opened_;
};

}  // namespace

TEST(HistoryWindow, SummarisesGamesTimeAndTheBestOfEachModeByTheRules) {
  std::vector<HistoryEntry> entries(4);
  entries[0].Mode = GameMode::RandomFree;
  entries[0].Score = 500;
  entries[0].DurationMs = 61000;
  entries[1].Mode = GameMode::RandomFree;
  entries[1].Score = 900;
  entries[1].Relaxations.MoveDan = true;  // scores nothing by the rules
  entries[1].DurationMs = 60000;
  entries[2].Mode = GameMode::Scroll200;
  entries[2].Score = 0;
  entries[2].DurationMs = 3600000;
  entries[3].Mode = GameMode::RandomFree;
  entries[3].Score = 700;
  const QString summary = HistorySummary(entries);
  EXPECT_TRUE(summary.startsWith(QStringLiteral("4 ゲーム、プレイ時間 1:02:01")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("フリーモード（ランダム） の最高: 700")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("フリーモード（固定） の最高: ―")));
  EXPECT_TRUE(summary.contains(QStringLiteral("200スクロールモード の最高: 0")));
}

// A large history opens with every game in its table and the summary counting them all; how
// soon it opens is a figure of bench/history_bench.
TEST(HistoryWindow, OpensWithTenThousandGamesInItsTable) {
  EnsureWidgets();
  FilledHistory filled(10000);
  HistoryWindow window(filled.History(), [](std::int64_t) {});
  window.show();
  QApplication::processEvents();
  const auto* table = window.findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->model()->rowCount(), 10000);
  const auto* summary = window.findChild<QLabel*>();
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->text().startsWith(QStringLiteral("10000 ゲーム")))
      << summary->text().toStdString();
}

// The picture a player sees, written beside the build to look at.
TEST(HistoryWindow, DrawsThePlotOfSixtyGames) {
  EnsureWidgets();
  FilledHistory filled(60);
  HistoryWindow window(filled.History(), [](std::int64_t) {});
  window.show();
  QApplication::processEvents();
  const QImage shot = window.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot.save(QStringLiteral(POROMUNI_BUILD_DIR "/history_window.png"));
  // The best-so-far lines are drawn in each mode's colour.
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == qRgb(0x33, 0x66, 0xCC)) ++blue;
  EXPECT_GT(blue, 100);
}
