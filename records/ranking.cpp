#include "records/ranking.h"

std::int16_t RankFreeGame(FreeRecordTable&, std::int32_t, std::int32_t, std::uint8_t,
                          std::uint8_t) {
  return 0;
}
std::int16_t RankScrollGame(ScrollRecordTable&, std::int32_t, std::uint8_t) { return 0; }
