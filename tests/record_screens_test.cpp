/*
 * Runs the record screens against a scripted clock and keyboard and compares what they draw with
 * pictures built here from the same tables. A screen call returns only once its scripted keys have
 * been played, so taps, snapshots and pump hooks are set up before the call and judged after it.
 * The expected pictures come from lists of texts with size and place, printed on a blank surface.
 * Further tests follow the panel at each pump to check the blinking frame, how Space ends a
 * screen, and the reset button.
 */
#include "game/record_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"
#include "records/record_file.h"
#include "test_support.h"
#include "tests/each_language.h"
#include "tests/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

struct Text {
  double Size;
  int X;
  int Y;
  std::string Words;
  bool Plain = false;  // the type labels: bold white without outline
};

// The records panel as it should look, drawn text by text from the table of the screen.
QImage Picture(const std::vector<Text>& texts) {
  // The size must match the panel's image, since images of different sizes never compare equal.
  Surface s(320, 680, Black);
  s.Font = {14.25, false, false};
  for (const Text& t : texts) {
    s.Font.Size = t.Size;
    if (t.Plain) {
      // Bold is switched on for this text alone; left on, it would thicken the outlined texts that
      // follow.
      s.Font.Bold = true;
      s.ForeColor = White;
      s.CurrentX = t.X;
      s.CurrentY = t.Y;
      PrintAt(s, t.Words);
      s.Font.Bold = false;
    } else {
      PrintOutlined(s, static_cast<std::int16_t>(t.X), static_cast<std::int16_t>(t.Y), t.Words,
                    0x999999, 0xFFFFFF);
    }
  }
  // A deep copy, so the picture stands apart from the local surface it was drawn on.
  return s.Image().copy();
}

// The words of the tables in one of the game's languages: what the player reads there.
struct TableWords {
  const char* name;
  Language Spoken;
  const char* FreeTitle;
  const char* ScrollTitle;
  const char* Rises;
  const char* Pop;
  const char* Random;
  const char* Fixed;
  const char* Prompt;
};

// The comparison is made pixel by pixel, so these words must match the screen letter for letter; a
// new wording there needs the same change here.
constexpr TableWords Japanese{"Japanese",
                              Language::Japanese,
                              "フリーモードの記録",
                              "200スクロールモードの記録",
                              "scroll",
                              "poped",
                              "ランダム",
                              "固定",
                              "Spaceキーを押して下さい。"};
constexpr TableWords English{
    "English", Language::English, "Free Mode Records",   "200-Rise Mode Records", "rises", "pop",
    "Random",  "Fixed",           "Press the Space key."};
// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as its name
// instead of its raw bytes.
void PrintTo(const TableWords& words, std::ostream* os) {
  *os << words.name;
}

const TableWords EveryLanguagesWords[] = {Japanese, English};

const char* const Ordinals[] = {"1st",  "2nd",  "3rd",  " 4th", " 5th",
                                " 6th", " 7th", " 8th", " 9th", "10th"};
// Nine entries for ten ranks: "10th" starts at -1 in the free table and at 1 in the other, so each
// builder places it itself. The ranks with a leading space start further left, at 2 instead of 10.
const int OrdinalX[] = {10, 10, 10, 2, 2, 2, 2, 2, 2};

// Rows are 35 pixels apart from y = 100, which puts the tenth at 100 + 35 * 9 = 415. A type label
// sits 8 pixels below its row's y, and a type other than 0 or 1 gets none.
std::vector<Text> FreeTableTexts(const FreeRecordTable& t, const TableWords& words = Japanese) {
  std::vector<Text> texts = {{25, 25, 20, words.FreeTitle}, {15, 57, 75, "score"},
                             {15, 168, 75, words.Rises},    {15, 225, 63, "high"},
                             {15, 220, 75, words.Pop},      {15, 280, 75, "type"}};
  for (int k = 0; k < 10; ++k) {
    const int y = 100 + 35 * k;
    texts.push_back({18, k < 9 ? OrdinalX[k] : -1, y, Ordinals[k]});
    texts.push_back({18, 50, y, " " + std::to_string(t.Score[k])});
    texts.push_back({18, 160, y, " " + std::to_string(t.Scrolls[k])});
    texts.push_back({18, 225, y, " " + std::to_string(t.High[k])});
    if (t.Type[k] == 0) texts.push_back({7, 278, 108 + 35 * k, words.Random, true});
    if (t.Type[k] == 1) texts.push_back({10, 278, 108 + 35 * k, words.Fixed, true});
  }
  texts.push_back({16, 50, 480, words.Prompt});
  return texts;
}

// The same row grid as the free table, without its columns for rises and type.
std::vector<Text> ScrollTableTexts(const ScrollRecordTable& t, const TableWords& words = Japanese) {
  std::vector<Text> texts = {{19, 10, 20, words.ScrollTitle},
                             {15, 57, 75, "score"},
                             {15, 225, 63, "high"},
                             {15, 220, 75, words.Pop}};
  for (int k = 0; k < 10; ++k) {
    const int y = 100 + 35 * k;
    texts.push_back({18, k < 9 ? OrdinalX[k] : 1, y, Ordinals[k]});
    texts.push_back({18, 50, y, " " + std::to_string(t.Score[k])});
    texts.push_back({18, 225, y, " " + std::to_string(t.High[k])});
  }
  texts.push_back({16, 50, 480, words.Prompt});
  return texts;
}

// Scans row by row from the top and names the first differing pixel, which tells more than a bare
// "not equal". Sizes are checked first so that both images can be read at the same coordinates.
std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "same";
}

// A snapshot that was never taken is a null image of another size, so it does not pass for blank.
bool Blank(const QImage& image) {
  return image == Picture({});
}

// Values differ from row to row, so swapped or repeated rows would show: the scores run from
// 123456 down to 42456.
FreeRecordTable PlayedFree() {
  FreeRecordTable t;
  for (int k = 0; k < 10; ++k) {
    t.Score[k] = 123456 - 9000 * k;
    t.Scrolls[k] = 900 - 70 * k;
    t.High[k] = static_cast<std::uint8_t>(40 - 3 * k);
    t.Type[k] = static_cast<std::uint8_t>(k == 6 ? 7 : k % 2);  // 7: a row with no type label
  }
  return t;
}

// High starts at 255, the most its byte can hold, and falls to 75 in the last row.
ScrollRecordTable PlayedScroll() {
  ScrollRecordTable t;
  for (int k = 0; k < 10; ++k) {
    t.Score[k] = 88000 - 7000 * k;
    t.High[k] = static_cast<std::uint8_t>(255 - 20 * k);
  }
  return t;
}

class RecordScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    sys.StopAt = T0 + 60000;  // a screen that never ends fails instead of hanging
    form.State.FreeRecords = PlayedFree();
    form.State.ScrollRecords = PlayedScroll();
  }
  // Only schedules the snapshot: `shot` is filled while a screen runs and must live until then. It
  // is a copy because the panel is drawn over later.
  void ShootAt(std::uint32_t tick, QImage& shot) {
    sys.CallAt(tick, [this, &shot] { shot = form.KIROKU.Image().copy(); });
  }

  // Must stay declared before T0 and `form`, which are initialised from it in declaration order.
  ScriptedPlatform sys;
  const std::uint32_t T0 = sys.Now();
  Form1 form{sys};
};

// Each table in each language, against the picture of its words printed as they are.
class RecordTablesIn : public RecordScreensTest,
                       public ::testing::WithParamInterface<TableWords> {};

TEST_P(RecordTablesIn, TheFreeTableShowsEveryTextAtItsSizeAndPlace) {
  const QImage expected = Picture(FreeTableTexts(PlayedFree(), GetParam()));
  QImage shot;
  // Late enough for the table to be drawn, and well before the tap that ends the screen.
  ShootAt(T0 + 300, shot);
  sys.TapAt(T0 + 1000, VK_SPACE);
  form.KIROKU.Visible = true;
  // The language holds for as long as this object lives, so it must outlast the screen call.
  const SpeakingIn speaking(GetParam().Spoken);
  // Rank 0 marks no row.
  ShowFreeRecords(form, 0);
  EXPECT_TRUE(shot == expected) << FirstDifference(shot, expected);
  EXPECT_TRUE(Blank(form.KIROKU.Image())) << "the surface is left blank black";
}

TEST_P(RecordTablesIn, TheScrollTableShowsEveryTextAtItsSizeAndPlace) {
  const QImage expected = Picture(ScrollTableTexts(PlayedScroll(), GetParam()));
  QImage shot;
  ShootAt(T0 + 300, shot);
  sys.TapAt(T0 + 1000, VK_SPACE);
  form.KIROKU.Visible = true;
  const SpeakingIn speaking(GetParam().Spoken);
  ShowScrollRecords(form, 0);
  EXPECT_TRUE(shot == expected) << FirstDifference(shot, expected);
  EXPECT_TRUE(Blank(form.KIROKU.Image()));
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, RecordTablesIn, ::testing::ValuesIn(EveryLanguagesWords),
                         ParamName());

TEST_F(RecordScreensTest, TheTitleViewShowsBothTablesInTurnWithNoRowMarked) {
  form.State.FreeRecords = {};
  SetDefaultFreeRecords(form.State.FreeRecords);
  QImage settling, free, freeLater, scroll;
  ShootAt(T0 + 100, settling);
  // The tap at 1000 ends the free table and the one at 2000 the scroll table, so the shots at 400
  // and 950 show the first and the one at 1400 the second.
  ShootAt(T0 + 400, free);
  ShootAt(T0 + 950, freeLater);  // past one on and one off time of a mark
  ShootAt(T0 + 1400, scroll);
  sys.TapAt(T0 + 1000, VK_SPACE);
  sys.TapAt(T0 + 2000, VK_SPACE);
  // Gathered over the pumps, so that hiding the panel even briefly between the two tables would be
  // caught.
  bool visibleThroughout = true;
  sys.OnPump = [&] {
    if (sys.Now() < T0 + 2000) visibleThroughout &= form.KIROKU.Visible;
  };
  ShowRecordsFor(form, RecordsView::Both, 0);
  EXPECT_TRUE(visibleThroughout);
  EXPECT_TRUE(Blank(settling)) << "nothing is drawn in the first 180 ms";
  const QImage expectedFree = Picture(FreeTableTexts(form.State.FreeRecords));
  EXPECT_TRUE(free == expectedFree) << FirstDifference(free, expectedFree);
  EXPECT_TRUE(freeLater == expectedFree) << FirstDifference(freeLater, expectedFree);
  const QImage expectedScroll = Picture(ScrollTableTexts(PlayedScroll()));
  EXPECT_TRUE(scroll == expectedScroll) << FirstDifference(scroll, expectedScroll);
  EXPECT_FALSE(form.KIROKU.Visible);
  EXPECT_GE(sys.Now(), T0 + 2000);
}

TEST_F(RecordScreensTest, TheNewRowsFrameBlinksFiveHundredOnThreeHundredFiftyOff) {
  // Rank 10 frames the row at y = 415: a 2-px white line round (1, 415) to (317, 443).
  struct Sample {
    std::uint32_t Tick;
    bool On;
  };
  std::vector<Sample> samples;
  bool otherRowMarked = false;
  sys.OnPump = [&] {
    const Surface& k = form.KIROKU;
    // One point each on the top, right and bottom edges; they must change together, so a frame
    // only partly drawn or erased fails.
    const bool on = k.PixelAt(300, 415) == White;
    EXPECT_EQ(k.PixelAt(316, 430) == White, on);
    EXPECT_EQ(k.PixelAt(300, 441) == White, on);
    otherRowMarked |= k.PixelAt(300, 380) != Black;  // the top edge rank 9 would have
    // Records changes only, so the distance between two neighbouring samples is the length of one
    // phase.
    if (samples.empty() || samples.back().On != on) samples.push_back({sys.Now(), on});
  };
  sys.TapAt(T0 + 3000, VK_SPACE);
  form.KIROKU.Visible = true;
  ShowFreeRecords(form, 10);
  EXPECT_FALSE(otherRowMarked);
  // With the first frame at about 180 ms, changes come near 680, 1030, 1530, 1880, 2380 and 2730
  // before Space at 3000, comfortably more than six samples.
  ASSERT_GE(samples.size(), 6u);
  // The first sample is the blank panel, the last interval is cut short by Space.
  for (std::size_t i = 1; i + 2 < samples.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    // A change is dated by the pump that first sees it, hence the few milliseconds allowed above
    // 500 and 350.
    const std::uint32_t lasted = samples[i + 1].Tick - samples[i].Tick;
    if (samples[i].On) {
      EXPECT_GE(lasted, 500u);
      EXPECT_LE(lasted, 503u);
    } else {
      EXPECT_GE(lasted, 350u);
      EXPECT_LE(lasted, 353u);
    }
  }
}

TEST_F(RecordScreensTest, TheFreeTableStaysUntilSpaceIsLetGoAndTheScrollTableGoesAtThePress) {
  struct Case {
    const char* name;
    void (*show)(Form1&, std::int16_t);
    bool goneWhileHeld;
  };
  const Case cases[] = {{"free", ShowFreeRecords, false}, {"200-scroll", ShowScrollRecords, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These hide the fixture's members of the same names, giving each case its own clock, keys and
    // panel.
    ScriptedPlatform sys;
    Form1 form{sys};
    const std::uint32_t t0 = sys.Now();
    sys.StopAt = t0 + 10000;
    sys.PressAt(t0 + 1000, VK_SPACE);
    sys.ReleaseAt(t0 + 1300, VK_SPACE);
    bool visibleWhileHeld = false;
    bool drawnWhileHeld = false;
    // A look in the middle of the press, which lasts from 1000 to 1300.
    sys.CallAt(t0 + 1150, [&] {
      visibleWhileHeld = form.KIROKU.Visible;
      drawnWhileHeld = !Blank(form.KIROKU.Image());
    });
    form.KIROKU.Visible = true;
    c.show(form, 0);
    EXPECT_EQ(visibleWhileHeld, !c.goneWhileHeld);
    // The scroll table's panel is hidden by now, so what its surface holds at this moment is left
    // open.
    if (!c.goneWhileHeld) {
      EXPECT_TRUE(drawnWhileHeld);
    }
    EXPECT_GE(sys.Now(), t0 + 1300) << "returns once Space is let go";
    EXPECT_TRUE(Blank(form.KIROKU.Image()));
  }
}

TEST_F(RecordScreensTest, SpaceStillHeldFromThePreviousScreenDelaysTheDrawing) {
  // Pressed directly and not by schedule, so the key is already down when the screen starts.
  sys.Keys().Press(VK_SPACE);
  sys.ReleaseAt(T0 + 400, VK_SPACE);
  QImage held, released;
  // At 300 ms the usual 180 ms wait is over, so a panel still blank is due to the held key.
  ShootAt(T0 + 300, held);
  ShootAt(T0 + 500, released);
  sys.TapAt(T0 + 1000, VK_SPACE);
  form.KIROKU.Visible = true;
  ShowScrollRecords(form, 0);
  EXPECT_TRUE(Blank(held));
  EXPECT_FALSE(Blank(released));
  // Letting go of the old press must not count as the Space that closes the table.
  EXPECT_GE(sys.Now(), T0 + 1000);
}

TEST_F(RecordScreensTest, TheResetButtonRestoresTheTableOfTheGamesModeOnYes) {
  struct Case {
    const char* name;
    // A plain number, so that 3, which belongs to neither table, can be cast to a mode as well.
    std::uint8_t mode;
    bool yes;
    const char* question;  // nullptr: nothing is asked
    bool freeReset;
    bool scrollReset;
  };
  const char* const freeQuestion = "フリーモードの記録を初期状態に戻しますか？";
  const char* const scrollQuestion = "200スクロールモードの記録を初期状態に戻しますか？";
  const Case cases[] = {
      {"random rows, yes", 0, true, freeQuestion, true, false},
      {"fixed rows, yes", 1, true, freeQuestion, true, false},
      {"200-scroll, yes", 2, true, scrollQuestion, false, true},
      {"free, no", 0, false, freeQuestion, false, false},
      {"200-scroll, no", 2, false, scrollQuestion, false, false},
      {"another mode", 3, true, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform sys;
    Form1 form{sys};
    // A new, empty folder for each case lets the mere existence of the file show whether the table
    // was saved.
    const fs::path dir = FreshTempFolder("reset");
    ASSERT_FALSE(dir.empty());
    form.Records.Path = dir / fs::u8path(RecordFileName);
    const std::uint32_t t0 = sys.Now();
    sys.StopAt = t0 + 10000;
    form.State.Mode = static_cast<GameMode>(c.mode);
    form.State.FreeRecords = PlayedFree();
    form.State.ScrollRecords = PlayedScroll();
    form.FIELD.Visible = true;
    sys.yesNoAnswers = {c.yes};
    bool fieldHidden = false;
    bool tableShown = false;
    // The field and the table are back to their old state when the click returns, so what happened
    // in between is noted at the pumps.
    sys.OnPump = [&] {
      fieldHidden |= !form.FIELD.Visible;
      tableShown |= !Blank(form.KIROKU.Image());
    };
    // Ends the table that is shown after a reset; without it that case would run until StopAt.
    sys.TapAt(t0 + 500, VK_SPACE);
    RecordEraseClicked(form);

    // The whole list is compared, so an extra message, such as one about a failed save, fails the
    // case too.
    EXPECT_EQ(sys.messages,
              c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    // Both tables start out as played and only the one due for a reset is replaced, so resetting
    // the wrong one is noticed.
    FreeRecordTable freeExpected = PlayedFree();
    ScrollRecordTable scrollExpected = PlayedScroll();
    if (c.freeReset) SetDefaultFreeRecords(freeExpected);
    if (c.scrollReset) SetDefaultScrollRecords(scrollExpected);
    EXPECT_EQ(form.State.FreeRecords.Score, freeExpected.Score);
    EXPECT_EQ(form.State.FreeRecords.Type, freeExpected.Type);
    EXPECT_EQ(form.State.ScrollRecords.High, scrollExpected.High);
    const bool reset = c.freeReset || c.scrollReset;
    EXPECT_EQ(fs::exists(form.Records.Path), reset) << "saved only after a reset";
    EXPECT_EQ(fieldHidden, reset);
    EXPECT_EQ(tableShown, reset);
    EXPECT_TRUE(form.FIELD.Visible);
    fs::remove_all(dir);
  }
}

}  // namespace
