// The record of what the screen shows: after any drawing, what a refresh tells as changed covers
// every pixel of the surfaces that changed, and no more than the drawing reached.
#include "shell/shown_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr QRect ClientArea(0, 0, ClientWidth, ClientHeight);
constexpr Rgb Blue = 0x0000FF;
constexpr Rgb Green = 0x00FF00;
constexpr QRect BoxA(20, 20, 60, 60);
constexpr QRect BoxB(50, 50, 60, 60);

// Boxes with the 1-px pen, which covers exactly the box.
void Fill(Surface& s, const QRect& box, Rgb colour) {
  s.DrawWidth = 1;
  FillBox(s, box.x(), box.y(), box.width(), box.height(), colour);
}

// Rows of different colours, so that a picture moved by a pixel shows it everywhere.
void StripedRows(Surface& s, int from, int to) {
  for (int y = from; y < to; y += 4)
    Fill(s, QRect(0, y, s.ScaleWidth(), 4), static_cast<Rgb>((y * 2654435761u) >> 8) & 0xFFFFFF);
}

QRect OnWindow(const Surface& s, const QRect& box) {
  return box.translated(s.Left, s.Top) & ClientArea;
}

struct Step {
  const char* name;
  std::function<void(Form1&)> before;  // drawn before the screen first shows the game
  std::function<void(Form1&)> draw;
  // The most that may be told as changed, on the window; none for all of it.
  std::function<std::optional<QRect>(const Form1&)> atMost;
  int scrolledUp = 0;  // of the field's pixels
};

const auto Nothing = [](Form1&) {};

const Step Steps[] = {
    {"NothingDrawn", Nothing, Nothing, [](const Form1&) { return QRect(); }},
    {"ABoxOnTheField", Nothing, [](Form1& f) { Fill(f.FIELD, QRect(40, 80, 40, 40), Blue); },
     [](const Form1& f) { return OnWindow(f.FIELD, QRect(40, 80, 40, 40)); }},
    // The same box of the same colour, through another clip.
    {"TheSameBoxThroughAnotherClip",
     [](Form1& f) {
       f.FIELD.SetClip(QRect(0, 0, 40, 40));
       Fill(f.FIELD, QRect(0, 0, 80, 80), Blue);
       f.FIELD.ClearClip();
     },
     [](Form1& f) {
       f.FIELD.SetClip(QRect(40, 40, 40, 40));
       Fill(f.FIELD, QRect(0, 0, 80, 80), Blue);
       f.FIELD.ClearClip();
     },
     [](const Form1& f) { return OnWindow(f.FIELD, QRect(40, 40, 40, 40)); }},
    // Two overlapping boxes drawn anew in the other order: the same parts, where they overlap
    // another colour.
    {"TwoBoxesDrawnAnewInTheOtherOrder",
     [](Form1& f) {
       ClearSurface(f.KIROKU);
       Fill(f.KIROKU, BoxA, Blue);
       Fill(f.KIROKU, BoxB, Green);
     },
     [](Form1& f) {
       ClearSurface(f.KIROKU);
       Fill(f.KIROKU, BoxB, Green);
       Fill(f.KIROKU, BoxA, Blue);
     },
     [](const Form1& f) { return OnWindow(f.KIROKU, BoxA | BoxB); }},
    {"TheFieldRisesARow", Nothing,
     [](Form1& f) {
       f.FIELD.ScrollUp(40);
       StripedRows(f.FIELD, f.FIELD.ScaleHeight() - 40, f.FIELD.ScaleHeight());
       Fill(f.FIELD, QRect(0, 200, 40, 40), Blue);
     },
     [](const Form1& f) {
       const int h = f.FIELD.ScaleHeight();
       return OnWindow(f.FIELD, QRect(0, 200, 40, 40) | QRect(0, h - 40, f.FIELD.ScaleWidth(), 40));
     },
     40},
    // So many boxes over one place that the surface leaves out those covered.
    {"ManyBoxesOverOnePlace", Nothing,
     [](Form1& f) {
       for (int i = 0; i < 300; ++i) Fill(f.FIELD, QRect(120, 160, 40, 40), i % 2 ? Blue : Green);
     },
     [](const Form1& f) { return OnWindow(f.FIELD, QRect(120, 160, 40, 40)); }},
    {"TheWindowTakesANewBackColour", Nothing, [](Form1& f) { f.Window.SetBackColor(Blue); },
     [](const Form1&) { return std::optional<QRect>(); }},
};

// How many pixels of the surface changed since `before` (its pixels moved up by `scrolledUp`
// since) where `told` does not reach.
int UntoldChanges(const Surface& s, const QImage& before, int scrolledUp, const QRegion& told) {
  if (!s.Visible) return 0;
  const QImage& now = s.Image();
  int untold = 0;
  for (int y = 0; y < now.height(); ++y) {
    for (int x = 0; x < now.width(); ++x) {
      const QPoint onWindow(x + s.Left, y + s.Top);
      if (!ClientArea.contains(onWindow)) continue;
      const int from = y + scrolledUp;
      const bool same = from < before.height() && now.pixel(x, y) == before.pixel(x, from);
      untold += !same && !told.contains(onWindow);
    }
  }
  return untold;
}

class ShownRecordAfter : public testing::TestWithParam<Step> {
 protected:
  void SetUp() override {
    EnsureQtApp();
    form.FIELD.Visible = true;
    form.KIROKU.Visible = true;
    StripedRows(form.FIELD, 0, form.FIELD.ScaleHeight());
    PrintAt(form.KIROKU, "きろく");
  }
  ShownChanges Take() { return shown.Take(form, look, boxes); }

  ScriptedPlatform sys;
  Form1 form{sys};
  ShownRecord shown;
  LabelBoxes boxes;
  const ViewLook look{{1, {}}, {ClientWidth, ClientHeight}, 1};
};

TEST_P(ShownRecordAfter, TellsEveryChangedPixelAndNoMoreThanTheDrawingReached) {
  const Step& step = GetParam();
  step.before(form);
  ASSERT_TRUE(Take().Whole) << "the first refresh sends all";
  const QImage window = form.Window.Image();
  const QImage field = form.FIELD.Image();
  const QImage records = form.KIROKU.Image();

  step.draw(form);
  const ShownChanges changes = Take();
  const std::optional<QRect> atMost = step.atMost(form);
  EXPECT_EQ(changes.Whole, !atMost.has_value());
  EXPECT_EQ(changes.FieldScrolledUp, step.scrolledUp);
  const QRegion told = changes.Whole
                           ? QRegion(ClientArea)
                           : changes.Backdrop + changes.Over + changes.Field + changes.Records;
  EXPECT_EQ(UntoldChanges(form.Window, window, 0, told), 0);
  EXPECT_EQ(UntoldChanges(form.FIELD, field, step.scrolledUp, told), 0);
  EXPECT_EQ(UntoldChanges(form.KIROKU, records, 0, told), 0);
  if (atMost) {
    EXPECT_EQ(told - QRegion(*atMost), QRegion()) << "told more than was drawn on";
  }

  const ShownChanges again = Take();
  EXPECT_FALSE(again.Whole);
  EXPECT_EQ(again.Backdrop + again.Over + again.Field + again.Records, QRegion())
      << "a refresh after it finds the screen current";
}

INSTANTIATE_TEST_SUITE_P(Drawings, ShownRecordAfter, testing::ValuesIn(Steps),
                         [](const testing::TestParamInfo<Step>& info) { return info.param.name; });

// The controls: a field that crept is told as a move from where it stood, a panel hidden as the
// box it showed in, and a change of the window's look as all of it.
TEST(ShownRecord, TellsAControlThatMovedOrHidAndAllAfterANewLook) {
  EnsureQtApp();
  ScriptedPlatform sys;
  Form1 form{sys};
  form.FIELD.Visible = true;
  form.KIROKU.Visible = true;
  ShownRecord shown;
  LabelBoxes boxes;
  const ViewLook look{{1, {}}, {ClientWidth, ClientHeight}, 1};
  shown.Take(form, look, boxes);

  const QRect fieldWas(form.FIELD.Left, form.FIELD.Top, form.FIELD.ScaleWidth(),
                       form.FIELD.ScaleHeight());
  form.FIELD.Top -= 4;
  const ShownChanges crept = shown.Take(form, look, boxes);
  ASSERT_TRUE(crept.FieldMovedFrom.has_value());
  EXPECT_EQ(*crept.FieldMovedFrom, fieldWas);
  EXPECT_EQ(crept.Over + crept.Field, QRegion()) << "a creep alone is a move";

  const QRect records = OnWindow(form.KIROKU, form.KIROKU.Image().rect());
  form.KIROKU.Visible = false;
  const ShownChanges hidden = shown.Take(form, look, boxes);
  EXPECT_EQ(hidden.Over, QRegion(records));

  ViewLook larger = look;
  larger.Fit.Scale = 2;
  larger.Device *= 2;
  EXPECT_TRUE(shown.Take(form, larger, boxes).Whole);
  ViewLook otherScreen = larger;
  otherScreen.Ratio = 2;
  EXPECT_TRUE(shown.Take(form, otherScreen, boxes).Whole);
  EXPECT_FALSE(shown.Take(form, otherScreen, boxes).Whole);
}

}  // namespace
