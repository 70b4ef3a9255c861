/*
 * Finds a finished game's place in a record table kept best first, moves the lower entries down
 * and writes the game in. Each ranking function scans from the top for the first entry the game
 * beats, using its own comparison, and leaves the table untouched if there is none.
 */
#include "records/ranking.h"

namespace {

// The same score reached in fewer rows ranks higher; then the bigger pop. A game equal in every
// key ranks below the entry already there.
bool BeatsFreeEntry(const FreeRecordTable& t, int k, std::int32_t score, std::int32_t scrolls,
                    std::uint8_t high) {
  if (score != t.Score[k]) return score > t.Score[k];
  if (scrolls != t.Scrolls[k]) return scrolls < t.Scrolls[k];
  return high > t.High[k];
}

bool BeatsScrollEntry(const ScrollRecordTable& t, int k, std::int32_t score, std::uint8_t high) {
  if (score != t.Score[k]) return score > t.Score[k];
  return high > t.High[k];
}

}  // namespace

std::int16_t RankFreeGame(FreeRecordTable& t, std::int32_t score, std::int32_t scrolls,
                          std::uint8_t high, std::uint8_t type) {
  int k = 0;
  while (k < RecordCount && !BeatsFreeEntry(t, k, score, scrolls, high)) ++k;
  if (k == RecordCount) return 0;
  // Working from the bottom up copies each entry before it is overwritten, and the last one drops
  // out. With k = 7, entry 8 goes to 9, 7 goes to 8, and the rank is 8.
  for (int j = RecordCount - 1; j > k; --j) {
    t.Score[j] = t.Score[j - 1];
    t.Scrolls[j] = t.Scrolls[j - 1];
    t.High[j] = t.High[j - 1];
    t.Type[j] = t.Type[j - 1];
  }
  t.Score[k] = score;
  t.Scrolls[k] = scrolls;
  t.High[k] = high;
  t.Type[k] = type;
  return static_cast<std::int16_t>(k + 1);
}

std::int16_t RankScrollGame(ScrollRecordTable& t, std::int32_t score, std::uint8_t high) {
  int k = 0;
  while (k < RecordCount && !BeatsScrollEntry(t, k, score, high)) ++k;
  if (k == RecordCount) return 0;
  for (int j = RecordCount - 1; j > k; --j) {
    t.Score[j] = t.Score[j - 1];
    t.High[j] = t.High[j - 1];
  }
  t.Score[k] = score;
  t.High[k] = high;
  return static_cast<std::int16_t>(k + 1);
}
