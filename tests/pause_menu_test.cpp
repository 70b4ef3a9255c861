/*
 * Runs the pause menu against a scripted platform and checks how it ends, what it draws and what
 * state it leaves behind. PauseMenu does not return until the menu closes or the script stops it,
 * so key taps, releases and callbacks are all scheduled beforehand, at times counted from Start;
 * callbacks look at the form while the menu is open. Further tests check that a loss of keyboard
 * focus is reported once and is not left over after the menu.
 */
#include "game/pause_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "presentation/form.h"
#include "shell/game_window.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// The focus test needs a real window, so this file runs under a widget application.
struct WidgetAppReady {
  WidgetAppReady() {
    // Qt allows one application object at a time, so one that exists already is kept.
    if (QCoreApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static, because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "pause_menu_test";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(argc, argv);
  }
};

constexpr std::uint32_t Start = 100000;
constexpr Rgb PanelFrame = 0x7799FF;
constexpr Rgb Panel = 0x001155;
constexpr Rgb CornerSquare = 0xAACCFF;

// Open reports StillOpen when a QuitSignal breaks off the run before the menu has closed by
// itself.
enum class Ending { Resumed, Quit, StillOpen };

class PauseMenuTest : public ::testing::Test {
 protected:
  PauseMenuTest() {
    form.FIELD.SetBackColor(White);
    form.FIELD.Visible = true;
    form.FIELD.Font.Bold = false;  // as every pass of the game leaves it
  }
  // Opens the menu as the game does, with Enter still held, and runs it until it closes.
  Ending Open(std::uint32_t enterReleasedAt = Start + 50) {
    sys.Keys().Press(VK_RETURN);
    sys.ReleaseAt(enterReleasedAt, VK_RETURN);
    // Some scripts never close the menu. Unless a test has set its own limit, the run is cut off 5
    // s after Start.
    if (sys.StopAt == UINT32_MAX) sys.StopAt = Start + 5000;
    try {
      PauseMenu(form);
    } catch (const QuitSignal&) {
      return Ending::StillOpen;
    }
    return form.State.QuitRequested ? Ending::Quit : Ending::Resumed;
  }

  WidgetAppReady qt;
  ScriptedPlatform sys{Start};
  Form1 form{sys};
};

// A key script and how it must end. The taps have to be in time order, since the test takes the
// last one as the choosing press.
struct MenuCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, int>> taps;  // time after Start, key
  Ending ending;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class PauseMenuKeys : public PauseMenuTest, public ::testing::WithParamInterface<MenuCase> {};

// The items run from resume at the top through how to play and records to quit. In
// AFourthDownDoesNothing three downs reach quit, the fourth is ignored and three ups lead back to
// resume. A press dropped in mid-glide shows in the ending too: had the second down counted, one
// up would stop at how to play, and Space would not resume.
TEST_P(PauseMenuKeys, LeadToTheItemTheArrowReaches) {
  const MenuCase& c = GetParam();
  for (const auto& [at, vk] : c.taps) sys.TapAt(Start + at, vk);
  EXPECT_EQ(Open(), c.ending);
  if (c.ending != Ending::StillOpen) {
    // The choosing press was the last tap; the menu settles for more than 180 ms after it.
    EXPECT_GT(sys.Now(), Start + c.taps.back().first + 180);
    EXPECT_LT(sys.Now(), Start + c.taps.back().first + 200);
    EXPECT_FALSE(form.State.PauseLock);
  }
}

// A glide takes 30 passes of about 5 ms; taps 250 ms apart each find the arrow at rest.
INSTANTIATE_TEST_SUITE_P(
    Pause, PauseMenuKeys,
    ::testing::Values(
        MenuCase{"SpaceResumes", {{200, VK_SPACE}}, Ending::Resumed},
        MenuCase{"DownThreeTimesReachesQuit",
                 {{200, VK_DOWN}, {450, VK_NUMPAD2}, {700, VK_OEM_1}, {950, VK_SPACE}},
                 Ending::Quit},
        MenuCase{
            "UpOnTheFirstItemDoesNothing",
            {{200, VK_UP}, {450, VK_DOWN}, {700, VK_DOWN}, {950, VK_NUMPAD5}, {1200, VK_RETURN}},
            Ending::Quit},
        MenuCase{"AFourthDownDoesNothing",
                 {{200, VK_DOWN},
                  {450, VK_DOWN},
                  {700, VK_DOWN},
                  {950, VK_DOWN},
                  {1200, VK_UP},
                  {1450, VK_NUMPAD8},
                  {1700, VK_OEM_3},
                  {1950, VK_SPACE}},
                 Ending::Resumed},
        MenuCase{"ASecondDownDuringTheGlideIsDropped",
                 {{200, VK_DOWN}, {240, VK_DOWN}, {500, VK_UP}, {750, VK_SPACE}},
                 Ending::Resumed},
        MenuCase{"ASecondUpDuringTheGlideIsDropped",
                 {{200, VK_DOWN},
                  {450, VK_DOWN},
                  {700, VK_DOWN},
                  {950, VK_UP},
                  {990, VK_UP},
                  {1250, VK_DOWN},
                  {1500, VK_SPACE}},
                 Ending::Quit},
        MenuCase{"RecordsComeBackToTheMenuOnTheSameItem",
                 {{200, VK_DOWN},
                  {450, VK_DOWN},
                  {700, VK_SPACE},
                  {1000, VK_SPACE},
                  {1300, VK_UP},
                  {1550, VK_UP},
                  {1800, VK_SPACE}},
                 Ending::Resumed},
        MenuCase{
            "HowToPlayComesBackToTheMenu",
            {{200, VK_DOWN}, {450, VK_SPACE}, {800, VK_SPACE}, {1100, VK_UP}, {1350, VK_SPACE}},
            Ending::Resumed},
        MenuCase{"OtherKeysDoNothing", {{200, VK_LEFT}, {450, VK_RIGHT}}, Ending::StillOpen}),
    ParamName());

// The field as the player sees it: FIELD rows shifted by its top edge, clipped to the window.
QImage VisibleField(const Surface& field) {
  // Top is zero or negative here. With Top = −20 the copy begins at FIELD row 20, so window row
  // 392 shows FIELD row 412.
  return field.Image().copy(0, -field.Top, field.ScaleWidth(), ClientHeight);
}

// What the window shows of the open menu when the field has crept up by -top pixels.
QImage MenuSeenWithFieldTop(int top) {
  WidgetAppReady qt;
  ScriptedPlatform sys{Start};
  Form1 form(sys);
  form.FIELD.SetBackColor(White);
  form.FIELD.Top = top;
  QImage seen;
  // Taken while the menu is still open; the Space tap 10 ms later closes it and lets PauseMenu
  // return.
  sys.CallAt(Start + 290, [&] { seen = VisibleField(form.FIELD); });
  sys.Keys().Press(VK_RETURN);
  sys.ReleaseAt(Start + 50, VK_RETURN);
  sys.TapAt(Start + 300, VK_SPACE);
  PauseMenu(form);
  return seen;
}

TEST(PauseMenuLayout, StandsAtTheSameWindowPlaceHoweverFarTheFieldHasCrept) {
  const QImage level = MenuSeenWithFieldTop(0);
  ASSERT_FALSE(level.isNull());
  // Window places of the frame, the panel, the corner squares and the backdrop.
  auto at = [&](int x, int windowY) { return level.pixel(x, windowY) & 0xFFFFFF; };
  EXPECT_EQ(at(52, 300), PanelFrame);
  EXPECT_EQ(at(160, 267), PanelFrame);
  EXPECT_EQ(at(220, 392), Panel);
  EXPECT_EQ(at(160, 407), PanelFrame);
  EXPECT_EQ(at(47, 262), CornerSquare);
  EXPECT_EQ(at(272, 412), CornerSquare);
  EXPECT_EQ(at(160, 450), Black);
  EXPECT_EQ(at(10, 10), Black);
  EXPECT_EQ(at(10, 540), Black);

  // Each picture is cut out at its own offset, so a menu that keeps its window place gives equal
  // pixels throughout.
  for (int top : {-20, -36}) {
    SCOPED_TRACE(top);
    const QImage crept = MenuSeenWithFieldTop(top);
    int differences = 0;
    for (int y = 0; y < level.height(); ++y)
      for (int x = 0; x < level.width(); ++x)
        differences += (crept.pixel(x, y) & 0xFFFFFF) != (level.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differences, 0);
  }
}

TEST_F(PauseMenuTest, PauseIsShownWhileEnterIsHeldAndThePanelOnlyAfterItsRelease) {
  form.FIELD.Top = -20;
  // This flag and the two others start at the value that fails, so a callback that never ran
  // cannot pass.
  bool titleWhileHeld = false;
  bool panelWhileHeld = true;
  sys.CallAt(Start + 250, [&] {
    // "PAUSE" at window (80, 140), in its blue face.
    for (int y = 160; y < 220; ++y)
      for (int x = 80; x < 260; ++x) titleWhileHeld |= form.FIELD.PixelAt(x, y) == 0x0000FF;
    panelWhileHeld = form.FIELD.PixelAt(220, 412) == Panel;
  });
  bool panelAfterRelease = false;
  sys.CallAt(Start + 350, [&] { panelAfterRelease = form.FIELD.PixelAt(220, 412) == Panel; });
  sys.TapAt(Start + 500, VK_SPACE);
  ASSERT_EQ(Open(Start + 300), Ending::Resumed);
  EXPECT_TRUE(titleWhileHeld);
  EXPECT_FALSE(panelWhileHeld);
  EXPECT_TRUE(panelAfterRelease);
}

// The topmost pixel of the arrow column that is not the panel's colour, in window rows.
std::optional<int> ArrowTop(const Surface& field) {
  // Scans downwards in window rows; with a Top of −8, window row 275 is read from FIELD row 283.
  for (int y = 275; y < 395; ++y)
    for (int x = 68; x < 100; ++x)
      if (field.PixelAt(x, y - field.Top) != Panel) return y;
  return std::nullopt;
}

TEST_F(PauseMenuTest, ArrowGlidesToTheNextItemAlongItsCurve) {
  form.FIELD.Top = -8;
  std::vector<int> tops;
  sys.OnPump = [&] {
    if (sys.Now() < Start + 100) return;  // the panel is drawn once Enter is up
    // Records a height only when it differs from the last one, so passes that leave the arrow in
    // place add nothing. This brings the 31 values of the curve down to 24: k = 5 and k = 4, for
    // example, both round to 309.
    if (const auto top = ArrowTop(form.FIELD); top && (tops.empty() || tops.back() != *top))
      tops.push_back(*top);
  };
  sys.TapAt(Start + 200, VK_DOWN);
  sys.TapAt(Start + 600, VK_SPACE);
  sys.TapAt(Start + 900, VK_SPACE);  // leaves the help page the first Space opens
  sys.TapAt(Start + 1200, VK_UP);
  sys.TapAt(Start + 1500, VK_SPACE);
  ASSERT_EQ(Open(), Ending::Resumed);
  ASSERT_FALSE(tops.empty());
  // y = 310 − k·|k| / 30 for k = 30 … 0, rounded halves to even (k = 15 gives 302.5 → 302).
  const std::vector<int> glide = {280, 282, 284, 286, 287, 289, 291, 292, 294, 295, 297, 298,
                                  299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310};
  ASSERT_GE(tops.size(), glide.size());
  // Compared as distances from the first top, so blank rows above the arrow's ink do not matter.
  // Heights recorded after this glide, such as those of the way back up, are not looked at.
  for (std::size_t i = 0; i < glide.size(); ++i)
    EXPECT_EQ(tops[i] - tops[0], glide[i] - 280) << "step " << i;
}

TEST_F(PauseMenuTest, TheDriftingArrowLeavesNoTraceBesideItsColumn) {
  // Right of the arrow's column only the items are drawn, once: whatever the arrow leaves there
  // at the far end of its drift stays.
  const QRect besideColumn(100, 275, 2, 120);
  QImage early, late;
  // Taken 20 ms after Enter is let go. No key is pressed before the second view at 1500 ms, so the
  // arrow stays at the first item.
  sys.CallAt(Start + 70, [&] { early = form.FIELD.Image().copy(besideColumn); });
  sys.CallAt(Start + 1500, [&] { late = form.FIELD.Image().copy(besideColumn); });
  sys.TapAt(Start + 1600, VK_SPACE);
  ASSERT_EQ(Open(), Ending::Resumed);
  // Two null images would compare equal, so the first capture must have happened.
  ASSERT_FALSE(early.isNull());
  EXPECT_EQ(late, early);
}

TEST_F(PauseMenuTest, HowToPlayUsesTheWholeWindowWidthAndGivesThePanelBack) {
  struct Seen {
    int width;
    int left;
    bool drawn;
  };
  std::optional<Seen> help;
  // Samples at each pump while the page is up. The last sample stays, and help remains empty if
  // the page never shows.
  sys.OnPump = [&] {
    if (!form.KIROKU.Visible) return;
    bool drawn = false;
    for (int y = 40; y < 80 && !drawn; ++y)
      for (int x = 145; x < 320 && !drawn; ++x) drawn = form.KIROKU.PixelAt(x, y) != White;
    help = Seen{form.KIROKU.ScaleWidth(), form.KIROKU.Left, drawn};
  };
  sys.TapAt(Start + 200, VK_DOWN);
  sys.TapAt(Start + 450, VK_SPACE);
  sys.TapAt(Start + 800, VK_RETURN);
  sys.TapAt(Start + 1100, VK_UP);
  sys.TapAt(Start + 1350, VK_SPACE);
  ASSERT_EQ(Open(), Ending::Resumed);
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->width, ClientWidth);
  EXPECT_EQ(help->left, 0);
  EXPECT_TRUE(help->drawn);
  // Leaving the page must undo its wide layout: KIROKU is hidden, has FIELD's width and left edge
  // again, and is black.
  EXPECT_FALSE(form.KIROKU.Visible);
  EXPECT_EQ(form.KIROKU.ScaleWidth(), form.FIELD.ScaleWidth());
  EXPECT_EQ(form.KIROKU.Left, form.FIELD.Left);
  EXPECT_EQ(form.KIROKU.BackColor(), Black);
  EXPECT_EQ(form.KIROKU.PixelAt(160, 60), Black);
}

TEST_F(PauseMenuTest, PauseLockKeepsASecondMenuFromOpeningInsideTheFirst) {
  // −1 tells a callback that never ran from a nested call that pumped 0 times.
  int nestedPumps = -1;
  bool lockedWhileOpen = false;
  // Runs while the first menu is waiting. With the lock held, the nested PauseMenu must return at
  // once; a count above 0 would mean that it had begun to pump.
  sys.CallAt(Start + 200, [&] {
    lockedWhileOpen = form.State.PauseLock;
    const auto before = sys.pumps;
    PauseMenu(form);
    nestedPumps = static_cast<int>(sys.pumps - before);
  });
  sys.TapAt(Start + 300, VK_SPACE);
  ASSERT_EQ(Open(), Ending::Resumed);
  EXPECT_TRUE(lockedWhileOpen);
  EXPECT_EQ(nestedPumps, 0);
  EXPECT_FALSE(form.State.PauseLock);
}

TEST(FocusLoss, IsReportedOnceAfterTheScriptedWindowLosesTheKeyboard) {
  ScriptedPlatform sys{Start};
  // The script never releases this key, so the up reading at the end comes from the focus loss.
  sys.Keys().Press(VK_SPACE);
  sys.FocusLossAt(Start + 10);
  sys.PumpUntil(Start + 5);
  EXPECT_FALSE(sys.TakeFocusLoss());
  sys.PumpUntil(Start + 20);
  EXPECT_TRUE(sys.TakeFocusLoss());
  EXPECT_FALSE(sys.TakeFocusLoss());
  EXPECT_EQ(sys.GetAsyncKeyState(VK_SPACE), 0) << "every key reads as up";
}

TEST(FocusLoss, IsReportedWhenTheGameWindowIsDeactivated) {
  WidgetAppReady qt;
  ScriptedPlatform sys{Start};
  Form1 form(sys);
  KeyState keys;
  // These keys are separate from those of the scripted platform. The deactivation has to clear V
  // here and also report the loss to sys, which the window reaches through form.
  keys.Press(VK_V);
  GameWindow window(
      form, keys, [](MenuCommand) {}, [] {});
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&window, &deactivate);
  EXPECT_TRUE(sys.TakeFocusLoss());
  EXPECT_FALSE(sys.TakeFocusLoss());
  EXPECT_EQ(keys.Poll(VK_V), 0);
}

// The menu has to use up the loss itself; one still pending after it closes would go to the next
// caller of TakeFocusLoss.
TEST_F(PauseMenuTest, AFocusLossWhileTheMenuIsOpenDoesNotPauseAgainAfterIt) {
  sys.FocusLossAt(Start + 200);
  sys.TapAt(Start + 400, VK_SPACE);
  ASSERT_EQ(Open(), Ending::Resumed);
  EXPECT_FALSE(sys.TakeFocusLoss());
}

}  // namespace
