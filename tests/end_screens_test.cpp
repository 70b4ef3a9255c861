/*
 * Runs GameOverScreen and ScrollEndScreen from start to finish on a ScriptedPlatform, whose clock
 * and keys the tests control. Each test sets the finished game's state, schedules its keys and
 * hangs an OnPump callback that samples the form while the screen runs. All of that must be in
 * place before the call, which returns only when the screen is over. Afterwards the samples, the
 * form and the bytes of the record file are checked.
 */
#include "game/end_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/record_telling.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "presentation/text_and_waits.h"
#include "records/record_file.h"
#include "test_support.h"
#include "tests/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes, lowest first: 7C 15 00 00 gives 0x157C, which is 5500. The top byte is made
// unsigned before its shift, as 0x80 or more would not fit an int. The range is not checked here.
std::int32_t Le32(const Bytes& b, int at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct Tables {
  FreeRecordTable Free;
  ScrollRecordTable Scroll;
};

Tables DefaultTables() {
  Tables t;
  SetDefaultFreeRecords(t.Free);
  SetDefaultScrollRecords(t.Scroll);
  return t;
}

Bytes Encoded(const Tables& t) {
  const auto bytes = EncodeRecords(t.Free, t.Scroll);
  return Bytes(bytes.begin(), bytes.end());
}

class EndScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    dir = FreshTempFolder("end");
    ASSERT_FALSE(dir.empty());
    form.Records.Path = dir / fs::u8path(RecordFileName);
    LoadRecordsAndTell(form);  // the defaults, as the title screen left them
    // Whatever the load had to tell is dropped, so that a test that expects no messages sees only
    // those of the end screen.
    sys.messages.clear();
    sys.StopAt = T0 + 60000;  // a screen that never ends fails instead of hanging
    form.FIELD.Visible = true;
  }
  void TearDown() override { fs::remove_all(dir); }

  Bytes FileBytes() const {
    std::ifstream in(form.Records.Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void Game(std::uint8_t mode, std::int32_t score, std::int32_t scrolls, std::uint8_t high) {
    form.State.Mode = static_cast<GameMode>(mode);
    form.State.Score = score;
    form.State.ScrollCount = scrolls;
    form.State.BiggestPop = high;
  }

  fs::path dir;
  // Declared before T0 and form, which are both initialised from it; members are built in this
  // order.
  ScriptedPlatform sys;
  const std::uint32_t T0 = sys.Now();
  Form1 form{sys};
};

// The field as the end screen should have printed on it.
QImage FieldWith(const Form1& form, bool scrollEnd) {
  Surface field(form.FIELD.ScaleWidth(), form.FIELD.ScaleHeight(), form.FIELD.BackColor());
  field.Font = form.FIELD.Font;
  if (scrollEnd) {
    field.Font.Size = 40;
    PrintOutlined(field, 5, 150, "SCROLL END", 0x000077, 0x0077FF);
  }
  field.Font.Size = 18;
  PrintOutlined(field, 30, 350, "Enterキーを押してください。", Black, White);
  return field.Image().copy();
}

TEST_F(EndScreensTest, ALostFixedRowsGameDropsTheBannerThenShowsItsNewRowBlinking) {
  Game(1, 5500, 123, 14);  // beats the 5000 of rank 6
  // Painted before the screen runs, because FieldWith takes the size, colour and font from the
  // form as they stand.
  const QImage expectedField = FieldWith(form, false);
  const int S = form.Window.ScaleHeight();
  struct Step {
    std::uint32_t Tick;
    int Top;
  };
  std::vector<Step> banner;
  bool fieldAboveDuringBanner = true;
  QImage fieldAtStart;
  bool frameOn = false, frameOff = false, tableWhileBanner = false;
  sys.OnPump = [&] {
    if (fieldAtStart.isNull()) fieldAtStart = form.FIELD.Image().copy();
    if (form.OVERWORK.Visible) {
      if (banner.empty() || banner.back().Top != form.OVERWORK.Top)
        banner.push_back({sys.Now(), form.OVERWORK.Top});
      fieldAboveDuringBanner &= form.FIELD.Top == -40;
      tableWhileBanner |= form.KIROKU.Visible;
    }
    if (form.KIROKU.Visible) {
      EXPECT_EQ(form.FIELD.Top, 0);
      // Rank r is sampled at y 65 + 35r: 275 here, and 100 for rank 1 in the 200-scroll test.
      const Rgb edge = form.KIROKU.PixelAt(300, 65 + 35 * 6);  // the frame of rank 6
      // Black counts only after white was seen, so both flags together mean that the frame was
      // drawn and then went away.
      frameOff |= frameOn && edge == Black;
      frameOn |= edge == White;
    }
  };
  sys.TapAt(T0 + 300, VK_RETURN, 50);
  sys.TapAt(T0 + 3000, VK_SPACE);
  GameOverScreen(form);

  EXPECT_TRUE(fieldAtStart == expectedField) << "the Enter prompt on the field";
  // The banner is hidden the moment it takes its last place, so that place is read afterwards.
  EXPECT_FALSE(form.OVERWORK.Visible);
  banner.push_back({sys.Now(), form.OVERWORK.Top});
  std::vector<int> tops;
  for (const Step& s : banner) tops.push_back(s.Top);
  EXPECT_EQ(tops, (std::vector<int>{-104, 17, 48, 81, 116, S - 379, 272, 303, 336, 371, 408}));
  ASSERT_EQ(banner.size(), 11u);
  // The last entry is left out, as its time was read after the whole screen had returned.
  for (std::size_t i = 2; i + 1 < banner.size(); ++i) {
    if (i == 6) continue;  // the exit waits for Enter, not for the drop
    EXPECT_GE(banner[i].Tick - banner[i - 1].Tick, 20u) << "step " << i;
  }
  // Entry 6, at 272, is the first step of the exit. Enter goes down at 300 and is held for 50 ms,
  // so the step is due at T0 + 370 or later.
  EXPECT_GE(banner[6].Tick, T0 + 350 + 20) << "the exit starts 20 ms after Enter is let go";
  EXPECT_TRUE(fieldAboveDuringBanner);
  EXPECT_FALSE(tableWhileBanner);
  EXPECT_TRUE(frameOn && frameOff) << "the new row blinks";
  EXPECT_GE(sys.Now(), T0 + 3000);
  EXPECT_FALSE(form.KIROKU.Visible);
  EXPECT_EQ(form.FIELD.BackColor(), White);

  const Bytes file = FileBytes();
  ASSERT_EQ(file.size(), 158u);
  // 5500 enters at rank 6, so the default 5000 to 2000 each move down one rank and 1000 falls off.
  const std::int32_t freeScores[] = {10000, 9000, 8000, 7000, 6000, 5500, 5000, 4000, 3000, 2000};
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("rank " + std::to_string(k + 1));
    const bool game = k == 5;
    // Each rank takes 15 bytes: the free table's score at 0, scroll count at 4, biggest pop at 8
    // and mode at 9, then the scroll table's score at 10 and biggest pop at 14.
    EXPECT_EQ(Le32(file, 15 * k), freeScores[k]);
    EXPECT_EQ(Le32(file, 15 * k + 4), game ? 123 : 0);
    EXPECT_EQ(file[15 * k + 8], game ? 14 : 0);
    EXPECT_EQ(file[15 * k + 9], game ? 1 : 0);
    EXPECT_EQ(Le32(file, 15 * k + 10), 10000 - 1000 * k);
  }
  EXPECT_TRUE(sys.messages.empty());
}

// Enter is already down when the screen starts, so the banner goes from -104 straight to the
// exit's 272. The release at 100 plus 20 ms puts that step at 120, with 5 ms of room.
TEST_F(EndScreensTest, EnterAtTheFirstPollEndsTheDropAndTheExitFollowsItsRelease) {
  Game(0, 0, 10, 0);
  sys.Keys().Press(VK_RETURN);
  sys.ReleaseAt(T0 + 100, VK_RETURN);
  std::vector<int> tops;
  std::uint32_t firstExitStep = 0;
  sys.OnPump = [&] {
    if (!form.OVERWORK.Visible || (!tops.empty() && tops.back() == form.OVERWORK.Top)) return;
    tops.push_back(form.OVERWORK.Top);
    if (form.OVERWORK.Top == 272) firstExitStep = sys.Now();
  };
  GameOverScreen(form);
  EXPECT_FALSE(form.OVERWORK.Visible);
  tops.push_back(form.OVERWORK.Top);
  EXPECT_EQ(tops, (std::vector<int>{-104, 272, 303, 336, 371, 408}));
  EXPECT_GE(firstExitStep, T0 + 120);
  EXPECT_LE(firstExitStep, T0 + 125);
}

TEST_F(EndScreensTest, ACompleted200ScrollGameEndsOnScrollEndAndEntersItsTable) {
  Game(2, 20000, 200, 30);
  const QImage expectedField = FieldWith(form, true);
  QImage fieldAtStart;
  bool bannerShown = false, frameOn = false;
  sys.OnPump = [&] {
    if (fieldAtStart.isNull()) fieldAtStart = form.FIELD.Image().copy();
    bannerShown |= form.OVERWORK.Visible;
    if (form.KIROKU.Visible) frameOn |= form.KIROKU.PixelAt(300, 100) == White;
  };
  bool tableGoneWhileSpaceHeld = false;
  // Looks while Space is still down, between 2000 and 2300: the table must go at the press,
  // although the screen returns only after the release.
  sys.CallAt(T0 + 2100, [&] { tableGoneWhileSpaceHeld = !form.KIROKU.Visible; });
  sys.TapAt(T0 + 200, VK_RETURN);
  sys.PressAt(T0 + 2000, VK_SPACE);
  sys.ReleaseAt(T0 + 2300, VK_SPACE);
  ScrollEndScreen(form);

  EXPECT_TRUE(fieldAtStart == expectedField) << "SCROLL END and the Enter prompt";
  EXPECT_FALSE(bannerShown);
  EXPECT_TRUE(frameOn) << "rank 1 is framed";
  EXPECT_TRUE(tableGoneWhileSpaceHeld);
  EXPECT_GE(sys.Now(), T0 + 2300);
  EXPECT_EQ(form.FIELD.BackColor(), White);
  const Bytes file = FileBytes();
  ASSERT_EQ(file.size(), 158u);
  EXPECT_EQ(Le32(file, 10), 20000);
  EXPECT_EQ(file[14], 30);
  // 20000 took rank 1, so index 1 holds the former best of 10000 and the former last score of 1000
  // is gone.
  for (int k = 1; k < 10; ++k) EXPECT_EQ(Le32(file, 15 * k + 10), 10000 - 1000 * (k - 1));
}

TEST_F(EndScreensTest, EachGameGoesToTheTableOfItsModeAndAScoreOfZeroToNone) {
  struct Case {
    const char* name;
    void (*screen)(Form1&);
    std::uint8_t mode;
    std::int32_t score;
    int freeRank;  // 0: not in that table
    int scrollRank;
  };
  const Case cases[] = {
      {"lost random rows", GameOverScreen, 0, 5500, 6, 0},
      {"lost 200-scroll", GameOverScreen, 2, 9500, 0, 2},
      {"completed 200-scroll", ScrollEndScreen, 2, 9500, 0, 2},
      {"lost random rows, score 0", GameOverScreen, 0, 0, 0, 0},
      {"lost fixed rows, score 0", GameOverScreen, 1, 0, 0, 0},
      {"lost 200-scroll, score 0", GameOverScreen, 2, 0, 0, 0},
      {"completed 200-scroll, score 0", ScrollEndScreen, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform caseSys;
    Form1 caseForm{caseSys};
    caseForm.Records.Path = form.Records.Path;
    // With the file gone, the load starts from the defaults and writes them anew; the time of that
    // write shows later whether the screen saved again.
    fs::remove(caseForm.Records.Path);
    LoadRecordsAndTell(caseForm);
    const auto written = fs::last_write_time(caseForm.Records.Path);
    const std::uint32_t t0 = caseSys.Now();
    caseSys.StopAt = t0 + 10000;
    caseForm.State.Mode = static_cast<GameMode>(c.mode);
    caseForm.State.Score = c.score;
    caseForm.State.ScrollCount = 50;
    caseForm.State.BiggestPop = 12;
    bool tableShown = false;
    caseSys.OnPump = [&] { tableShown |= caseForm.KIROKU.Visible; };
    caseSys.TapAt(t0 + 300, VK_RETURN);
    caseSys.TapAt(t0 + 2000, VK_SPACE);
    c.screen(caseForm);

    Tables expected = DefaultTables();
    if (c.freeRank != 0) {
      const int k = c.freeRank - 1;
      // Goes from the bottom up, so that each score is copied before it is overwritten. For 5500,
      // k is 5: ranks 7 to 10 take 5000 to 2000, then rank 6 the new score. The other columns of
      // the default rows are zero and need no move.
      for (int j = 9; j > k; --j) expected.Free.Score[j] = expected.Free.Score[j - 1];
      expected.Free.Score[k] = c.score;
      expected.Free.Scrolls[k] = 50;
      expected.Free.High[k] = 12;
      expected.Free.Type[k] = c.mode;
    }
    if (c.scrollRank != 0) {
      const int k = c.scrollRank - 1;
      for (int j = 9; j > k; --j) expected.Scroll.Score[j] = expected.Scroll.Score[j - 1];
      expected.Scroll.Score[k] = c.score;
      expected.Scroll.High[k] = 12;
    }
    const bool ranked = c.freeRank != 0 || c.scrollRank != 0;
    EXPECT_EQ(tableShown, ranked);
    EXPECT_EQ(FileBytes(), Encoded(expected));
    if (!ranked) {
      // Equal bytes would not show a save of the unchanged tables, but the file's time does.
      EXPECT_EQ(fs::last_write_time(caseForm.Records.Path), written) << "nothing is saved";
      EXPECT_LT(caseSys.Now(), t0 + 1000) << "straight back to the title screen";
    }
  }
}

}  // namespace
