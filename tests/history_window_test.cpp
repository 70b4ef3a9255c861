// The history window: its summary, and that it opens quickly with ten thousand games kept.
#include "shell/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTableView>

#include "tests/filled_history.h"

namespace {

void EnsureWidgets() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "history_window_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // left to the end of the process, as the window tests do
}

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
  HistoryWindow window(*filled.History(), [](std::int64_t) {});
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
  HistoryWindow window(*filled.History(), [](std::int64_t) {});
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
