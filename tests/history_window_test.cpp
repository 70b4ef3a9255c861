// The history window: its summary, that it opens quickly with ten thousand games kept, and that
// an open window shows each game as the game's keeping puts it in the history.
#include "shell/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include "history/history_keeping.h"
#include "presentation/translations.h"
#include "shell/score_plot.h"
#include "tests/filled_history.h"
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

TEST(HistoryWindow, EscapeClosesIt) {
  EnsureWidgets();
  FilledHistory filled(3);
  HistoryWindow window(*filled.History(), [](std::int64_t) {});
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  // The key goes where the keyboard is, the table, which leaves Escape to its window.
  QWidget* focused = window.focusWidget() != nullptr ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(focused, &press);
  EXPECT_FALSE(window.isVisible());
}

TEST(ScorePlot, TicksTheScoresAtRoundSteps) {
  struct Case {
    std::int32_t highest;
    ScoreAxis axis;
  };
  const Case cases[] = {
      {0, {1, 1}},
      {1, {1, 1}},
      {7, {2, 8}},
      {10, {2, 10}},
      {95, {20, 100}},
      {1000, {200, 1000}},
      {1234, {500, 1500}},
      {98765, {20000, 100000}},
      {100001, {50000, 150000}},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundScoreAxis(c.highest), c.axis) << c.highest;
}

// The first and the last game and the best score show whole inside the frame, and the legend,
// the score scale and the caption stand outside it, at every width the window can take.
TEST(ScorePlot, KeepsTheDataInsideTheFrameAndTheLegendOutside) {
  for (const double width : {320.0, 720.0, 1920.0}) {
    const PlotPlaces places = PlotPlacesIn(QSizeF(width, 260));
    const ScoreAxis axis = RoundScoreAxis(1234);
    const double reach = DotSizeFor(1) / 2.0 + 1;
    const QRectF inside = places.Frame.adjusted(reach, reach, -reach, -reach);
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{100000}})
      for (const std::size_t index : {std::size_t{0}, count - 1})
        for (const std::int32_t score : {0, 1234, axis.Top})
          EXPECT_TRUE(inside.contains(PointOf(places, axis, index, count, score)))
              << width << " wide, game " << index << " of " << count << ", score " << score;
    for (const QRectF& outside : {places.Legend, places.Scale, places.Caption})
      EXPECT_FALSE(outside.intersects(places.Frame)) << width;
  }
}

// A best-so-far line at the top score runs inside the frame, where it can be seen, and every
// dot of the games shows whole.
TEST(ScorePlot, DrawsTheBestLineAtTheTopScoreInsideTheFrame) {
  EnsureWidgets();
  std::vector<HistoryEntry> games(3);
  for (HistoryEntry& e : games) e.Mode = GameMode::RandomFree;
  games[0].Score = 100;
  games[1].Score = 40;
  games[2].Score = 100;
  ScorePlot plot;
  plot.resize(720, 260);
  plot.Set(&games);
  QImage shot(plot.size(), QImage::Format_RGB32);
  plot.render(&shot);
  const QColor blue(0x33, 0x66, 0xCC);
  auto bluePixelsInRow = [&](int y) {
    int n = 0;
    for (int x = 0; x < shot.width(); ++x) n += QColor(shot.pixel(x, y)) == blue;
    return n;
  };
  const PlotPlaces places = PlotPlacesIn(QSizeF(plot.size()));
  const int frameTop = static_cast<int>(places.Frame.top());
  EXPECT_EQ(bluePixelsInRow(frameTop), 0) << "the best line lies on the frame";
  int longest = 0;
  for (int y = frameTop + 2; y < static_cast<int>(places.Frame.bottom()) - 1; ++y)
    longest = std::max(longest, bluePixelsInRow(y));
  EXPECT_GT(longest, places.Data.width() * 0.9) << "the best line at the top score";
}

// Each column sorts the games by what it shows, both ways, and the chosen game stays chosen.
TEST(HistoryWindow, SortsByEveryColumnAndKeepsTheChosenGame) {
  EnsureWidgets();
  FilledHistory filled(60);
  HistoryWindow window(*filled.History(), [](std::int64_t) {});
  auto* table = window.findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  QAbstractItemModel& model = *table->model();
  const auto chosenId = [&] {
    return table->selectionModel()->selectedRows().value(0).data(Qt::UserRole).toLongLong();
  };
  const qlonglong chosen = chosenId();
  ASSERT_NE(chosen, 0);
  struct Case {
    int column;
    bool numbers;
  };
  for (const Case c : {Case{0, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      table->sortByColumn(c.column, order);
      for (int row = 1; row < model.rowCount(); ++row) {
        const QVariant a = model.index(row - 1, c.column).data();
        const QVariant b = model.index(row, c.column).data();
        const bool inOrder =
            c.numbers
                ? (order == Qt::AscendingOrder ? a.toInt() <= b.toInt() : a.toInt() >= b.toInt())
                : (order == Qt::AscendingOrder ? a.toString() <= b.toString()
                                               : a.toString() >= b.toString());
        ASSERT_TRUE(inOrder) << "column " << c.column << " row " << row;
      }
      EXPECT_EQ(chosenId(), chosen) << "column " << c.column;
    }
  }
}

// While the window is open, each game that the keeping puts in the history shows in its table,
// in the order the player sorted it by, and in the summary, with the game the player chose still
// chosen; a window that goes keeps the keeping from calling it.
TEST(HistoryWindow, AnOpenWindowShowsEachGameAsItIsKept) {
  EnsureWidgets();
  TempFolder folder{"history-window"};
  HistoryKeeping keeping(folder / "history.sqlite");
  ASSERT_NE(keeping.History(), nullptr);
  const auto game = [](const char* playedAt, std::int32_t score) {
    HistoryEntry entry;
    entry.PlayedAt = playedAt;
    entry.Score = score;
    entry.DurationMs = 60000;
    return entry;
  };
  const std::vector<std::uint8_t> replay(16, 1);
  ASSERT_EQ(keeping.Keep(game("2027-01-02 10:00:00", 700), replay),
            HistoryKeeping::Kept::InHistory);
  {
    HistoryWindow window(keeping, [](std::int64_t) {});
    window.show();
    QApplication::processEvents();
    auto* table = window.findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    const auto summary = [&] {
      for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("ゲーム、"))) return label->text().toStdString();
      return std::string();
    };
    const auto chosenId = [&] {
      return table->selectionModel()->selectedRows().value(0).data(Qt::UserRole).toLongLong();
    };
    const auto scores = [&] {
      std::vector<int> shown;
      for (int row = 0; row < table->model()->rowCount(); ++row)
        shown.push_back(table->model()->index(row, 2).data().toInt());
      return shown;
    };
    ASSERT_EQ(summary().rfind("1 ゲーム", 0), 0u) << summary();
    const qlonglong chosen = chosenId();
    ASSERT_NE(chosen, 0);
    table->sortByColumn(2, Qt::AscendingOrder);

    keeping.Keep(game("2027-01-02 10:05:00", 300), replay);
    keeping.Keep(game("2027-01-02 10:10:00", 900), replay);
    EXPECT_EQ(scores(), (std::vector<int>{300, 700, 900})) << "every kept game, by score";
    EXPECT_EQ(summary().rfind("3 ゲーム、プレイ時間 3:00", 0), 0u) << summary();
    EXPECT_EQ(chosenId(), chosen) << "the game the player chose";
  }
  EXPECT_EQ(keeping.Keep(game("2027-01-02 10:15:00", 100), replay), HistoryKeeping::Kept::InHistory)
      << "a game kept after the window went";
}

namespace {

struct HistoryLanguageCase {
  Language spoken;
  QString title;
  QStringList columns;
  QStringList buttons;
  QString summaryStart;
  QStringList endings;  // every ending's name, in the order a sort by them puts them
};

// Japanese last, so that the tests after this one see the game's own language.
const HistoryLanguageCase HistoryLanguageCases[] = {
    {Language::English,
     "Poromuni — History",
     {"Date", "Mode", "Score", "Rises", "Biggest Pop", "Time", "Ending"},
     {"Watch", "Export…"},
     "Games: 5, time played: ",
     {"200 Rises", "Closed", "Ended", "Game Over", "Restarted"}},
    {Language::Japanese,
     "ぽろむに — 履歴",
     {"日時", "モード", "得点", "スクロール", "最大消し", "時間", "終わり方"},
     {"見る", "書き出す…"},
     "5 ゲーム、プレイ時間 ",
     {"200スクロール", "やめた", "ゲームオーバー", "最初から", "閉じた"}},
};

}  // namespace

// An open window speaks the language spoken, and follows a change of it at once: its title,
// columns, buttons and totals, and the endings, which sort by their names in that language.
TEST(HistoryWindow, SpeaksTheLanguageSpokenAndFollowsAChangeAtOnce) {
  EnsureWidgets();
  FilledHistory filled(0);
  // A game of each ending.
  for (int ending = 0; ending < GameEndingCount; ++ending) {
    HistoryEntry game;
    game.Ending = static_cast<GameEnding>(ending);
    ASSERT_TRUE(filled.History()->Add(game, {0}));
  }
  HistoryWindow window(*filled.History(), [](std::int64_t) {});
  window.show();
  auto* table = window.findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  const QAbstractItemModel& model = *table->model();
  const int endingColumn = model.columnCount() - 1;
  table->sortByColumn(endingColumn, Qt::AscendingOrder);
  for (const HistoryLanguageCase& c : HistoryLanguageCases) {
    SCOPED_TRACE(CodeOf(c.spoken));
    ASSERT_TRUE(SpeakLanguage(c.spoken));
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), c.title);
    QStringList columns;
    for (int column = 0; column < model.columnCount(); ++column)
      columns << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(columns, c.columns);
    QStringList buttons;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_EQ(buttons, c.buttons);
    const auto* summary = window.findChild<QLabel*>();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().startsWith(c.summaryStart)) << summary->text().toStdString();
    QStringList endings;
    for (int row = 0; row < model.rowCount(); ++row)
      endings << model.index(row, endingColumn).data().toString();
    EXPECT_EQ(endings, c.endings) << "the endings, sorted by their names";
  }
}
