// The play keys through the real input step, pass by pass in virtual time.
#include "game/input_step.h"

#include <gtest/gtest.h>

#include <random>

#include "game/game_loop.h"
#include "game/pass_news.h"
#include "platform/keys.h"
#include "playfield/labels.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;

// Runs the input step pass by pass, paced as the main loop paces it: a pass period after the
// last pass, sooner when the repeat wait runs out, and at once when a key goes down or up.
class InputHarness {
 public:
  explicit InputHarness(const std::vector<std::string>& field = {}) : form(sys) {
    EnsureQtApp();
    form.State = FieldFromPicture(field);
    form.State.ShiftChanceCaption = "3";
    form.State.CursorCol = 3;
    form.State.CursorRow = 10;
  }

  // One pass: the pump up to the pass's start, then the input step.
  void Pass() {
    std::uint32_t next = sys.Now() + PassPeriod;
    if (input.RepeatWaiting)
      next = std::min(next, input.RepeatStart + static_cast<std::uint32_t>(input.RepeatDelay));
    sys.PumpUntil(next);
    PassNews news(form.State);
    InputStep(form, input, news);
    form.State.PushScratch.fill(0);
    form.State.PushBlocked = false;
  }
  void PassesUntil(std::uint32_t tick) {
    while (sys.Now() + PassPeriod <= tick) Pass();
  }

  ScriptedPlatform sys{Start};
  Form1 form;
  InputLocals input;
  GameState& s() { return form.State; }
};

// Records the tick of every cursor column change while passes run.
std::vector<std::uint32_t> ColumnChangeTimes(InputHarness& h, std::uint32_t until) {
  std::vector<std::uint32_t> times;
  int last = h.s().CursorCol;
  while (h.sys.Now() + PassPeriod <= until) {
    h.Pass();
    if (h.s().CursorCol != last) times.push_back(h.sys.Now() - Start);
    last = h.s().CursorCol;
  }
  return times;
}

}  // namespace

TEST(CursorMoves, HeldRightMovesAtOnceThenEvery80msAndStopsAtTheEdge) {
  InputHarness h;
  h.s().CursorCol = 0;
  h.sys.PressAt(Start + 5, VK_RIGHT);
  const auto times = ColumnChangeTimes(h, Start + 1000);
  const std::vector<std::uint32_t> expected = {5, 85, 165, 245, 325, 405, 485};
  EXPECT_EQ(times, expected);
  EXPECT_EQ(h.s().CursorCol, 7);
}

TEST(CursorMoves, LeftAndUpHeldTogetherMoveDiagonally) {
  InputHarness h;
  h.sys.PressAt(Start + 5, VK_LEFT);
  h.sys.PressAt(Start + 5, VK_NUMPAD8);
  h.PassesUntil(Start + 10);
  EXPECT_EQ(h.s().CursorCol, 2);
  EXPECT_EQ(h.s().CursorRow, 9);
  h.PassesUntil(Start + 90);
  EXPECT_EQ(h.s().CursorCol, 1);
  EXPECT_EQ(h.s().CursorRow, 8);
}

TEST(CursorMoves, OppositeKeysCancelOut) {
  InputHarness h;
  h.sys.PressAt(Start + 5, VK_LEFT);
  h.sys.PressAt(Start + 5, VK_RIGHT);
  h.PassesUntil(Start + 200);
  EXPECT_EQ(h.s().CursorCol, 3);
}

TEST(CursorMoves, CarryingSlowsTheRepeatTo100ms) {
  InputHarness h({"#......."});
  h.s().CursorCol = 0;
  h.s().CursorRow = 15;
  h.sys.PressAt(Start + 5, VK_Z);
  h.sys.PressAt(Start + 25, VK_RIGHT);
  const auto times = ColumnChangeTimes(h, Start + 240);
  ASSERT_GE(times.size(), 2u);
  EXPECT_EQ(times[1] - times[0], 100u);
}

TEST(PushMode, ADirectionInThePassThatFirstSeesSpaceMovesTheNextPressPushes) {
  InputHarness h({"........", "...###..", "........"});
  h.s().CursorCol = 3;
  h.s().CursorRow = 14;
  h.s().Rules.MoveDan = true;  // keep the field still so the cursor cell stays put
  h.sys.PressAt(Start + 5, VK_SPACE);
  h.sys.TapAt(Start + 5, VK_RIGHT, 20);
  h.Pass();
  EXPECT_EQ(h.s().CursorCol, 4) << "the first pass with Space moves the cursor";
  EXPECT_EQ(PictureOf(h.s())[14], "...###..");
  EXPECT_EQ(h.s().CursorTint, TintRed);
  h.PassesUntil(Start + 100);  // the move's repeat wait runs out
  EXPECT_EQ(h.s().CursorTint, TintBlue) << "Space held over the lump: push mode";
  h.sys.TapAt(h.sys.Now() + 1, VK_RIGHT, 20);
  h.Pass();
  EXPECT_EQ(PictureOf(h.s())[14], "....###.");
  EXPECT_EQ(h.s().CursorCol, 5);
}

TEST(PushMode, TwoPushesNeed136msBetweenThemAlsoInDifferentDirections) {
  InputHarness h({"........", "...##...", "........"});
  h.s().CursorCol = 3;
  h.s().CursorRow = 14;
  h.s().Rules.MoveDan = true;
  h.sys.PressAt(Start + 5, VK_SPACE);
  h.PassesUntil(Start + 20);
  h.sys.PressAt(h.sys.Now() + 1, VK_RIGHT);
  h.Pass();
  const std::uint32_t firstPush = h.sys.Now();
  EXPECT_EQ(PictureOf(h.s())[14], "....##..");
  h.sys.ReleaseAt(h.sys.Now() + 1, VK_RIGHT);
  h.sys.PressAt(h.sys.Now() + 2, VK_LEFT);
  std::uint32_t secondPush = 0;
  while (secondPush == 0 && h.sys.Now() < firstPush + 400) {
    h.Pass();
    if (PictureOf(h.s())[14] == "...##...") secondPush = h.sys.Now();
  }
  EXPECT_EQ(secondPush - firstPush, 136u) << "a pass starts when the repeat wait runs out";
}

TEST(FastRise, HoldingDownInTheBottomRowRisesEvery160msAfterTwoQuickRises) {
  InputHarness h;
  h.s().CursorRow = 15;
  h.sys.PressAt(Start + 5, VK_DOWN);
  std::vector<std::uint32_t> rises;
  int lastCount = h.s().ScrollCount;
  while (h.sys.Now() < Start + 700) {
    h.Pass();
    if (h.s().ScrollCount != lastCount) rises.push_back(h.sys.Now() - Start);
    lastCount = h.s().ScrollCount;
  }
  ASSERT_GE(rises.size(), 4u);
  EXPECT_EQ(rises[1] - rises[0], PassPeriod) << "the first two rises come in consecutive passes";
  EXPECT_EQ(rises[2] - rises[1], 160u);
  EXPECT_EQ(rises[3] - rises[2], 160u);
  EXPECT_EQ(h.s().Score, 50 * static_cast<int>(rises.size()));
}

TEST(Notice, StaysWhileSpaceAndTheRefusedDirectionAreHeldAndAnyOtherMoveHidesIt) {
  // A 3-block lump pushed up into row 1 would lose: the push is refused with a notice.
  std::vector<std::string> field(FieldRows, "........");
  field[2] = "...#....";
  field[3] = "...##...";
  InputHarness h(field);
  h.s().CursorCol = 3;
  h.s().CursorRow = 3;
  h.sys.PressAt(Start + 5, VK_SPACE);
  h.PassesUntil(Start + 30);
  h.sys.PressAt(h.sys.Now() + 1, VK_UP);
  h.Pass();
  ASSERT_TRUE(h.s().NoticeShown);
  EXPECT_EQ(h.s().NoticeText, "Don't MOVE");
  h.PassesUntil(h.sys.Now() + 400);
  EXPECT_TRUE(h.s().NoticeShown) << "held Space and Up keep the refusal shown";
  h.sys.ReleaseAt(h.sys.Now() + 1, VK_UP);
  h.sys.PressAt(h.sys.Now() + 2, VK_LEFT);
  h.Pass();
  h.Pass();
  EXPECT_FALSE(h.s().NoticeShown);
}

// Random keys through the input step on random fields never break the field's bookkeeping.
TEST(InputProperty, RandomKeySequencesKeepTheFieldConsistent) {
  std::mt19937 random(20261222);
  const int vks[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_SPACE, VK_Z, VK_V};
  for (int game = 0; game < 40; ++game) {
    std::vector<std::string> rows;
    for (int r = 0; r < 12; ++r) {
      std::string row;
      for (int c = 0; c < FieldCols; ++c) row += (random() % 100 < 45) ? '#' : '.';
      rows.push_back(row);
    }
    InputHarness h(rows);
    h.s().Rules.NonGameOver = random() % 2 == 0;
    h.s().Rules.UnlimitShift = random() % 3 == 0;
    h.s().Rules.MoveDan = random() % 3 == 0;
    h.s().CursorCol = static_cast<std::int16_t>(random() % 8);
    h.s().CursorRow = static_cast<std::int16_t>(random() % 16);
    for (int step = 0; step < 400; ++step) {
      const int vk = vks[random() % 7];
      const std::uint32_t at = h.sys.Now() + 1 + random() % 20;
      if (random() % 2)
        h.sys.PressAt(at, vk);
      else
        h.sys.ReleaseAt(at, vk);
      h.Pass();
      if (h.s().GameOver) h.s().GameOver = false;  // keep playing on the same field
      ASSERT_LE(h.s().CarryCount, 10);
      ASSERT_GE(h.s().CursorCol, 0);
      ASSERT_LE(h.s().CursorCol, 7);
      ASSERT_GE(h.s().CursorRow, 0);
      ASSERT_LE(h.s().CursorRow, 15);
      // Between recounts a size may only be stale upwards (blocks lifted or shifted out over
      // the top); recounted, the field must satisfy every label rule.
      GameState recounted = h.s();
      CountLumpSizes(recounted);
      for (int k = 1; k <= LabelCount; ++k) {
        ASSERT_GE(h.s().LumpSize[k], recounted.LumpSize[k]) << "game " << game << " step " << step;
      }
      ASSERT_EQ(LabelInvariantFault(recounted), "") << "game " << game << " step " << step;
    }
  }
}
