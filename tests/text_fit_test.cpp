// Every fixed text of the game ends inside the box its screen gives it, in the game's font, at
// every view scale and in every language: checked on the drawn pictures by where their ink lies.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "presentation/form.h"
#include "presentation/surface.h"
#include "presentation/text_and_waits.h"
#include "shell/label_painting.h"
#include "tests/each_language.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr int Margin = 40;  // room around the surface for ink that would run off it
constexpr int Scales[] = {1, 2, 3};

// A pixel is ink when it stands clearly apart from the white ground; the faint fringe of an
// antialiased edge is not.
constexpr int InkThreshold = 48;

// Kana and kanji rise a little above the top of the line that the pen names, into the gap that
// every screen leaves above its texts; the boxes below are where the texts end and which rows
// they keep to, so that much is allowed above each.
constexpr int RiseAbovePen = 3;

bool Holds(const QRect& box, const QRect& ink) {
  return box.adjusted(0, -RiseAbovePen, 0, 0).contains(ink);
}

bool IsInk(QRgb pixel) {
  return 255 - qRed(pixel) > InkThreshold || 255 - qGreen(pixel) > InkThreshold ||
         255 - qBlue(pixel) > InkThreshold;
}

QRect InkBounds(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (IsInk(line[x])) ink |= QRect(x, y, 1, 1);
    }
  }
  // A picture of a part of a larger one keeps where that part lies in its offset.
  return ink.isNull() ? ink : ink.translated(image.offset());
}

// The ink in game pixels, measured on the picture drawn at the given scale: a box of whole game
// pixels that holds every drawn pixel.
QRect InGamePixels(QRect ink, int scale) {
  if (ink.isNull()) return ink;
  const int left = ink.left() / scale;
  const int top = ink.top() / scale;
  const int right = ink.right() / scale;
  const int bottom = ink.bottom() / scale;
  return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-Margin, -Margin);
}

std::string Describe(const QRect& r) {
  return "x " + std::to_string(r.left()) + ".." + std::to_string(r.right()) + ", y " +
         std::to_string(r.top()) + ".." + std::to_string(r.bottom());
}

struct PrintCase {
  const char* name;
  const char* text;
  SurfaceFont font;
  bool outlined;  // PrintOutlined; else a plain PrintAt
  double x, y;    // the pen where the screen prints the text
  QRect box;      // where its ink must stay, in the surface's pixels
};

void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr SurfaceFont Plain(double size) {
  return {size, false, false};
}
constexpr SurfaceFont Bold(double size) {
  return {size, true, false};
}
constexpr SurfaceFont BoldItalic(double size) {
  return {size, true, true};
}

// Inside the notice box: within its one-pixel black frame.
constexpr QRect InsideNotice(int width) {
  return QRect(1, 1, width - 2, 33);
}
// A row of a record table: the columns start at the pens of the next column's texts.
QRect Column(int left, int right, int y) {
  return QRect(left, y, right - left, 35);
}
constexpr int FieldWidth = 320;
constexpr int VisibleHeight = ClientHeight;

const PrintCase PrintCases[] = {
    // The notice box, 169 or 143 × 35, the text at its top-left + 2.
    {"DontMove", "Don't MOVE", Plain(24), false, 2, 2, InsideNotice(169)},
    {"CantShift", "Can't SHIFT", Plain(24), false, 2, 2, InsideNotice(169)},
    {"NoShift", "NO SHIFT", Plain(24), false, 2, 2, InsideNotice(143)},
    // The game's intro on the field, bold in the first game; each above the next text.
    {"IntroRandom", "フリーモード（ランダム）", Bold(20), true, 30, 50, {0, 50, FieldWidth, 50}},
    {"IntroFixed", "フリーモード（固定）", Bold(20), true, 50, 50, {0, 50, FieldWidth, 50}},
    {"IntroScroll", "200スクロールモード", Bold(20), true, 40, 50, {0, 50, FieldWidth, 50}},
    {"Ready", "READY?", BoldItalic(50), true, 40, 100, {0, 100, FieldWidth, 100}},
    {"Go", "GO!!", BoldItalic(80), true, 40, 200, {0, 200, FieldWidth, 355}},
    {"Countdown", "あと9Scroll", Plain(20), true, 30, 130, {0, 130, FieldWidth, 40}},
    {"CountdownLast", "あと1Scroll", Plain(20), true, 30, 130, {0, 130, FieldWidth, 40}},
    // A pop of ten in the last column floats furthest right.
    {"PopCount", "10poped!", Plain(25), false, 170, 134, {0, 0, FieldWidth, VisibleHeight}},
    // End screens.
    {"EnterPrompt",
     "Enterキーを押してください。",
     Plain(18),
     true,
     30,
     350,
     {0, 350, FieldWidth, 40}},
    {"ScrollEnd", "SCROLL END", Plain(40), true, 5, 150, {0, 150, FieldWidth, 100}},
    // Pause menu: the title above the panel, the items inside it, one row each.
    {"Pause", "PAUSE", Plain(40), true, 80, 140, {0, 140, FieldWidth, 120}},
    {"Resume", "PAUSEを解除", Plain(18), true, 100, 280, {100, 280, 165, 30}},
    {"PauseHelp", "動かし方", Plain(18), true, 100, 310, {100, 310, 165, 30}},
    {"PauseRecords", "記録を表示", Plain(18), true, 100, 340, {100, 340, 165, 30}},
    {"PauseQuit", "やめる", Plain(18), true, 100, 370, {100, 370, 165, 30}},
    // Title screen: the items right of the arrow column, one row each, inside the window; the
    // arrow, at the far end of its drift, inside the column that is cleared for it.
    {"TitleRandom", "フリーモード（ランダム）", Bold(15), false, 150, 350, {150, 350, 324, 25}},
    {"TitleFixed", "フリーモード（固定）", Bold(15), false, 150, 375, {150, 375, 324, 25}},
    {"TitleScroll", "200スクロールモード", Bold(15), false, 150, 400, {150, 400, 324, 25}},
    {"TitleHelp", "動かし方", Bold(15), false, 150, 425, {150, 425, 324, 25}},
    {"TitleRecords", "記録を見る", Bold(15), false, 150, 450, {150, 450, 324, 25}},
    {"TitleQuit", "おしまい", Bold(15), false, 150, 475, {150, 475, 324, 25}},
    {"TitleArrow", "⇒", Bold(15), true, 128, 350, {120, 345, 30, 150}},
    // The rule notice, in whatever size the last screen left on the window.
    {"RuleNoticeFirst",
     "ルールを変更している為､得点は入りません。",
     Bold(14.25),
     false,
     47.4,
     277.5,
     {0, 0, ClientWidth, VisibleHeight}},
    {"RuleNoticeAfterMenu",
     "ルールを変更している為､得点は入りません。",
     Bold(15),
     false,
     47.4,
     277.5,
     {0, 0, ClientWidth, VisibleHeight}},
    {"RuleNoticeAfterHelp",
     "ルールを変更している為､得点は入りません。",
     Bold(16),
     false,
     47.4,
     277.5,
     {0, 0, ClientWidth, VisibleHeight}},
    // How to play: the keys left of the explanations' column, the explanations in the window.
    {"HelpHeading", "操作の説明", Bold(26), true, 145, 40, {0, 40, ClientWidth, 80}},
    {"HelpArrows", "方向キー", Bold(16), true, 46, 130, {0, 130, 170, 30}},
    {"HelpSpace", "Spaceキー", Bold(16), true, 30, 205, {0, 205, 170, 30}},
    {"HelpV", "Vキー", Bold(16), true, 72, 300, {0, 300, 170, 30}},
    {"HelpEnter", "Enterキー", Bold(16), true, 35, 385, {0, 385, 170, 30}},
    {"HelpMove", "カーソル移動", Bold(16), true, 170, 130, {170, 130, 304, 30}},
    {"HelpPushing", "押しながらカーソルを動かすと", Bold(16), true, 170, 190, {170, 190, 304, 25}},
    {"HelpPushes", "ブロックを動かせる", Bold(16), true, 170, 215, {170, 215, 304, 30}},
    {"HelpHolding", "押してる間、ブロックを", Bold(16), true, 170, 275, {170, 275, 304, 25}},
    {"HelpLifted", "持ち上げる", Bold(16), true, 170, 300, {170, 300, 304, 25}},
    {"HelpChances", "Shift Chanceの回数だけ", Bold(16), true, 170, 325, {170, 325, 304, 30}},
    {"HelpPause", "一時停止", Bold(16), true, 170, 385, {170, 385, 304, 30}},
    // Record tables on their 320-px panel: the headers between the next columns' pens.
    {"FreeTitle", "フリーモードの記録", Plain(25), true, 25, 20, {0, 20, FieldWidth, 43}},
    {"ScrollTitle", "200スクロールモードの記録", Plain(19), true, 10, 20, {0, 20, FieldWidth, 43}},
    {"HeadScore", "score", Plain(15), true, 57, 75, {50, 63, 110, 37}},
    {"HeadScroll", "scroll", Plain(15), true, 168, 75, {160, 63, 60, 37}},
    {"HeadHigh", "high", Plain(15), true, 225, 63, {220, 63, 58, 37}},
    {"HeadPoped", "poped", Plain(15), true, 220, 75, {220, 63, 58, 37}},
    {"HeadType", "type", Plain(15), true, 280, 75, {278, 63, 42, 37}},
    {"First", "1st", Plain(18), true, 10, 100, Column(0, 50, 100)},
    {"Second", "2nd", Plain(18), true, 10, 135, Column(0, 50, 135)},
    {"Third", "3rd", Plain(18), true, 10, 170, Column(0, 50, 170)},
    {"Fourth", " 4th", Plain(18), true, 2, 205, Column(0, 50, 205)},
    {"Eighth", " 8th", Plain(18), true, 2, 345, Column(0, 50, 345)},
    {"TenthFree", "10th", Plain(18), true, -1, 415, Column(0, 50, 415)},
    {"TenthScroll", "10th", Plain(18), true, 1, 415, Column(0, 50, 415)},
    {"DefaultBest", " 10000", Plain(18), true, 50, 100, Column(50, 160, 100)},
    {"DefaultScrolls", " 0", Plain(18), true, 160, 100, Column(160, 225, 100)},
    {"DefaultHigh", " 0", Plain(18), true, 225, 100, Column(225, 278, 100)},
    {"TypeRandom", "ランダム", Bold(7), false, 278, 108, Column(278, FieldWidth, 100)},
    {"TypeFixed", "固定", Bold(10), false, 278, 108, Column(278, FieldWidth, 100)},
    // The records panel's reset button, 149 × 28 with a one-pixel frame: its caption, centred
    // there, fits when it fits from the frame's inner edge.
    {"ResetButton", "記録を初期化する", Bold(12), false, 166, 515, {166, 515, 147, 26}},
    {"SpacePrompt",
     "Spaceキーを押して下さい。",
     Plain(16),
     true,
     50,
     480,
     {0, 480, FieldWidth, 40}},
};

// A case in one of the game's languages, named after both.
template <typename Case>
using InLanguage = std::tuple<Case, GameLanguage>;

struct CaseAndLanguageName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  }
};

class FixedPrints : public ::testing::TestWithParam<InLanguage<PrintCase>> {};

TEST_P(FixedPrints, EndInsideTheirBoxAtEveryViewScale) {
  EnsureQtApp();
  const auto& [c, language] = GetParam();
  const SpeakingIn speaking(language.Spoken);
  ASSERT_TRUE(speaking.Loaded());
  for (int scale : Scales) {
    Surface s(ClientWidth + 2 * Margin, VisibleHeight + 2 * Margin, White);
    s.SetViewScale(scale);
    s.Font = c.font;
    s.ForeColor = Black;
    const double x = c.x + Margin;
    const double y = c.y + Margin;
    if (c.outlined) {
      PrintOutlined(s, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), c.text, Black,
                    Black);
    } else {
      s.CurrentX = x;
      s.CurrentY = y;
      PrintAt(s, c.text);
    }
    const QRect ink = InGamePixels(InkBounds(s.ViewImage()), scale);
    ASSERT_FALSE(ink.isNull()) << "scale " << scale;
    EXPECT_TRUE(Holds(c.box, ink)) << "at scale " << scale << " the ink spans " << Describe(ink)
                                   << ", the box " << Describe(c.box);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FixedPrints,
                         ::testing::Combine(::testing::ValuesIn(PrintCases),
                                            ::testing::ValuesIn(GameLanguages)),
                         CaseAndLanguageName());

// The side panel's labels as the game lays them out, each with the caption it can show.
struct LabelCase {
  const char* name;
  std::function<Label&(Form1&)> label;
  const char* caption;
  QRect box;  // empty: the label's own box
};

void PrintTo(const LabelCase& c, std::ostream* os) {
  *os << c.name;
}

// The mode name and the credit size themselves; they must stay on the window, each above the
// next label.
const QRect ModeNameRoom(335, 490, ClientWidth - 335, 50);
const QRect CreditRoom(332, 530, ClientWidth - 332, VisibleHeight - 530);

const LabelCase LabelCases[] = {
    {"Score", [](Form1& f) -> Label& { return f.MOJI[0]; }, "SCORE", {}},
    {"Cursor", [](Form1& f) -> Label& { return f.MOJI[1]; }, "Cursor", {}},
    {"Blocks", [](Form1& f) -> Label& { return f.MOJI[2]; }, "blocks", {}},
    {"Block", [](Form1& f) -> Label& { return f.MOJI[2]; }, "block", {}},
    {"BlockScore", [](Form1& f) -> Label& { return f.MOJI[3]; }, "This Block's Score", {}},
    {"ShiftChanceHead", [](Form1& f) -> Label& { return f.MOJI[4]; }, "Shift Chance", {}},
    {"ScrollHead", [](Form1& f) -> Label& { return f.MOJI[5]; }, "Scroll", {}},
    // The rows left at the start of a 200-row game, the most there are.
    {"RowsLeft", [](Form1& f) -> Label& { return f.ScrollLabel; }, "残り200", {}},
    {"NoScore", [](Form1& f) -> Label& { return f.MOJI[6]; }, "得点は入りません", {}},
    {"Unlimited", [](Form1& f) -> Label& { return f.ShiftChance; }, "unlimited", {}},
    {"ModeRandom", [](Form1& f) -> Label& { return f.MOJI[7]; }, "フリーモード（ランダム）",
     ModeNameRoom},
    {"ModeFixed", [](Form1& f) -> Label& { return f.MOJI[7]; }, "フリーモード（固定）",
     ModeNameRoom},
    {"ModeScroll", [](Form1& f) -> Label& { return f.MOJI[7]; }, "200スクロールモード",
     ModeNameRoom},
    {"Credit", [](Form1& f) -> Label& { return f.Label3; }, "Presented by tolvane", CreditRoom},
};

class FixedLabels : public ::testing::TestWithParam<InLanguage<LabelCase>> {};

TEST_P(FixedLabels, EndInsideTheirBoxAtEveryViewScale) {
  EnsureQtApp();
  const auto& [c, language] = GetParam();
  const SpeakingIn speaking(language.Spoken);
  ASSERT_TRUE(speaking.Loaded());
  ScriptedPlatform sys{0};
  Form1 form{sys};
  LayoutControls(form);
  Label label = c.label(form);
  label.Caption = c.caption;
  label.BoundCaption = nullptr;
  label.ForeColor = Black;
  label.Opaque = false;
  label.Visible = true;
  const QRect box = c.box.isNull() ? LabelRect(label) : c.box;
  for (int scale : Scales) {
    Label shifted = label;
    shifted.Left += Margin;
    shifted.Top += Margin;
    QImage picture(QSize(ClientWidth + 2 * Margin, VisibleHeight + 2 * Margin) * scale,
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    PaintLabel(p, shifted, scale);
    p.end();
    const QRect ink = InGamePixels(InkBounds(picture), scale);
    ASSERT_FALSE(ink.isNull()) << "scale " << scale;
    EXPECT_TRUE(Holds(box, ink)) << "at scale " << scale << " the ink spans " << Describe(ink)
                                 << ", the box " << Describe(box);
  }
}

INSTANTIATE_TEST_SUITE_P(SidePanel, FixedLabels,
                         ::testing::Combine(::testing::ValuesIn(LabelCases),
                                            ::testing::ValuesIn(GameLanguages)),
                         CaseAndLanguageName());

// The picture of the window with room around it, in game pixels.
const QRect WholePicture(0, 0, ClientWidth + 2 * Margin, VisibleHeight + 2 * Margin);

// One label painted alone at the scale in black on white, with room around it: the part `area`
// (in game pixels of the whole picture) of the picture, which keeps where it lies as its offset.
QImage PaintedAlone(Label label, int scale, const QRect& area = WholePicture) {
  label.BoundCaption = nullptr;
  label.Opaque = false;
  label.Visible = true;
  label.ForeColor = Black;
  label.Left += Margin;
  label.Top += Margin;
  QImage picture(area.size() * scale, QImage::Format_RGB32);
  picture.setOffset(area.topLeft() * scale);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.translate(-picture.offset());
  PaintLabel(p, label, scale);
  p.end();
  return picture;
}

// Where a label stands in the whole picture, with room around it for ink that runs off its box.
QRect AroundLabel(const Label& label) {
  return QRect(label.Left + Margin, label.Top + Margin, label.Width, label.Height)
      .adjusted(-Margin, -Margin, Margin, Margin)
      .intersected(WholePicture);
}

// The number of pixels that are ink in both pictures.
int SharedInk(const QImage& a, const QImage& b) {
  int shared = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) shared += IsInk(a.pixel(x, y)) && IsInk(b.pixel(x, y));
  return shared;
}

// The count of the lump under the cursor and its black copy end where a one-digit count ends,
// whatever the count (a lump holds at most the field's 128 cells): the count never reaches the
// word "blocks" beside it, and its copy, 3 px further right, touches the word's first letter no
// more than a one-digit count's copy does (the window paints the word in front of both).
TEST(BlockCount, GrowsToTheLeftAndNeverCoversTheWord) {
  EnsureQtApp();
  ScriptedPlatform sys{0};
  Form1 form{sys};
  LayoutControls(form);
  form.CreateLabel2Copy();
  constexpr int LargestCount = 128;
  // The counts and the word are painted on the part of the picture around the three of them,
  // where every pixel that these checks look at lies.
  const QRect area = AroundLabel(form.MOJI[MojiBlocks]) |
                     AroundLabel(form.Label2[BlockCountLabel]) |
                     AroundLabel(form.Label2[BlockCountShadow]);
  for (int scale : Scales) {
    const QImage word = PaintedAlone(form.MOJI[MojiBlocks], scale, area);
    for (const Label* count : {&form.Label2[BlockCountLabel], &form.Label2[BlockCountShadow]}) {
      // Where the ink of each one-digit count ends: a count ends where its last digit alone does.
      int ends[10];
      int touching = 0;  // the most ink a one-digit count shares with the word
      for (int digit = 0; digit < 10; ++digit) {
        Label one = *count;
        one.Caption = std::to_string(digit);
        const QImage picture = PaintedAlone(one, scale, area);
        ends[digit] = InGamePixels(InkBounds(picture), scale).right();
        touching = std::max(touching, SharedInk(picture, word));
      }
      if (count == &form.Label2[BlockCountLabel]) {
        EXPECT_EQ(touching, 0) << "scale " << scale;
      }
      for (int n = 0; n <= LargestCount; ++n) {
        Label shown = *count;
        shown.Caption = std::to_string(n);
        const QImage picture = PaintedAlone(shown, scale, area);
        const QRect ink = InGamePixels(InkBounds(picture), scale);
        EXPECT_EQ(ink.right(), ends[n % 10]) << n << " at scale " << scale;
        EXPECT_LE(SharedInk(picture, word), touching)
            << n << " at scale " << scale << " spans " << Describe(ink);
      }
    }
  }
}

// The window paints its labels from prints it keeps: over any backdrop, at every scale, and
// wherever the painter stands, they must come out as the toolkit paints the labels itself.
TEST(LabelPrints, PaintEveryLabelAsTheToolkitPaintsIt) {
  EnsureQtApp();
  ScriptedPlatform sys{0};
  Form1 form{sys};
  LayoutControls(form);
  form.CreateLabel2Copy();
  std::vector<Label> labels;
  for (const Control& control : form.Controls) {
    if (const auto* const* label = std::get_if<Label*>(&control)) labels.push_back(**label);
  }
  ASSERT_GT(labels.size(), 10u);
  // The window's painters stand where the picture is centred; one that scales (a desktop's
  // fractional scale) prints the captions anew.
  const QTransform moves[] = {QTransform::fromTranslate(7, -5), QTransform::fromScale(0.8, 0.8)};
  for (const auto& [scale, move] :
       {std::pair{1.0, moves[0]}, std::pair{2.0, moves[0]}, std::pair{3.0, moves[0]},
        std::pair{1.5, moves[0]}, std::pair{1.25, moves[1]}}) {
    // A backdrop of many colours, so that every blend of ink and ground shows.
    QImage backdrop(QSize(ClientWidth, VisibleHeight) * scale, QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y)
      for (int x = 0; x < backdrop.width(); ++x)
        backdrop.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    QImage direct = backdrop;
    // Painted twice from the same prints: the second time from what the first kept.
    std::array<QImage, 2> kept{backdrop, backdrop};
    LabelPrints prints;
    for (const char* caption : {"", "7", "128", "残り37"}) {
      for (Label label : labels) {
        if (*caption != '\0') label.Caption = caption;
        label.BoundCaption = nullptr;
        label.Visible = true;
        const QRect box = LabelRect(label);
        for (QImage* image : {&direct, &kept[0], &kept[1]}) {
          QPainter p(image);
          p.setTransform(move);
          if (image == &direct) {
            PaintLabel(p, label, scale, box);
          } else {
            prints.Paint(p, label, scale, box);
          }
        }
      }
      for (const QImage& image : kept)
        EXPECT_EQ(Mismatches(direct, image), 0) << "scale " << scale << ", captions " << caption;
    }
  }
}

}  // namespace
