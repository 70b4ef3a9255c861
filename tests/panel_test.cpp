/*
 * Checks what the lump panel says about the cell under a cursor that stays at column 5, row 9.
 * Each case rewrites that cell, its label and the lump sizes on the same form, calls
 * UpdateLumpPanel and compares captions, colours and visibility.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/scripted_platform.h"
#include "presentation/form.h"
#include "presentation/lump_panel.h"
#include "tests/test_support.h"

namespace {

// One state of the cell under the cursor and the panel it must give. A score and its caption
// appear from 10 blocks on: 9 give no score, 10 give "10" and 12 give "90".
struct PanelCase {
  const char* name;
  std::uint8_t cell;  // what lies under the cursor
  std::uint8_t label;
  std::uint8_t size;  // blocks in that label's lump
  const char* count;
  Rgb countColour;
  const char* word;
  const char* score;
  bool scoreCaptionShown;
};

// Run in this order on one panel, so that each case also shows that nothing of the previous
// lump is left behind.
const PanelCase PanelCases[] = {
    {"lump of 12", CellBlock, 5, 12, "12", 0xDD7777, "blocks", "90", true},
    {"empty cell", CellEmpty, 0, 0, "0", 0xFFFFFF, "block", "", false},
    {"lump of 10", CellBlock, 3, 10, "10", 0xDD7777, "blocks", "10", true},
    {"single block", CellBlock, 7, 1, "1", 0x8888FF, "block", "", false},
    {"lump of 2", CellBlock, 4, 2, "2", 0x8888FF, "blocks", "", false},
    {"lump of 9", CellBlock, 2, 9, "9", 0x8888FF, "blocks", "", false},
    {"fading cell", 20, 0, 0, "0", 0xFFFFFF, "block", "", false},
    {"block the last rise brought in", CellBlock, 0, 0, "0", 0xFFFFFF, "block", "", false},
};

TEST(LumpPanel, ReportsTheLumpUnderTheCursor) {
  EnsureQtApp();
  ScriptedPlatform sys;
  Form1 form(sys);
  form.CreateLabel2Copy();
  GameState& s = form.State;
  s.CursorCol = 5;
  s.CursorRow = 9;
  const int i = CellIndex(5, 9);
  for (const PanelCase& c : PanelCases) {
    SCOPED_TRACE(c.name);
    s.LumpSize.fill(0);
    s.Cell[i] = c.cell;
    s.LumpOf[i] = c.label;
    // Label 0 means no lump, so no size is set for it and the panel must count 0, even over a
    // block.
    if (c.label != 0) s.LumpSize[c.label] = c.size;
    UpdateLumpPanel(form);
    EXPECT_EQ(form.Label2[0].Caption, c.count);
    EXPECT_EQ(form.Label2[1].Caption, c.count);
    EXPECT_EQ(form.Label2[0].ForeColor, c.countColour);
    EXPECT_EQ(form.Label2[1].ForeColor, Black);
    EXPECT_EQ(form.MOJI[2].Caption, c.word);
    EXPECT_EQ(form.Label1.Caption, c.score);
    EXPECT_EQ(form.MOJI[3].Visible, c.scoreCaptionShown);
  }
}

}  // namespace
