/*
 * Helpers on the game record; the Shift Chance count lives only in its caption, which is parsed on
 * every read and rewritten on every change.
 */
#include "playfield/game_state.h"

namespace {
constexpr std::int16_t NoticeBoxHeight = 35;
constexpr const char* UnlimitedCaption = "unlimited";
}  // namespace

int LeadingNumber(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

int ShiftChanceCount(const GameState& state) {
  return LeadingNumber(state.ShiftChanceCaption);
}

void SetShiftChanceCount(GameState& state, int count) {
  state.ShiftChanceCaption = std::to_string(count);
}

void AgeFadingCells(GameState& state) {
  for (std::uint8_t& v : state.Cell) {
    // Empty cells and plain blocks stay as they are; a cell at 32 empties on the 30th call.
    if (v < 3) continue;
    --v;
    if (v == 2) v = CellEmpty;
  }
}

void PlaceNotice(GameState& state, const char* text, std::int16_t width, int rowsBelow) {
  state.NoticeText = text;
  state.NoticeLeft = CellWidth * state.CursorCol;
  state.NoticeTop = static_cast<std::int16_t>(CellHeight * (state.CursorRow + rowsBelow));
  state.NoticeHeight = NoticeBoxHeight;
  state.NoticeWidth = width;
  // In a field 320 wide, a notice of width 169 at column 5 moves from 200 to 151.
  if (state.NoticeLeft > state.FieldWidth - state.NoticeWidth) {
    state.NoticeLeft = state.FieldWidth - state.NoticeWidth;
  }
}

void ApplyRuleMarks(GameState& state) {
  if (state.Rules.Any()) state.Score = 0;
  // This text has no leading digit, so the count reads 0 until a number is set.
  if (state.Rules.UnlimitShift) state.ShiftChanceCaption = UnlimitedCaption;
}
