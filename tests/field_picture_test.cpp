// A fixed-rows game in virtual time draws exactly the grid it plays on.
#include <gtest/gtest.h>

#include "frontend/title_screen.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "tests/scripted_platform.h"
#include "presentation/form.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;

// Checks the centre of every cell that shows in the window against the grid; returns the first
// mismatch or an empty string.
std::string VisibleCellMismatch(const Form1& f) {
  const GameState& s = f.State;
  for (int row = 0; row < FieldRows; ++row) {
    const int centreY = row * 40 + 20;
    if (f.FIELD.Top + centreY >= ClientHeight) break;
    for (int col = 0; col < FieldCols; ++col) {
      if (col == s.CursorCol && row == s.CursorRow) continue;
      const int i = CellIndex(col, row);
      const Rgb seen = f.FIELD.PixelAt(col * 40 + 20, centreY);
      Rgb expected = f.FIELD.BackColor();
      if (s.Cell[i] == CellBlock) {
        const int tile = LumpSizeAt(s, i) < PopSize ? 0 : 1;
        expected = f.GRP.Image.pixel(tile * 40 + 20, 20) & 0xFFFFFF;
      }
      if (s.Cell[i] != CellEmpty && s.Cell[i] != CellBlock) continue;  // fading squares move
      if (seen != expected) {
        return "cell " + std::to_string(col) + "," + std::to_string(row) + " shows " +
               std::to_string(seen) + " not " + std::to_string(expected);
      }
    }
  }
  return "";
}

}  // namespace

TEST(FieldPicture, EveryVisibleCellOfAFixedRowsGameShowsWhatTheGridHolds) {
  EnsureQtApp();
  ScriptedPlatform sys(Start);
  Form1 form(sys);
  form.State.Mode = GameMode::FixedFree;
  SetUpGameScreen(form);
  // Some play, so that the field moves and the cursor wanders: right, then down a few cells.
  sys.TapAt(Start + 3000, VK_RIGHT, 200);
  sys.TapAt(Start + 4000, VK_DOWN, 300);
  sys.StopAt = Start + 60000;
  int checkedPasses = 0;
  std::string mismatch;
  std::uint32_t lastCheck = 0;
  sys.OnPump = [&] {
    // A pass's pump comes right after the last pass drew the field; check about every 250 ms.
    if (!mismatch.empty() || sys.Now() - lastCheck < 250 || sys.Now() < Start + 2400) return;
    lastCheck = sys.Now();
    mismatch = VisibleCellMismatch(form);
    ++checkedPasses;
  };
  EXPECT_THROW(StartGame(form), QuitSignal);
  EXPECT_EQ(mismatch, "");
  EXPECT_GT(checkedPasses, 100);
}
