// What the game's sounds hear: the events read from two looks at the game, one pass apart.
#include "game/game_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/title_screen.h"
#include "playfield/carrying.h"
#include "playfield/pushing.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// Drops each happening's size but keeps the order, so comparing the result with a list checks the
// sequence of events as well as their kinds.
std::vector<GameEvent> Kinds(const std::vector<Happening>& happenings) {
  std::vector<GameEvent> kinds;
  for (const Happening& h : happenings) kinds.push_back(h.What);
  return kinds;
}

// A lump of two in the bottom rows, room around it, and a lump of ten in rows 1 and 2 that the
// next rise pops.
std::vector<std::string> PlayRows() {
  // Row 0 stays empty and the two rows of five below it make the ten. Rows 14 and 15 are then
  // filled in by index, so the list AtTop returns must reach at least row 15.
  std::vector<std::string> rows = AtTop({"........", "#####...", "#####..."});
  rows[14] = "##......";
  rows[15] = "......##";
  return rows;
}
// The bottom rows alone: nothing pops, nothing is in danger.
const std::vector<std::string> CalmRows = {"##......", "......##"};

// The cursor's place decides what a case acts on: (0, 14) is on the left lump of two, (3, 10) is
// in open field away from both lumps.
GameState Play(int col, int row) {
  return FixedRowsField(PlayRows(), col, row);
}

// Moves the cursor and nothing else, so whatever is heard can come from its column alone.
void Step(GameState& s) {
  ++s.CursorCol;
}
void Rise(GameState& s) {
  RiseOneRow(s);
}

}  // namespace

TEST(FieldEvents, EachThingTheRulesDoIsOneEventOfItsKind) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int col;
    int row;
    std::function<void(GameState&)> pass;
    std::vector<GameEvent> heard;
  };
  // The expected events stand in the order they must be heard, since vectors are compared element
  // by element.
  const std::vector<Case> cases = {
      {"nothing", PlayRows(), 0, 14, [](GameState&) {}, {}},
      {"a step", PlayRows(), 3, 10, Step, {GameEvent::CursorStep}},
      {"a rise carries the cursor up: no step", CalmRows, 3, 10, Rise, {GameEvent::Rise}},
      {"a push, whose rise is in the push (and pops)",
       PlayRows(),
       0,
       14,
       [](GameState& s) {
         // PushRight is called directly, so the cursor's tint is set by hand first. The lump in
         // columns 0 and 1 has free cells to its right, and the rise within the push brings the
         // ten to the top, yet no Rise is expected beside the Push.
         s.CursorTint = TintBlue;
         PushRight(s);
       },
       {GameEvent::Push, GameEvent::Pop, GameEvent::ShiftChance}},
      {"a push under MoveDan",
       PlayRows(),
       0,
       14,
       [](GameState& s) {
         // Same field, cursor and tint as the case above; with this rule set the push is heard
         // alone, with no Pop and no ShiftChance.
         s.Rules.MoveDan = true;
         s.CursorTint = TintBlue;
         PushRight(s);
       },
       {GameEvent::Push}},
      {"a lift", PlayRows(), 0, 14, LiftLump, {GameEvent::Lift}},
      {"a rise that pops a lump of ten and gives a chance",
       PlayRows(),
       3,
       10,
       Rise,
       {GameEvent::Rise, GameEvent::Pop, GameEvent::ShiftChance}},
  };
  for (const Case& c : cases) {
    const GameState before = FixedRowsField(c.rows, c.col, c.row);
    // The pass works on a copy, so the two looks differ only by what the pass did.
    GameState after = before;
    c.pass(after);
    EXPECT_EQ(Kinds(FieldEventsBetween(before, after)), c.heard) << c.what;
  }
}

// The lift happens before the first look, so only the drop lies between the two. The chance that
// comes back raises the count, and a higher count must not be taken for a ShiftChance here.
TEST(FieldEvents, APutDownLumpIsADropAndItsChanceBackIsNoNewOne) {
  GameState before = Play(0, 14);
  LiftLump(before);
  GameState after = before;
  JudgeCarriedLump(after);
  DropLump(after);
  // Checked first because the case means nothing unless the chance really came back.
  ASSERT_EQ(ShiftChanceCount(after), 3) << "put back where it was lifted";
  EXPECT_EQ(Kinds(FieldEventsBetween(before, after)), std::vector{GameEvent::Drop});
}

// Column 3 is empty and parts the four rows into two lumps: 3 x 4 = 12 on the left and 4 x 4 = 16
// on the right. Both start in row 1, so one rise takes both to the top, and the left one is heard
// first.
TEST(FieldEvents, APopsSizeIsHeardForEveryLumpThatPopsInOneRise) {
  GameState before =
      FixedRowsField(AtTop({"........", "###.####", "###.####", "###.####", "###.####"}), 3, 10);
  GameState after = before;
  RiseOneRow(after);
  const auto heard = FieldEventsBetween(before, after);
  // Other events of the same rise are passed over; only the pops' sizes are compared.
  std::vector<int> sizes;
  for (const Happening& h : heard)
    if (h.What == GameEvent::Pop) sizes.push_back(h.Size);
  EXPECT_EQ(sizes, (std::vector{12, 16}));
}

TEST(FieldEvents, ARefusedPushIsHeardOnceWhileItsNoticeStays) {
  // The notice is set by hand, without a push. Comparing the state with itself stands for a later
  // pass in which the notice is still up.
  GameState before = Play(0, 14);
  GameState after = before;
  after.NoticeShown = true;
  after.NoticeText = DontMoveText;
  after.RefusedPushDir = Direction::Right;
  EXPECT_EQ(Kinds(FieldEventsBetween(before, after)), std::vector{GameEvent::RefusedPush});
  EXPECT_TRUE(FieldEventsBetween(after, after).empty());
  // The same direction with another text is silent, so a notice that merely shows is not enough:
  // its text has to be DontMoveText.
  GameState otherNotice = before;
  otherNotice.NoticeShown = true;
  otherNotice.NoticeText = "something else";
  otherNotice.RefusedPushDir = Direction::Right;
  EXPECT_TRUE(FieldEventsBetween(before, otherNotice).empty());
}

TEST(FieldEvents, DangerIsHeardWhenASmallLumpFirstReachesTheTopTwoRows) {
  // Both fields are built whole instead of raising one, so no Rise is mixed in. The lump of two is
  // in row 2 when calm and in row 1, the lower of the top two rows, when in danger.
  const GameState calm = FixedRowsField(AtTop({"........", "........", "##......"}), 3, 10);
  const GameState danger = FixedRowsField(AtTop({"........", "##......", "........"}), 3, 10);
  EXPECT_EQ(Kinds(FieldEventsBetween(calm, danger)), std::vector{GameEvent::Danger});
  EXPECT_TRUE(FieldEventsBetween(danger, danger).empty());
}

TEST(FieldEvents, TheScrollModesTwoHundredthRiseIsItsEnd) {
  // Only the count and the cursor's row change and the cells stay as they are, so the rise has to
  // be heard without any movement in the grid.
  GameState before = Play(3, 10);
  before.Mode = GameMode::Scroll200;
  before.ScrollCount = 199;
  GameState after = before;
  after.ScrollCount = 200;
  --after.CursorRow;  // carried up with the field
  const auto kinds = Kinds(FieldEventsBetween(before, after));
  EXPECT_EQ(kinds, (std::vector{GameEvent::Rise, GameEvent::ScrollEnd}));
  // The same step from 199 to 200 in a mode without that end is a plain rise.
  before.Mode = after.Mode = GameMode::FixedFree;
  EXPECT_EQ(Kinds(FieldEventsBetween(before, after)), std::vector{GameEvent::Rise});
}

// The screens around the field: the title's logo, the game over banner, a new record on its
// table; a new game's fresh field is heard as nothing.
TEST(GameEventWatch, HearsTheLogoTheBannerAndANewRecordButNotANewGamesField) {
  EnsureQtApp();
  ScriptedPlatform sys;
  Form1 form(sys);
  // The watch remembers its last look, so every change below is made between two calls of Look,
  // and a second call with nothing changed hears nothing.
  GameEventWatch watch(form);
  form.INTRO.Visible = true;
  EXPECT_EQ(Kinds(watch.Look()), std::vector{GameEvent::Logo});
  EXPECT_TRUE(watch.Look().empty());

  // Loading the tables with the records screen hidden is no new record.
  form.State.FreeRecords.Score[0] = 5000;
  EXPECT_TRUE(watch.Look().empty());
  form.State.FreeRecords.Score[0] = 6000;
  // The higher score and the shown records screen fall within the same look, which is what makes
  // it a new record.
  form.KIROKU.Visible = true;
  EXPECT_EQ(Kinds(watch.Look()), std::vector{GameEvent::NewRecord});
  form.KIROKU.Visible = false;
  // Takes in the hidden records screen, so that the next look starts from there; what it hears is
  // not checked.
  watch.Look();

  form.FIELD.Visible = true;
  // The field appears and its whole state is replaced within one look, so the cursor's new place
  // must not be heard as a step.
  form.State = Play(3, 10);
  EXPECT_TRUE(watch.Look().empty()) << "the field of a game that starts";
  form.State.CursorCol = 4;
  EXPECT_EQ(Kinds(watch.Look()), std::vector{GameEvent::CursorStep});
  form.OVERWORK.Visible = true;
  EXPECT_EQ(Kinds(watch.Look()), std::vector{GameEvent::GameOver});
}
