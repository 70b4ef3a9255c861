// The whole state of one run of the game: the field, the cursor, the carried lump, the score,
// the floating texts and the record tables. The rules are free functions on this record.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "playfield/direction.h"

constexpr int FieldCols = 8;
constexpr int FieldRows = 16;
constexpr int FieldCellCount = FieldCols * FieldRows;
constexpr int LabelCount = 64;  // labels 1..64; 0 means "no lump"
constexpr int PopSize = 10;     // a lump this big pops at the top and cannot be moved
constexpr std::uint8_t CellEmpty = 0;
constexpr std::uint8_t CellBlock = 1;
constexpr std::uint8_t CellFadeStart = 32;  // a popped cell fades from here down to 3
constexpr int MaxCarried = 10;              // a lifted lump brings at most ten blocks along
constexpr int PopSlotCount = 8;
constexpr std::int32_t ScrollGoal = 200;  // rows that a 200-row game rises before it ends
constexpr int RecordCount = 10;

// Cursor colour multipliers: the pulse brightness times the tint, red in the lowest byte.
constexpr std::int32_t TintRed = 1;
constexpr std::int32_t TintGreen = 256;
constexpr std::int32_t TintBlue = 65536;
constexpr std::int32_t TintGrey = 65793;

// The three games of the title menu. The free modes share one record table, whose entries
// remember which of the two they were played in.
enum class GameMode : std::uint8_t {
  RandomFree = 0,  // free play, new rows at random
  FixedFree = 1,   // free play, the same rows in every game
  Scroll200 = 2,   // 200 rows to survive
};

constexpr bool IsFreeMode(GameMode mode) {
  return mode == GameMode::RandomFree || mode == GameMode::FixedFree;
}

constexpr int CellIndex(int col, int row) {
  return col + row * FieldCols;
}

// The three rule relaxations of the menu. A rule is on exactly while its menu item carries its
// check mark; the menu writes these and every rule reads them when it needs them.
struct RuleMarks {
  bool MoveDan = false;       // pushes do not make the field rise
  bool UnlimitShift = false;  // lifting costs no Shift Chance
  bool NonGameOver = false;   // the game is never lost
  bool Any() const { return MoveDan || UnlimitShift || NonGameOver; }
  bool operator==(const RuleMarks&) const = default;
};

struct PopText {
  std::int32_t X = 0;
  std::int16_t Y = 0;
  bool Active = false;
  std::string Text;
  bool operator==(const PopText&) const = default;
};

struct FreeRecordTable {
  std::array<std::int32_t, RecordCount> Score{};
  std::array<std::int32_t, RecordCount> Scrolls{};
  std::array<std::uint8_t, RecordCount> High{};
  std::array<std::uint8_t, RecordCount> Type{};
  bool operator==(const FreeRecordTable&) const = default;
};

struct ScrollRecordTable {
  std::array<std::int32_t, RecordCount> Score{};
  std::array<std::uint8_t, RecordCount> High{};
  bool operator==(const ScrollRecordTable&) const = default;
};

// A cell of the field on a side, in the pixels that the field is drawn in and its notices are
// placed in.
constexpr int CellWidth = 40;
constexpr int CellHeight = 40;

struct GameState {
  // The grid, column + row * 8, row 0 at the top.
  std::array<std::uint8_t, FieldCellCount> Cell{};
  std::array<std::uint8_t, FieldCellCount> LumpOf{};
  std::array<std::uint8_t, LabelCount + 1> LumpSize{};
  std::array<std::uint8_t, FieldCellCount> PushScratch{};  // where a push puts the lump down

  double RowSeed = 0.0;  // the row generator's state

  bool PushBlocked = false;                    // a push met the edge in this pass
  Direction RefusedPushDir = Direction::None;  // of the push the notice refuses

  std::uint8_t CarryCount = 0;
  // The carried blocks' places from the cursor.
  std::array<std::int16_t, MaxCarried> CarryDX{};
  std::array<std::int16_t, MaxCarried> CarryDY{};
  // Where the carried lump was lifted; it rises with the field.
  std::int16_t LiftCol = 0;
  std::int16_t LiftRow = 0;
  bool CarryOffField = false;
  std::int16_t RefundCol = 0;
  std::int16_t RefundRow = 0;

  GameMode Mode = GameMode::RandomFree;
  std::int16_t CursorCol = 0;
  std::int16_t CursorRow = 0;
  std::int32_t BlinkPhase = 0;        // the cursor's pulse, 0..19
  std::int32_t CursorTint = TintRed;  // what the cursor does: move, push, carry, refuse
  std::int32_t Score = 0;
  std::int32_t ScrollCount = 0;
  std::uint8_t BiggestPop = 0;  // the game's biggest pop, the records' "high"
  bool GameOver = false;
  bool QuitRequested = false;
  bool PauseLock = false;       // the pause menu is open
  std::uint8_t SpaceLatch = 0;  // Space is held: the lump under the cursor pushes

  std::array<PopText, PopSlotCount> PopScoreText{};
  std::array<PopText, PopSlotCount> PopCountText{};
  std::array<float, PopSlotCount> PopRise{};
  std::uint8_t PopSlot = 0;  // the slot the next pop text takes

  std::int32_t NoticeLeft = 0;
  std::int16_t NoticeTop = 0;
  std::int16_t NoticeWidth = 0;
  std::int16_t NoticeHeight = 0;
  bool NoticeShown = false;
  std::string NoticeText;

  FreeRecordTable FreeRecords;
  ScrollRecordTable ScrollRecords;

  RuleMarks Rules;
  // The caption of the Shift Chance label, which is where the count of Shift Chances lives.
  std::string ShiftChanceCaption = "0";
  // Width of the field surface in pixels; the notice boxes are kept inside it.
  int FieldWidth = 320;

  bool operator==(const GameState&) const = default;
};

// The leading decimal number of a text, 0 when it has none.
int LeadingNumber(const std::string& text);
// Reads the Shift Chance count from its caption: the leading decimal digits, 0 when there are none.
int ShiftChanceCount(const GameState& state);
void SetShiftChanceCount(GameState& state, int count);

// A real number becomes an integer by rounding to the nearest, halves to even.
inline std::int16_t RoundToInt16(double value) {
  return static_cast<std::int16_t>(std::nearbyint(value));
}

// The size of the lump that the cell belongs to; 0 for empty, fading and unlabelled cells.
inline int LumpSizeAt(const GameState& state, int index) {
  return state.LumpSize[state.LumpOf[index]];
}

// One redraw's worth of fading for every cell: 32 counts down to 3, and a cell that would reach
// 2 is emptied. Every redraw of the field shows the fades once and then ages them.
void AgeFadingCells(GameState& state);
// Fills the notice box at the cursor's column, `rowsBelow` rows under the cursor (negative for
// above), kept inside the field; shown or not is up to the caller.
void PlaceNotice(GameState& state, const char* text, std::int16_t width, int rowsBelow);
// A game under a relaxed rule scores nothing, and with unlimited lifts the Shift Chance label
// says so.
void ApplyRuleMarks(GameState& state);
