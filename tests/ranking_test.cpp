/*
 * Checks where a finished game lands in the ten-place free and scroll record tables. Each case
 * ranks one game in its own copy of a start table, then compares the returned rank and the whole
 * resulting table with one that Expected builds from the untouched start. Entries turns the
 * column-wise tables into rows, so a column that failed to move along with its score shows up in
 * the same comparison.
 */
#include "records/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "records/record_file.h"

namespace {

struct FreeEntry {
  std::int32_t Score;
  std::int32_t Scrolls;
  std::uint8_t High;
  std::uint8_t Type;
  // Defaulting this operator also supplies the == that EXPECT_EQ needs to compare two vectors of
  // rows.
  auto operator<=>(const FreeEntry&) const = default;
};

struct ScrollEntry {
  std::int32_t Score;
  std::uint8_t High;
  auto operator<=>(const ScrollEntry&) const = default;
};

std::vector<FreeEntry> Entries(const FreeRecordTable& t) {
  std::vector<FreeEntry> entries;
  for (int k = 0; k < RecordCount; ++k)
    entries.push_back({t.Score[k], t.Scrolls[k], t.High[k], t.Type[k]});
  return entries;
}

std::vector<ScrollEntry> Entries(const ScrollRecordTable& t) {
  std::vector<ScrollEntry> entries;
  for (int k = 0; k < RecordCount; ++k) entries.push_back({t.Score[k], t.High[k]});
  return entries;
}

// The table a game should leave: itself at its rank, the weaker entries one place down and the
// old tenth gone; or the table as it was when it did not rank.
template <typename Entry>
std::vector<Entry> Expected(std::vector<Entry> before, const Entry& game, int rank) {
  if (rank == 0) return before;
  // Ranks count from 1, so rank 3 inserts before index 2 and rank 10 before index 9. Dropping the
  // last row afterwards restores the length.
  before.insert(before.begin() + (rank - 1), game);
  before.pop_back();
  return before;
}

FreeRecordTable DefaultFree() {
  FreeRecordTable t;
  SetDefaultFreeRecords(t);
  return t;
}

// The defaults with an earlier game at rank 3 that the tie cases meet.
FreeRecordTable WithTieAtThird() {
  FreeRecordTable t = DefaultFree();
  // Nonzero scrolls and pop leave room on both sides of the tie: the cases try 49 and 51 scrolls,
  // and pops of 99 and 200.
  t.Score[2] = 8000;
  t.Scrolls[2] = 50;
  t.High[2] = 100;
  return t;
}

TEST(RankFreeGame, PlacesTheGameByScoreThenFewerScrollsThenBiggerPop) {
  struct Case {
    const char* name;
    FreeRecordTable table;
    FreeEntry game;
    int rank;
  };
  // A game equal in all keys goes below the earlier one, so it takes rank 4 behind the tie at rank
  // 3 and gets 0 behind the last entry. Type takes no part in the order.
  const Case cases[] = {
      {"just above the lowest score", DefaultFree(), {1001, 300, 9, 1}, 10},
      {"above the best score", DefaultFree(), {10001, 10, 12, 0}, 1},
      {"the lowest score with more scrolls", DefaultFree(), {1000, 1, 50, 0}, 0},
      {"the lowest score and scrolls with a bigger pop", DefaultFree(), {1000, 0, 1, 0}, 10},
      {"equal in all three keys, other type", DefaultFree(), {1000, 0, 0, 1}, 0},
      {"a score of 0 (a rule was on)", DefaultFree(), {0, 0, 200, 0}, 0},
      {"equal score, fewer scrolls", WithTieAtThird(), {8000, 49, 0, 0}, 3},
      {"equal score, more scrolls and a bigger pop", WithTieAtThird(), {8000, 51, 255, 0}, 4},
      {"equal score and scrolls, bigger pop", WithTieAtThird(), {8000, 50, 200, 0}, 3},
      {"equal score and scrolls, smaller pop", WithTieAtThird(), {8000, 50, 99, 0}, 4},
      {"equal to the earlier game in all keys", WithTieAtThird(), {8000, 50, 100, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeRecordTable table = c.table;
    EXPECT_EQ(RankFreeGame(table, c.game.Score, c.game.Scrolls, c.game.High, c.game.Type), c.rank);
    EXPECT_EQ(Entries(table), Expected(Entries(c.table), c.game, c.rank));
  }
}

TEST(RankScrollGame, PlacesTheGameByScoreThenBiggerPop) {
  ScrollRecordTable start;
  SetDefaultScrollRecords(start);
  // With 6000 and pop 20 at rank 5, a pop of 21 takes that rank, while an equal pop goes to rank
  // 6.
  start.Score[4] = 6000;
  start.High[4] = 20;
  struct Case {
    const char* name;
    ScrollEntry game;
    int rank;
  };
  const Case cases[] = {
      {"equal score, bigger pop", {6000, 21}, 5},
      {"equal score and pop", {6000, 20}, 6},
      {"above the best score", {50000, 0}, 1},
      {"just above the lowest score", {1001, 0}, 10},
      {"the lowest score and pop", {1000, 0}, 0},
      {"below the lowest score, any pop", {999, 255}, 0},
      {"a score of 0 (a rule was on)", {0, 30}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollRecordTable table = start;
    EXPECT_EQ(RankScrollGame(table, c.game.Score, c.game.High), c.rank);
    EXPECT_EQ(Entries(table), Expected(Entries(start), c.game, c.rank));
  }
}

}  // namespace
