// Jumping in a watched kept game: wherever a jump lands, back or forward, into the intro, from
// the end or at an enlarged view, the game shows the same pictures as a game played straight to
// that pump, and the passes it runs through on the way are drawn by nobody, and polled by no pad.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "frontend/replay_run.h"
#include "frontend/runner.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/field_pass.h"
#include "presentation/form.h"
#include "replay/replay_viewer.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t GameMs = 24000;

// A key of the viewer's, pressed this long after the watching began (at ×1, about as far into
// the game).
struct Jump {
  std::uint32_t AtMs;
  int Key;
};

struct JumpCase {
  const char* name;
  std::vector<Jump> jumps;
  double scale;  // the view's, as the window sets it
  // A jump into the intro or into a pause menu runs through the intro's or the menu's own
  // frames, which draw as they go; other jumps run through nothing but passes.
  bool onlyPasses = true;
  enum Game { Played, Lost, Paused } game = Played;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
  *os << c.name;
}

// What the form shows at one pump of the replayed game.
struct ShownMoment {
  QImage Field, Window, Records;
  bool RecordsShow;
  int FieldTop;
  std::vector<std::string> Captions;
  std::uint64_t Pumps = 0;
};

ShownMoment ShownBy(const Form1& f, std::uint64_t pumps) {
  std::vector<std::string> captions;
  for (const Label* l : {&f.SCORELABEL, &f.Label1, &f.ShiftChance, &f.ScrollLabel, &f.Label2[0]})
    captions.push_back(l->Visible ? l->Text() : "");
  return {f.FIELD.ViewImage(),
          f.Window.ViewImage(),
          f.KIROKU.ViewImage(),
          f.KIROKU.Visible,
          f.FIELD.Top,
          captions,
          pumps};
}

void ViewAt(Form1& f, double scale) {
  for (Surface* s : {&f.Window, &f.FIELD, &f.KIROKU}) s->SetViewScale(scale, false);
}

// How many drawings the field's picture of the form's game takes when drawn whole.
std::uint64_t WholeFieldDrawings(const Form1& watched, double scale) {
  ScriptedPlatform sys;
  Form1 f(sys);
  f.State = watched.State;
  f.FIELD.SetBackColor(watched.FIELD.BackColor());
  ViewAt(f, scale);
  const std::uint64_t before = f.FIELD.DrawnSoFar();
  FieldPass().Draw(f, watched.State, watched.State);
  return f.FIELD.DrawnSoFar() - before;
}

// Counts its looks, as the pads and the sounds look in at the pumps.
struct CountedHook : PumpHook {
  void AtPump() override { ++Looks; }
  std::uint64_t Looks = 0;
};

// Where each jump landed, what drawing the field took from its key to there, and how often the
// pump hooks were looked in at meanwhile.
struct Landing {
  ShownMoment What;
  std::uint64_t Drawings = 0;
  std::uint64_t WholeField = 0;
  std::uint64_t HookLooks = 0;
};

std::vector<Landing> WatchWithJumps(const Replay& game, const JumpCase& c) {
  ScriptedPlatform live;
  SeamPlatform seam(live);
  Form1 form(seam);
  ViewAt(form, c.scale);
  CountedHook hook;
  seam.AddPumpHook(hook);
  std::vector<Landing> landings;
  std::uint64_t drawingsAtKey = 0;
  std::uint64_t looksAtKey = 0;
  bool jumping = false;
  ViewerOptions options;
  // The viewer tells the moment it shows once it has landed, before the window looks.
  options.ShowStatus = [&](const std::string&) {
    if (!std::exchange(jumping, false)) return;
    landings.push_back({ShownBy(form, seam.ReplayPumps()), form.FIELD.DrawnSoFar() - drawingsAtKey,
                        WholeFieldDrawings(form, c.scale), hook.Looks - looksAtKey});
  };
  const std::uint32_t start = live.Now();
  for (const Jump& jump : c.jumps) {
    live.CallAt(start + jump.AtMs, [&] {
      jumping = true;
      drawingsAtKey = form.FIELD.DrawnSoFar();
      looksAtKey = hook.Looks;
    });
    live.TapAt(start + jump.AtMs, jump.Key);
  }
  live.StopAt = start + c.jumps.back().AtMs + 1000;
  EXPECT_TRUE(WatchReplay(form, seam, game, options));
  seam.RemovePumpHook(hook);
  return landings;
}

// Plays the game straight through and shows what the form shows at the given pumps.
class StraightPlay : public ReplayPacer {
 public:
  StraightPlay(const Form1& form, const SeamPlatform& seam, std::vector<std::uint64_t> at)
      : form_(form), seam_(seam), at_(std::move(at)) {}
  void BeforePump(std::uint32_t) override {
    if (std::find(at_.begin(), at_.end(), seam_.ReplayPumps()) != at_.end())
      shown.emplace(seam_.ReplayPumps(), ShownBy(form_, seam_.ReplayPumps()));
  }
  std::map<std::uint64_t, ShownMoment> shown;

 private:
  const Form1& form_;
  const SeamPlatform& seam_;
  std::vector<std::uint64_t> at_;
};

bool SamePicture(const QImage& a, const QImage& b) {
  return a == b || Mismatches(a, b) == 0;
}

// A game with fixed rows paused from the eighth second to the tenth, with the cursor stepping
// before and after.
Replay KeptPausedGame() {
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  return KeptScriptedGame(header, [](ScriptedPlatform& sys, std::uint32_t start) {
    for (std::uint32_t at = 3000; at < GameMs; at += 700) sys.TapAt(start + at, VK_RIGHT, 40);
    sys.TapAt(start + 8000 + 350, VK_ESCAPE);
    sys.TapAt(start + 9000 + 350, VK_DOWN);
    sys.TapAt(start + 9400 + 350, VK_UP);
    sys.TapAt(start + 10000 + 350, VK_RETURN);
    sys.StopAt = start + GameMs;
  });
}

// A game with fixed rows lost by Down in the bottom row, held from the fourth second on: the field
// rises row after row until a small lump reaches the top, and the last rise draws the field.
Replay KeptLostGame() {
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  return KeptScriptedGame(header, [](ScriptedPlatform& sys, std::uint32_t start) {
    for (std::uint32_t i = 0; i < 6; ++i) sys.TapAt(start + 2500 + 150 * i, VK_DOWN);
    sys.PressAt(start + 4000, VK_DOWN);
    sys.StopAt = start + GameMs;
  });
}

class Jumps : public testing::TestWithParam<JumpCase> {
 protected:
  static void SetUpTestSuite() {
    EnsureQtApp();
    games_ = new std::array<Replay, 3>{KeptPlayedGame(GameMs), KeptLostGame(), KeptPausedGame()};
  }
  static void TearDownTestSuite() {
    delete games_;
    games_ = nullptr;
  }
  static const std::array<Replay, 3>* games_;
};
const std::array<Replay, 3>* Jumps::games_ = nullptr;

}  // namespace

TEST_P(Jumps, LandOnTheStraightPlaysPicturesDrawingOnlyThePassTheyLandOnAndPollingNothing) {
  const JumpCase& c = GetParam();
  const Replay& game = (*games_)[c.game];
  if (c.game == JumpCase::Lost) {
    ASSERT_EQ(game.End.Ending, GameEnding::GameOver);
  }
  const std::vector<Landing> landings = WatchWithJumps(game, c);
  ASSERT_EQ(landings.size(), c.jumps.size());

  ScriptedPlatform live;
  SeamPlatform seam(live);
  Form1 form(seam);
  ViewAt(form, c.scale);
  std::vector<std::uint64_t> at;
  for (const Landing& l : landings) at.push_back(l.What.Pumps);
  StraightPlay straight(form, seam, at);
  const auto run = RunReplay(form, seam, game, &straight);
  ASSERT_TRUE(std::holds_alternative<ReplayRun>(run)) << std::get<std::string>(run);
  // At its last pump the game shows its end, as the game's last pass left it.
  straight.shown.insert_or_assign(game.End.Pumps, ShownBy(form, game.End.Pumps));

  for (std::size_t i = 0; i < landings.size(); ++i) {
    const ShownMoment& jumped = landings[i].What;
    SCOPED_TRACE("jump " + std::to_string(i) + " at pump " + std::to_string(jumped.Pumps));
    ASSERT_TRUE(straight.shown.contains(jumped.Pumps));
    const ShownMoment& played = straight.shown.at(jumped.Pumps);
    EXPECT_TRUE(SamePicture(jumped.Field, played.Field));
    EXPECT_TRUE(SamePicture(jumped.Window, played.Window));
    EXPECT_EQ(jumped.RecordsShow, played.RecordsShow);
    if (played.RecordsShow) {
      EXPECT_TRUE(SamePicture(jumped.Records, played.Records));
    }
    EXPECT_EQ(jumped.FieldTop, played.FieldTop);
    EXPECT_EQ(jumped.Captions, played.Captions);
    if (c.onlyPasses) {
      // The pass it lands on draws the field whole; the cursor's step or the last rise in that
      // same pass may draw on it again.
      EXPECT_LE(landings[i].Drawings, 2 * landings[i].WholeField)
          << "the passes jumped over are drawn by nobody";
      EXPECT_LE(landings[i].HookLooks, 1u)
          << "nor do the pads and the sounds look in at them, but at the pump it lands on";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Watching, Jumps,
    testing::Values(
        JumpCase{"BackFiveSeconds", {{15000, VK_LEFT}}, 1},
        JumpCase{"BackTwice", {{15000, VK_LEFT}, {16000, VK_LEFT}}, 1},
        JumpCase{"BackIntoTheIntro", {{6000, VK_LEFT}}, 1, false},
        JumpCase{"ForwardFiveSeconds", {{6000, VK_RIGHT}}, 1},
        JumpCase{"ToTheEndAndBack", {{3000, VK_END}, {4000, VK_LEFT}}, 1},
        JumpCase{"ToTheEndOfALostGame", {{3000, VK_END}, {4000, VK_LEFT}}, 1, true, JumpCase::Lost},
        JumpCase{"BackIntoAPause", {{14200, VK_LEFT}}, 1, false, JumpCase::Paused},
        JumpCase{"BackPastAPause", {{16000, VK_LEFT}}, 1, true, JumpCase::Paused},
        JumpCase{"ForwardOutOfAPause", {{6500, VK_RIGHT}}, 2, true, JumpCase::Paused},
        JumpCase{"BackFiveSecondsAtTwice", {{15000, VK_LEFT}}, 2},
        JumpCase{"ToTheEndAndBackAtOneAndAHalf", {{3000, VK_END}, {4000, VK_LEFT}}, 1.5}),
    ParamName());
