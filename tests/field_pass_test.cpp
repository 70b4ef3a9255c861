// The field's pass after the field rose: the picture moves up with the field, so that only what
// the rise changed is drawn anew, and it ends as drawing the whole field would have left it.
#include "presentation/field_pass.h"

#include <gtest/gtest.h>

#include "playfield/carrying.h"
#include "playfield/pop_texts.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr int Cell = 40;

struct RiseCase {
  const char* name;
  double scale;
  bool picturesMove;  // at this view scale the pixels land on pixels when moved a row
};

const RiseCase RiseCases[] = {
    {"Scale1", 1.0, true}, {"Scale1_5", 1.5, true},  {"Scale2", 2.0, true},
    {"Scale3", 3.0, true}, {"Scale1_3", 1.3, false}, {"Scale1_95", 1.946, false},
};

// Where two pictures differ by more than the toolkit's antialiasing noise, for the failure's
// message; empty when they do not.
std::string WhereTheyDiffer(const QImage& a, const QImage& b) {
  const int differing = Mismatches(a, b);
  if (differing == 0) return "";
  if (differing < 0) return "sizes differ";
  QRect box;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (Mismatches(a.copy(x, y, 1, 1), b.copy(x, y, 1, 1)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return std::to_string(differing) + " pixels differ, in " + std::to_string(box.width()) + " x " +
         std::to_string(box.height()) + " at " + std::to_string(box.x()) + ", " +
         std::to_string(box.y());
}

class FieldPassAfterARise : public testing::TestWithParam<RiseCase> {
 protected:
  void SetUp() override {
    EnsureQtApp();
    form.FIELD.SetViewScale(GetParam().scale, false);
  }

  // What a pass that draws the whole field shows of the state.
  QImage DrawnWhole(const GameState& s) const {
    ScriptedPlatform otherSys;
    Form1 other(otherSys);
    other.FIELD.SetViewScale(GetParam().scale, false);
    FieldPass whole;
    whole.Draw(other, s, s);
    return other.FIELD.ViewImage();
  }

  ScriptedPlatform sys;
  Form1 form{sys};
  FieldPass pass;
};

TEST_P(FieldPassAfterARise, ShowsWhatDrawingItWholeShowsWithTextsFadesAndALumpInHand) {
  GameState& s = form.State;
  s = FixedRowsField({"........", "..##....", "..#3....", "5.##..##", "#..#.###"}, 2, 12);
  StartPopText(s, 5, 14);
  s.NoticeShown = true;
  s.NoticeLeft = 120;
  s.NoticeTop = 480;
  s.NoticeWidth = 169;
  s.NoticeHeight = 35;
  s.NoticeText = "Don't MOVE";
  LiftLump(s);
  pass.Draw(form, s, s);
  for (int rise = 1; rise <= 3; ++rise) {
    RiseOneRow(s);
    JudgeCarriedLump(s);
    pass.Draw(form, s, s);
    ASSERT_EQ(WhereTheyDiffer(form.FIELD.ViewImage(), DrawnWhole(s)), "") << "after rise " << rise;
  }
}

TEST_P(FieldPassAfterARise, DrawsAnewOnlyTheRowThatCameInWherePicturesMove) {
  GameState& s = form.State;
  s = FixedRowsField({"##......", "#...#..#", ".##.#.##"}, 3, 9);
  pass.Draw(form, s, s);
  Surface& field = form.FIELD;
  const std::uint64_t before = field.DrawnSoFar();
  const std::int64_t scrolledBefore = field.ScrolledSoFar();

  RiseOneRow(s);
  pass.Draw(form, s, s);
  const QRect drawn = field.DrawnSince(before);
  const std::int64_t moved = field.ScrolledSoFar() - scrolledBefore;
  EXPECT_EQ(WhereTheyDiffer(field.ViewImage(), DrawnWhole(s)), "");
  if (GetParam().picturesMove) {
    EXPECT_EQ(moved, Cell);
    // The new bottom row with its shadows, and the row below the grid that the move uncovered.
    EXPECT_GE(drawn.top(), (FieldRows - 1) * Cell) << "drawn from y " << drawn.top();
  } else {
    EXPECT_EQ(moved, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Views, FieldPassAfterARise, testing::ValuesIn(RiseCases), ParamName());

}  // namespace
