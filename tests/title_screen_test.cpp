/*
 * Drives TitleScreen on a scripted clock with scripted key presses and checks where the menu
 * leads, what is drawn on the way and which state is left for the game. A test first queues its
 * taps, callbacks and stop time on the platform, because the title screen then runs without giving
 * control back until a choice is made or a QuitSignal ends it. Hooks called on each pump sample
 * the form while that happens. The fixture's Run turns the return value, the mode or the signal
 * into one Outcome to compare.
 */
#include "frontend/title_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/restart.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// Setting Qt up in a constructor lets a fixture member do it before the members declared after it
// are built.
struct QtReady {
  QtReady() { EnsureQtApp(); }
};

constexpr std::uint32_t Start = 100000;
// The logo slide, the rule notice and the records load are over well before this.
constexpr std::uint32_t MenuReady = Start + 1500;

// The arrow column of the title menu; the menu's texts start right of it.
constexpr int ColumnLeft = 120;
// Right and bottom are exclusive. The column spans the menu's six rows of 25 px, starting 5 px
// above the first row's pen at 350: 345 + 6 × 25 = 495.
constexpr int ColumnRight = 150;
constexpr int ColumnTop = 345;
constexpr int ColumnBottom = 495;

// The topmost and leftmost drawn pixel of the arrow column, or nullopt while it is blank.
std::optional<std::pair<int, int>> ArrowCorner(const Surface& window) {
  // Top and left are found separately and may belong to different pixels. Rows are scanned
  // downwards, so the first drawn pixel settles the top, while the left edge needs the whole scan.
  std::optional<int> top;
  std::optional<int> left;
  for (int y = ColumnTop; y < ColumnBottom; ++y) {
    for (int x = ColumnLeft; x < ColumnRight; ++x) {
      if (window.PixelAt(x, y) == White) continue;
      if (!top) top = y;
      if (!left || x < *left) left = x;
    }
  }
  if (!top) return std::nullopt;
  // The order is left, then top: callers read first as x and second as y.
  return std::make_pair(*left, *top);
}

// The first three must keep the numeric order of GameMode, since Run casts the mode straight to an
// Outcome.
enum class Outcome { Mode0, Mode1, Mode2, BackToTitle, Quit, StillInMenu };

class TitleScreenTest : public ::testing::Test {
 protected:
  Outcome Run() {
    try {
      // The return value only tells whether to show the title again; for a started game the chosen
      // item is read from the mode in the form's state.
      if (TitleScreen(form) == TitleChoice::BackToTitle) return Outcome::BackToTitle;
      return static_cast<Outcome>(form.State.Mode);
    } catch (const QuitSignal&) {
      // Both a chosen quit and the end of the script arrive as a QuitSignal, and the clock tells
      // them apart. StopAt must therefore lie well after the last tap, or a real quit would be
      // taken for StillInMenu.
      return sys.Now() > sys.StopAt ? Outcome::StillInMenu : Outcome::Quit;
    }
  }
  // Chooses the highlighted item once the menu of a title screen started now is up.
  void ChooseWhenReady() { sys.TapAt(sys.Now() + 1500, VK_SPACE); }

  // Members are built in this order and destroyed in reverse: Qt comes first, the form needs the
  // platform, and the records need the form.
  QtReady qt;
  ScriptedPlatform sys{Start};
  Form1 form{sys};
  ScratchRecords records{form};
};

struct MenuCase {
  const char* name;
  std::uint8_t lastMode;
  std::vector<std::pair<std::uint32_t, int>> taps;  // time after MenuReady, key
  Outcome outcome;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class TitleMenuKeys : public TitleScreenTest, public ::testing::WithParamInterface<MenuCase> {};

// The arrow starts on the item of the last mode, and each accepted key moves it one item. Example:
// from item 0 five downs reach item 5, the last; the sixth is ignored, and three ups lead back to
// item 2, hence Mode2. Had the sixth wrapped round or been counted, the three ups would end
// elsewhere.
TEST_P(TitleMenuKeys, LeadToTheItemTheArrowReaches) {
  const MenuCase& c = GetParam();
  form.State.Mode = static_cast<GameMode>(c.lastMode);
  for (const auto& [at, vk] : c.taps) sys.TapAt(MenuReady + at, vk);
  // The longest script taps its last key 1800 ms after MenuReady, so 5000 leaves time for its
  // choice to take effect.
  sys.StopAt = MenuReady + 5000;
  EXPECT_EQ(Run(), c.outcome);
  if (c.outcome == Outcome::BackToTitle || c.outcome == Outcome::Quit) {
    EXPECT_EQ(form.State.Mode, static_cast<GameMode>(c.lastMode)) << "only a game writes the mode";
  }
}

// A slide takes 25 passes of about 5 ms; taps 200 ms apart each find the arrow at rest.
INSTANTIATE_TEST_SUITE_P(
    Title, TitleMenuKeys,
    ::testing::Values(
        MenuCase{"FirstStartChoosesRandomFreeMode", 0, {{0, VK_SPACE}}, Outcome::Mode0},
        MenuCase{"ArrowStartsOnTheLastPlayedMode", 2, {{0, VK_RETURN}}, Outcome::Mode2},
        MenuCase{"UpFromTheLastPlayedMode", 1, {{0, VK_OEM_3}, {200, VK_SPACE}}, Outcome::Mode0},
        MenuCase{"DownChoosesFixedFreeMode", 0, {{0, VK_NUMPAD2}, {200, VK_SPACE}}, Outcome::Mode1},
        MenuCase{"UpOnTheFirstItemDoesNothing",
                 0,
                 {{0, VK_UP}, {200, VK_DOWN}, {400, VK_NUMPAD5}, {600, VK_SPACE}},
                 Outcome::Mode2},
        MenuCase{"DownOnTheLastItemDoesNothing",
                 0,
                 {{0, VK_DOWN},
                  {200, VK_DOWN},
                  {400, VK_DOWN},
                  {600, VK_DOWN},
                  {800, VK_DOWN},
                  {1000, VK_OEM_1},
                  {1200, VK_UP},
                  {1400, VK_NUMPAD8},
                  {1600, VK_UP},
                  {1800, VK_SPACE}},
                 Outcome::Mode2},
        MenuCase{"ASecondDownDuringTheGlideIsDropped",
                 0,
                 {{0, VK_DOWN}, {40, VK_DOWN}, {300, VK_SPACE}},
                 Outcome::Mode1},
        MenuCase{"ASecondUpDuringTheGlideIsDropped",
                 2,
                 {{0, VK_UP}, {40, VK_UP}, {300, VK_SPACE}},
                 Outcome::Mode1},
        MenuCase{"HowToPlayReturnsToTheTitle",
                 1,
                 {{0, VK_DOWN}, {200, VK_DOWN}, {400, VK_SPACE}, {700, VK_SPACE}},
                 Outcome::BackToTitle},
        MenuCase{"QuitEndsTheProgram",
                 2,
                 {{0, VK_DOWN}, {200, VK_DOWN}, {400, VK_DOWN}, {600, VK_RETURN}},
                 Outcome::Quit},
        MenuCase{"TheHowToPlayPageNeedsAPressToLeave",
                 2,
                 {{0, VK_DOWN}, {200, VK_SPACE}},
                 Outcome::StillInMenu}),
    ParamName());

// A Down kept from the slide would move the arrow and give Mode1. A Space kept from it would start
// the game before MenuReady, which the check of the clock rules out.
TEST_F(TitleScreenTest, PressesDuringTheLogoSlideAreDropped) {
  sys.TapAt(Start + 100, VK_DOWN);
  sys.TapAt(Start + 200, VK_SPACE);
  sys.TapAt(MenuReady, VK_SPACE);
  EXPECT_EQ(Run(), Outcome::Mode0);
  EXPECT_GE(sys.Now(), MenuReady);
}

TEST_F(TitleScreenTest, LogoRisesFasterAndFasterThenRestsAboveWhereItStopped) {
  std::vector<int> tops;
  sys.OnPump = [&] {
    // Several pumps can see the same frame, so a position is noted only when it differs from the
    // last one.
    if (form.INTRO.Visible && (tops.empty() || tops.back() != form.INTRO.Top))
      tops.push_back(form.INTRO.Top);
  };
  ChooseWhenReady();
  ASSERT_EQ(Run(), Outcome::Mode0);
  // From the bottom of the 555-px window by 4, 7, 10, … px until below 246 (277.5 − 95 / 3).
  EXPECT_EQ(tops, (std::vector<int>{555, 551, 544, 534, 521, 505, 486, 464, 439, 411, 380, 346, 309,
                                    269}));
  EXPECT_FALSE(form.INTRO.Visible);
  EXPECT_EQ(form.INTRO.Left, 36);  // 237 − 200.5, halves to even
  EXPECT_EQ(form.INTRO.Top, 138);  // 0.3 × 555 − 0.3 × 95
}

TEST_F(TitleScreenTest, ArrowGlidesToTheNewItemFastAtFirstThenSlowly) {
  std::vector<int> tops;
  std::vector<int> lefts;
  sys.OnPump = [&] {
    const auto corner = ArrowCorner(form.Window);
    if (!corner) return;
    // Heights are noted once per change to give the path of the glide, but every left edge is
    // kept, as only its extremes count.
    if (tops.empty() || tops.back() != corner->second) tops.push_back(corner->second);
    lefts.push_back(corner->first);
  };
  sys.TapAt(MenuReady, VK_DOWN);
  // The glide's 25 passes and one full creep of 80 take about 105 × 5 = 525 ms, so 600 ms lets
  // both finish before the choice.
  sys.TapAt(MenuReady + 600, VK_SPACE);
  ASSERT_EQ(Run(), Outcome::Mode1);
  // Rounding makes neighbouring steps coincide, so 26 values of k give 20 heights. For k = 24 the
  // height is 375 − 23.04, so 352; k = 9 and k = 8 both give 372 and are noted once.
  ASSERT_FALSE(tops.empty());
  // y = 375 − k·|k| / 25 for k = 25 … 0, rounded; the glyph's top stands a fixed step below y.
  const std::vector<int> glide = {350, 352, 354, 356, 357, 359, 361, 362, 363, 365,
                                  366, 367, 368, 369, 370, 371, 372, 373, 374, 375};
  std::vector<int> expected;
  for (int y : glide) expected.push_back(y - 350 + tops.front());
  EXPECT_EQ(tops, expected);
  // Over 80 passes the arrow creeps 8 px to the right and jumps back.
  const auto [least, most] = std::minmax_element(lefts.begin(), lefts.end());
  EXPECT_EQ(*most - *least, 8);
}

TEST_F(TitleScreenTest, RecordsReturnToTheSameTitleDrawingWithoutTheLogoAgain) {
  form.State.Mode = GameMode::Scroll200;
  QImage before;
  bool logoShownAgain = false;
  sys.TapAt(MenuReady, VK_DOWN);
  sys.TapAt(MenuReady + 200, VK_DOWN);
  // Taken 10 ms before the choice, when the glide begun at 200 ms has ended and the arrow rests on
  // the records item.
  sys.CallAt(MenuReady + 390, [&] { before = form.Window.Image().copy(); });
  sys.TapAt(MenuReady + 400, VK_SPACE);
  // Leave both tables, which wait for Space.
  sys.TapAt(MenuReady + 700, VK_SPACE);
  sys.TapAt(MenuReady + 1000, VK_SPACE);
  sys.OnPump = [&] {
    if (sys.Now() > MenuReady + 400 && form.INTRO.Visible) logoShownAgain = true;
    if (form.KIROKU.Visible) {
      // A 320-px panel in the 474-px window leaves (474 − 320) / 2 = 77 px on each side. After the
      // tables the panel must be back over the field, which is checked once the run has ended.
      EXPECT_EQ(form.KIROKU.Left, 77) << "centred in the window";
    }
  };
  sys.StopAt = MenuReady + 1800;
  EXPECT_EQ(Run(), Outcome::StillInMenu);
  EXPECT_FALSE(logoShownAgain);
  EXPECT_EQ(form.KIROKU.Left, form.FIELD.Left);
  // Everything but the arrow column is as it was, and the arrow is still on "記録を見る".
  QImage after = form.Window.Image().copy();
  // The arrow creeps with time, so its column is whitened in both pictures before they are
  // compared.
  for (QImage* image : {&before, &after}) {
    for (int y = ColumnTop; y < ColumnBottom; ++y)
      for (int x = ColumnLeft; x < ColumnRight; ++x) image->setPixel(x, y, 0xFFFFFFFF);
  }
  EXPECT_TRUE(before == after);
  const auto corner = ArrowCorner(form.Window);
  ASSERT_TRUE(corner.has_value());
  // The records item is the fifth, so its row starts at 350 + 4 × 25 = 450 and ends before 475.
  EXPECT_GE(corner->second, 450);
  EXPECT_LT(corner->second, 475);
  // The logo is part of the window's picture.
  int logoMismatches = 0;
  for (int y = 0; y < form.INTRO.Height(); ++y)
    for (int x = 0; x < form.INTRO.Width(); ++x)
      logoMismatches +=
          form.Window.PixelAt(36 + x, 138 + y) != (form.INTRO.Image.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(logoMismatches, 0);
}

TEST_F(TitleScreenTest, AnotherRunningCopyEndsAtOnceShowingNothing) {
  sys.anotherCopyRunning = true;
  // Called directly because Run would catch the signal. No pump may have happened, so the program
  // has to end before its first wait.
  EXPECT_THROW(TitleScreen(form), QuitSignal);
  EXPECT_EQ(sys.windowShows, 0);
  EXPECT_EQ(sys.pumps, 0u);
}

// An inch has 1440 twips, so 15 per pixel means 96 dpi and 12 means 120 dpi. The message count is
// the total over three title screens, not per screen.
struct DisplayCase {
  double twipsPerPixel;
  std::size_t messages;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.twipsPerPixel << " twips per pixel";
}

class DisplayCheck : public TitleScreenTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayCheck, RunsOnlyAtTheFirstOfSeveralTitleScreens) {
  sys.twipsPerPixel = GetParam().twipsPerPixel;
  for (int i = 0; i < 3; ++i) {
    // Restart comes only between title screens, so the flag that the window was centred has to
    // outlive it for the single centring expected below.
    if (i > 0) Restart(form);
    ChooseWhenReady();
    ASSERT_EQ(Run(), Outcome::Mode0);
  }
  ASSERT_EQ(sys.messages.size(), GetParam().messages);
  if (!sys.messages.empty()) {
    EXPECT_EQ(sys.messages[0],
              "画面のプロパティの設定の詳細で、ディスプレイのフォントサイズを\r"
              "「小さいフォント」にして起動すると、本ゲームは適切に表示されます。");
  }
  EXPECT_EQ(sys.windowCentrings, 1);
  EXPECT_EQ(sys.windowShows, 3);
  EXPECT_TRUE(form.WindowCentred);
}

INSTANTIATE_TEST_SUITE_P(Title, DisplayCheck,
                         ::testing::Values(DisplayCase{15.0, 0}, DisplayCase{12.0, 1}));

class RuleNotice : public TitleScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RuleNotice, IsPrintedForHalfASecondOnlyWhileARuleIsOn) {
  const bool ruleOn = GetParam();
  form.State.Rules.UnlimitShift = ruleOn;
  form.State.Rules.NonGameOver = ruleOn;
  std::optional<std::uint32_t> menuShown;
  sys.OnPump = [&] {
    // The first pump that finds the arrow column drawn marks the menu's arrival. The notice is
    // printed in rows above the column and cannot trigger this.
    if (!menuShown && ArrowCorner(form.Window)) menuShown = sys.Now();
  };
  int noticePixels = 0;
  // Counted one tick before the choice, when the notice's wait is over, so its text must still be
  // on the window then.
  sys.CallAt(MenuReady - 1, [&] {
    for (int y = 278; y < 300; ++y)
      for (int x = 47; x < 474; ++x) noticePixels += form.Window.PixelAt(x, y) != White;
  });
  sys.TapAt(MenuReady, VK_SPACE);
  ASSERT_EQ(Run(), Outcome::Mode0);
  ASSERT_TRUE(menuShown.has_value());
  if (ruleOn) {
    EXPECT_GT(noticePixels, 100);
    EXPECT_GT(*menuShown - Start, 900u);  // the slide's 14 frames, then the notice's 500 ms
  } else {
    EXPECT_EQ(noticePixels, 0);
    // Without a rule the notice's 500 ms wait must be skipped altogether, not merely pass without
    // a print.
    EXPECT_LT(*menuShown - Start, 500u);
  }
  EXPECT_EQ(form.MOJI[6].Visible, ruleOn);
}

INSTANTIATE_TEST_SUITE_P(Title, RuleNotice, ::testing::Bool());

TEST_F(TitleScreenTest, TitleShowsNoControlsAndTheGameScreenShowsThemForItsMode) {
  // Leftovers of an earlier game and its screens are set on purpose, so that the checks prove the
  // title clears them rather than finding them clear already.
  form.FIELD.Visible = true;
  form.KIROKU.Visible = true;
  form.OVERWORK.Visible = true;
  form.State.NoticeShown = true;
  form.State.PauseLock = true;
  form.State.PopScoreText[3].Active = true;
  bool controlsOnTitle = false;
  // This runs on every pump until TitleScreen returns, so the game's controls may become visible
  // only after the last pump.
  sys.OnPump = [&] {
    for (const Label& l : form.MOJI) controlsOnTitle |= l.Visible;
    for (const Label* l : {&form.SCORELABEL, &form.Label1, &form.Label2[0], &form.Label2[1],
                           &form.Label3, &form.ShiftChance, &form.ScrollLabel})
      controlsOnTitle |= l->Visible;
    controlsOnTitle |= form.FIELD.Visible || form.KIROKU.Visible || form.OVERWORK.Visible;
  };
  sys.TapAt(MenuReady, VK_DOWN);
  sys.TapAt(MenuReady + 200, VK_DOWN);
  sys.TapAt(MenuReady + 400, VK_SPACE);
  // The focus is lost while the menu is up; the title has to use up that event, or the game would
  // find it afterwards.
  sys.FocusLossAt(MenuReady + 100);
  ASSERT_EQ(Run(), Outcome::Mode2);
  EXPECT_FALSE(controlsOnTitle);

  EXPECT_EQ(form.Window.PixelAt(200, 300), PlayBackColour);
  EXPECT_TRUE(form.FIELD.Visible);
  EXPECT_EQ(form.FIELD.PixelAt(160, 300), White);
  EXPECT_EQ(form.MOJI[7].Caption, "200スクロールモード");
  EXPECT_TRUE(form.MOJI[7].Visible);
  EXPECT_FALSE(form.MOJI[6].Visible);
  EXPECT_TRUE(form.Label2CopyExists);
  EXPECT_TRUE(form.Label2[1].Visible);
  // The second count label is the shadow of the first and must follow its place, 3 px right and 2
  // px down.
  EXPECT_EQ(form.Label2[1].Left, form.Label2[0].Left + 3);
  EXPECT_EQ(form.Label2[1].Top, form.Label2[0].Top + 2);
  EXPECT_EQ(form.Label3.Caption, "Presented by tolvane");
  EXPECT_FALSE(form.KIROKU.Visible);
  EXPECT_FALSE(form.RecordErase.Visible);
  EXPECT_FALSE(form.State.NoticeShown);
  EXPECT_FALSE(form.State.PauseLock);
  EXPECT_FALSE(form.State.PopScoreText[3].Active);
  EXPECT_FALSE(sys.TakeFocusLoss()) << "a focus loss on the title must not pause the game";
}

}  // namespace
