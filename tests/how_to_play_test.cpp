#include "game/how_to_play.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>
#include <utility>
#include <optional>
#include <string>

#include "platform/key_binding.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "tests/each_language.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

struct QtReady {
  QtReady() { EnsureQtApp(); }
};

constexpr std::uint32_t Start = 100000;

// Whether something is drawn in the box.
bool BoxDrawn(const Surface& s, int x, int y, int width, int height) {
  for (int row = y; row < y + height; ++row)
    for (int col = x; col < x + width; ++col)
      if (s.PixelAt(col, row) != s.BackColor()) return true;
  return false;
}

class HowToPlayTest : public ::testing::Test {
 protected:
  HowToPlayTest() {
    // As the title menu leaves the window: white, bold.
    form.Window.SetBackColor(White);
    form.Window.Font.Bold = true;
  }
  QtReady qt;
  ScriptedPlatform sys{Start};
  Form1 form{sys};
};

TEST_F(HowToPlayTest, PageWaitsForTheChoosingKeyToBeLetGoAndThenForAPressAndRelease) {
  FillBox(form.Window, 0, 0, 474, 555, Black);  // the previous screen's drawing
  sys.Keys().Press(VK_SPACE);                   // still held from the menu
  sys.ReleaseAt(Start + 200, VK_SPACE);
  sys.TapAt(Start + 300, VK_V);
  sys.TapAt(Start + 350, VK_LEFT);
  sys.PressAt(Start + 400, VK_RETURN);
  sys.ReleaseAt(Start + 700, VK_RETURN);
  std::optional<std::uint32_t> drawnAt;
  bool blankWhileHeld = true;
  sys.OnPump = [&] {
    const bool drawn = BoxDrawn(form.Window, 145, 40, 170, 40);
    if (drawn && !drawnAt) drawnAt = sys.Now();
    if (!drawnAt) blankWhileHeld &= !BoxDrawn(form.Window, 0, 0, 474, 555);
  };
  HowToPlay(form, form.Window);
  ASSERT_TRUE(drawnAt.has_value());
  EXPECT_TRUE(blankWhileHeld);
  EXPECT_GE(*drawnAt, Start + 200);
  EXPECT_LE(*drawnAt, Start + 205);
  EXPECT_GE(sys.Now(), Start + 700) << "held Enter keeps the page up";
  EXPECT_LE(sys.Now(), Start + 705);
  EXPECT_TRUE(BoxDrawn(form.Window, 145, 40, 170, 40)) << "the page stays drawn";
  EXPECT_EQ(sys.GetAsyncKeyState(VK_RETURN), 0);
  EXPECT_EQ(sys.GetAsyncKeyState(VK_SPACE), 0);
}

TEST_F(HowToPlayTest, AQuickTapOfSpaceBetweenTwoPollsAlsoLeaves) {
  sys.TapAt(Start + 100, VK_SPACE, 0);
  HowToPlay(form, form.Window);
  EXPECT_LE(sys.Now(), Start + 105);
}

struct PageText {
  const char* text;
  int x;
  int y;
  Rgb face;
};

// The keys on the left, their meanings at x 170, lighter and lighter down the page.
constexpr PageText Page[] = {
    {"方向キー", 46, 130, 0x0000FF},
    {"カーソル移動", 170, 130, 0x0000FF},
    {"Spaceキー", 30, 205, 0x3333FF},
    {"押しながらカーソルを動かすと", 170, 190, 0x3333FF},
    {"ブロックを動かせる", 170, 215, 0x5555FF},
    {"Vキー", 72, 300, 0x7777FF},
    {"押してる間、ブロックを", 170, 275, 0x7777FF},
    {"持ち上げる", 170, 300, 0x9999FF},
    {"Shift Chanceの回数だけ", 170, 325, 0xBBBBFF},
    {"一時停止", 170, 385, 0xEEEEFF},
    {"Enterキー", 35, 385, 0xEEEEFF},
};

// The bounding box of the pixels of exactly this colour within a part of the surface.
QRect BoundsOf(const Surface& s, const QRect& area, Rgb colour) {
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (s.PixelAt(x, y) == colour) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

class HowToPlayIn : public HowToPlayTest, public ::testing::WithParamInterface<GameLanguage> {};

// In every language each text keeps its place and colours, the keys in their column and what
// they do in theirs.
TEST_P(HowToPlayIn, EveryTextStandsInItsPlaceInItsColours) {
  const SpeakingIn speaking(GetParam().Spoken);
  ASSERT_TRUE(speaking.Loaded());
  sys.TapAt(Start + 50, VK_RETURN);
  HowToPlay(form, form.Window);
  const Surface& w = form.Window;
  EXPECT_EQ(w.Font.Size, 16);

  // The heading's white face shows only through its black outline.
  const QRect heading = BoundsOf(w, QRect(0, 0, 474, 120), 0x000000);
  EXPECT_NEAR(heading.left(), 145 + 4, 4);
  EXPECT_NEAR(heading.top(), 40 + 4, 4);
  EXPECT_GE(heading.height(), 28) << "size 26";

  // Each face colour appears once in each column, so its pixels mark where its text stands.
  const QRect keyColumn(0, 100, 170, 455);
  const QRect meaningColumn(170, 100, 304, 455);
  for (const PageText& t : Page) {
    SCOPED_TRACE(t.text);
    const QRect face = BoundsOf(w, t.x < 170 ? keyColumn : meaningColumn, t.face);
    EXPECT_NEAR(face.left(), t.x + 3, 3);
    EXPECT_NEAR(face.top(), t.y + 2, 2);
    EXPECT_NEAR(face.height(), 19, 3) << "size 16";
    EXPECT_FALSE(BoundsOf(w, face.adjusted(-3, -3, 3, 3), 0x000099).isEmpty()) << "outlined";
  }
  EXPECT_FALSE(BoxDrawn(w, 0, 420, 474, 135)) << "nothing below the last line";
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, HowToPlayIn, ::testing::ValuesIn(GameLanguages),
                         ParamName());

// Under the player's own keys the page names them, each in its line's colour, inside the keys'
// column however long the name; the explanations stay as they are.
TEST_F(HowToPlayTest, ThePlayersOwnKeysAreNamedInsideTheKeysColumn) {
  sys.TapAt(Start + 50, VK_RETURN);
  HowToPlay(form, form.Window);
  const QImage own = form.Window.Image().copy();

  ScriptedPlatform rebound{Start};
  Form1 other{rebound};
  other.Window.SetBackColor(White);
  other.Window.Font.Bold = true;
  constexpr KeyPlace W = 25, A = 38, S = 39, D = 40, J = 44, Kana = 101, Escape = 9;
  KeyBinding& keys = other.Keys;
  for (const auto& [action, place] : {std::pair{GameAction::Left, A}, {GameAction::Up, W},
                                      {GameAction::Right, D}, {GameAction::Down, S},
                                      {GameAction::Push, J}, {GameAction::Lift, Kana}})
    ASSERT_FALSE(keys.AddKey(action, place));
  for (const auto& [action, place] :
       {std::pair{GameAction::Left, KeyPlace{113}}, {GameAction::Up, 111}, {GameAction::Right, 114},
        {GameAction::Down, 116}, {GameAction::Push, 65}, {GameAction::Lift, 55},
        {GameAction::Pause, 36}, {GameAction::Pause, 104}}) {
    ASSERT_FALSE(keys.RemoveKey(action, place));
  }
  for (KeyPlace lift = 52; lift <= 58; ++lift) (void)keys.RemoveKey(GameAction::Lift, lift);
  ASSERT_EQ(keys.Keys(GameAction::Lift).front(), Kana);
  ASSERT_EQ(keys.Keys(GameAction::Pause).front(), Escape);
  // A long name the layout gives a key.
  other.KeyName = [](KeyPlace place) {
    return place == Kana ? std::string("ひらがなカタカナひらがなカタカナ") : PlaceCaption(place);
  };
  rebound.TapAt(Start + 50, VK_RETURN);
  HowToPlay(other, other.Window);
  const Surface& w = other.Window;
  const QImage& mine = w.Image();

  const QRect keyColumn(0, 100, 170, 455);
  for (const PageText& t : Page) {
    SCOPED_TRACE(t.text);
    const QRect band(t.x < 170 ? 0 : 170, t.y - 4, t.x < 170 ? 170 : 304, 28);
    bool same = true;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        same = same && own.pixel(x, y) == mine.pixel(x, y);
    if (t.x >= 170) {
      EXPECT_TRUE(same) << "the explanation stays";
      continue;
    }
    EXPECT_FALSE(same) << "the key's name changes";
    const QRect face = BoundsOf(w, keyColumn, t.face);
    ASSERT_FALSE(face.isEmpty());
    EXPECT_GE(face.left(), 1);
    EXPECT_LE(face.right(), 168) << "ends left of the explanations";
    EXPECT_NEAR(face.top(), t.y + 2, 3);
  }
  EXPECT_EQ(w.Font.Size, 16) << "the page's size again after a smaller name";
}

}  // namespace
