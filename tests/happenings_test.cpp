// What the game's sounds hear: what each step of the rules says it did, the screens around the
// game, and the happenings of a whole game, told in the order the game does them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/title_screen.h"
#include "game/end_screens.h"
#include "game/game_loop.h"
#include "game/input_step.h"
#include "game/pass_news.h"
#include "platform/keys.h"
#include "playfield/carrying.h"
#include "playfield/pushing.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The intro: 500 ms of mode name, 1300 ms of READY?, 500 ms of GO!!, each ending one tick late.
constexpr std::uint32_t IntroMs = 501 + 1301 + 501;
constexpr std::uint32_t PlayStart = Start + IntroMs;

// Hears the form as the sounds do.
class Ear : public HappeningListener {
 public:
  explicit Ear(Form1& form) : form_(form) { form_.News.Listen(this); }
  ~Ear() override { form_.News.Listen(nullptr); }
  Ear(const Ear&) = delete;
  Ear& operator=(const Ear&) = delete;
  void Hear(const Happening& h) override { heard.push_back(h); }
  std::vector<Happening> heard;

 private:
  Form1& form_;
};

std::vector<GameEvent> Kinds(const std::vector<Happening>& happenings) {
  std::vector<GameEvent> kinds;
  for (const Happening& h : happenings) kinds.push_back(h.What);
  return kinds;
}

// A lump of two in the bottom rows, room around it, and a lump of ten in rows 1 and 2 that the
// next rise pops.
std::vector<std::string> PlayRows() {
  std::vector<std::string> rows = AtTop({"........", "#####...", "#####..."});
  rows[14] = "##......";
  rows[15] = "......##";
  return rows;
}
// The bottom rows alone: nothing pops, nothing is in danger.
const std::vector<std::string> CalmRows = {"##......", "......##"};

// One pass of the rules over a form: what its steps did, gathered and told as the main loop
// tells it.
struct RulesPass {
  explicit RulesPass(const GameState& state) : form(sys), ear(form) {
    EnsureQtApp();
    form.State = state;
  }
  std::vector<Happening> Told(PassNews& news) {
    ear.heard.clear();
    news.TellTo(form.News, form.State);
    return ear.heard;
  }
  // The input step with `keys` held, as the main loop runs it.
  void Keys(PassNews& news, const std::vector<int>& keys) {
    for (int vk : keys) sys.Keys().Press(vk);
    InputStep(form, input, news);
    for (int vk : keys) sys.Keys().Release(vk);
  }
  std::vector<Happening> KeysPass(PassNews& news, const std::vector<int>& keys) {
    Keys(news, keys);
    return Told(news);
  }
  ScriptedPlatform sys;
  Form1 form;
  Ear ear;
  InputLocals input;
  GameState& s() { return form.State; }
};

std::string Named(const Happening& h) {
  static const char* const names[] = {
      "step",   "push",      "refused",    "lift",   "drop", "pop",       "chance",     "rise",
      "danger", "game over", "scroll end", "record", "logo", "menu move", "menu choice"};
  static_assert(std::size(names) == GameEventCount);
  std::string name = names[static_cast<int>(h.What)];
  if (h.What == GameEvent::Pop) name += " " + std::to_string(h.Size);
  return name;
}

std::vector<std::string> Names(const std::vector<Happening>& heard) {
  std::vector<std::string> names;
  for (const Happening& h : heard) names.push_back(Named(h));
  return names;
}

}  // namespace

TEST(RulesTell, EachThingTheRulesDoIsOneHappeningOfItsKind) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int col;
    int row;
    std::function<void(RulesPass&, PassNews&)> pass;
    std::vector<GameEvent> heard;
  };
  auto keys = [](std::vector<int> held) {
    return [held](RulesPass& p, PassNews& news) { p.Keys(news, held); };
  };
  auto rise = [](RulesPass& p, PassNews& news) { news.Rose(RiseOneRow(p.s())); };
  const std::vector<Case> cases = {
      {"nothing", PlayRows(), 0, 14, [](RulesPass&, PassNews&) {}, {}},
      {"a step", PlayRows(), 3, 10, keys({VK_RIGHT}), {GameEvent::CursorStep}},
      {"opposite keys: there and back is no step",
       PlayRows(),
       3,
       10,
       keys({VK_LEFT, VK_RIGHT}),
       {}},
      {"a rise carries the cursor up: no step", CalmRows, 3, 10, rise, {GameEvent::Rise}},
      {"a push, whose rise is in the push (and pops)",
       PlayRows(),
       0,
       14,
       [](RulesPass& p, PassNews& news) { news.Pushed(PushRight(p.s())); },
       {GameEvent::Push, GameEvent::Pop, GameEvent::ShiftChance}},
      {"a push under MoveDan",
       PlayRows(),
       0,
       14,
       [](RulesPass& p, PassNews& news) {
         p.s().Rules.MoveDan = true;
         news.Pushed(PushRight(p.s()));
       },
       {GameEvent::Push}},
      {"a push against the edge",
       PlayRows(),
       0,
       14,
       [](RulesPass& p, PassNews& news) { news.Pushed(PushLeft(p.s())); },
       {}},
      {"a lift", PlayRows(), 0, 14, keys({VK_Z}), {GameEvent::Lift}},
      {"a rise that pops a lump of ten and gives a chance",
       PlayRows(),
       3,
       10,
       rise,
       {GameEvent::Rise, GameEvent::Pop, GameEvent::ShiftChance}},
      {"a fast rise from the bottom row", CalmRows, 3, 15, keys({VK_DOWN}), {GameEvent::Rise}},
  };
  for (const Case& c : cases) {
    RulesPass p(FixedRowsField(c.rows, c.col, c.row));
    PassNews news(p.s());
    c.pass(p, news);
    EXPECT_EQ(Kinds(p.Told(news)), c.heard) << c.what;
  }
}

TEST(RulesTell, APutBackLumpIsADropAndItsChanceBackIsNoNewOne) {
  RulesPass p(FixedRowsField(PlayRows(), 0, 14));
  PassNews news(p.s());
  EXPECT_EQ(Kinds(p.KeysPass(news, {VK_Z})), std::vector{GameEvent::Lift});
  JudgeCarriedLump(p.s());
  EXPECT_EQ(Kinds(p.KeysPass(news, {})), std::vector{GameEvent::Drop});
  EXPECT_EQ(ShiftChanceCount(p.s()), 3) << "put back where it was lifted";
}

TEST(RulesTell, APopsSizeIsHeardForEveryLumpThatPopsInOneRise) {
  RulesPass p(
      FixedRowsField(AtTop({"........", "###.####", "###.####", "###.####", "###.####"}), 3, 10));
  PassNews news(p.s());
  news.Rose(RiseOneRow(p.s()));
  std::vector<int> sizes;
  for (const Happening& h : p.Told(news))
    if (h.What == GameEvent::Pop) sizes.push_back(h.Size);
  EXPECT_EQ(sizes, (std::vector{12, 16}));
}

// A push that would lose the game is refused with a notice; refused again while the notice
// stands, it is the same refusal. Another notice is no refusal, and a refusal after it is new.
TEST(RulesTell, ARefusedPushIsHeardOnceWhileItsNoticeStays) {
  RulesPass p(FixedRowsField(AtTop({"........", "........", "......##"}), 6, 2));
  PassNews news(p.s());
  news.Pushed(PushUp(p.s()));
  EXPECT_EQ(Kinds(p.Told(news)), std::vector{GameEvent::RefusedPush});
  news.Pushed(PushUp(p.s()));
  EXPECT_TRUE(p.Told(news).empty());

  p.s().ShiftChanceCaption = "0";
  EXPECT_TRUE(p.KeysPass(news, {VK_Z}).empty()) << "no chance left: Can't SHIFT, no lift";
  ASSERT_TRUE(p.s().NoticeShown);
  news.Pushed(PushUp(p.s()));
  EXPECT_EQ(Kinds(p.Told(news)), std::vector{GameEvent::RefusedPush});
}

TEST(RulesTell, DangerIsHeardWhenASmallLumpFirstReachesTheTopTwoRows) {
  RulesPass p(FixedRowsField(AtTop({"........", "........", "##......"}), 3, 10));
  PassNews news(p.s());
  news.Rose(RiseOneRow(p.s()));
  EXPECT_EQ(Kinds(p.Told(news)), (std::vector{GameEvent::Rise, GameEvent::Danger}));
  EXPECT_TRUE(p.Told(news).empty()) << "still in danger";

  RulesPass already(FixedRowsField(AtTop({"........", "##......"}), 3, 10));
  PassNews from(already.s());
  EXPECT_TRUE(already.Told(from).empty()) << "a game that starts in danger";
}

TEST(RulesTell, TheScrollModesTwoHundredthRiseIsItsEnd) {
  for (const GameMode mode : {GameMode::Scroll200, GameMode::FixedFree}) {
    GameState state = FixedRowsField(CalmRows, 3, 10);
    state.Mode = mode;
    state.ScrollCount = 199;
    RulesPass p(state);
    PassNews news(p.s());
    news.Rose(RiseOneRow(p.s()));
    const std::vector<GameEvent> heard = mode == GameMode::Scroll200
                                             ? std::vector{GameEvent::Rise, GameEvent::ScrollEnd}
                                             : std::vector{GameEvent::Rise};
    EXPECT_EQ(Kinds(p.Told(news)), heard) << static_cast<int>(mode);
    news.Rose(RiseOneRow(p.s()));
    EXPECT_EQ(Kinds(p.Told(news)), std::vector{GameEvent::Rise}) << "past the end";
  }
}

// The screens around the field: the title's logo, the game over banner, a new record on its
// table; a new game's fresh field is heard as nothing.
TEST(ScreensTell, TheLogoTheBannerAndANewRecordButNotANewGamesField) {
  EnsureQtApp();
  {
    ScriptedPlatform sys;
    Form1 form(sys);
    Ear ear(form);
    sys.StopAt = Start + 3000;  // in the title menu
    EXPECT_THROW(TitleScreen(form), QuitSignal);
    EXPECT_EQ(Kinds(ear.heard), std::vector{GameEvent::Logo});
  }
  {
    ScriptedPlatform sys;
    Form1 form(sys);
    form.State.Mode = GameMode::FixedFree;
    SetUpGameScreen(form);
    Ear ear(form);
    sys.StopAt = Start + 1000;  // in the intro
    EXPECT_THROW(StartGame(form), QuitSignal);
    EXPECT_TRUE(ear.heard.empty()) << "the seven rows a game starts with";
  }
  for (const int score : {0, 5000}) {
    ScriptedPlatform sys;
    Form1 form(sys);
    form.State.Mode = GameMode::FixedFree;
    SetUpGameScreen(form);
    form.State.Score = score;
    form.State.FreeRecords.Score.fill(1000);
    Ear ear(form);
    sys.TapAt(Start + 500, VK_RETURN, 60);
    sys.StopAt = Start + 3000;  // on the table, if it shows
    try {
      GameOverScreen(form);
    } catch (const QuitSignal&) {
    }
    const std::vector<GameEvent> heard =
        score > 1000 ? std::vector{GameEvent::GameOver, GameEvent::NewRecord}
                     : std::vector{GameEvent::GameOver};
    EXPECT_EQ(Kinds(ear.heard), heard) << score;
  }
}

// A game of fixed rows played by scripted keys to its loss: a pause, a push that rises and pops,
// a refused push, lifts and drops (one put back where it was lifted), the cursor carried down to
// the bottom row, fast rises into danger and the game over banner with its new record.
TEST(HeardGame, AScriptedGameIsHeardStepByStepInTheOrderItIsPlayed) {
  EnsureQtApp();
  ScriptedPlatform sys;
  Form1 form(sys);
  form.State.Mode = GameMode::FixedFree;
  SetUpGameScreen(form);
  form.State =
      PushableField({"........", "#####...", "#####...", "........", "......##", "........",
                     "........", "........", "........", "........", "........", "........",
                     "........", "........", "........", "#......#"},
                    6, 4);
  form.State.Rules.MoveDan = false;
  form.State.CursorTint = TintRed;
  const std::uint32_t at = PlayStart;
  sys.TapAt(at + 20, VK_ESCAPE);  // the pause menu: down, up, and Enter resumes
  sys.TapAt(at + 300, VK_DOWN);
  sys.TapAt(at + 500, VK_UP);
  sys.TapAt(at + 700, VK_RETURN);
  const std::uint32_t play = at + 1200;
  sys.PressAt(play, VK_SPACE);
  sys.TapAt(play + 50, VK_UP, 40);   // pushes the lump of two up: the field rises and pops
  sys.TapAt(play + 300, VK_UP, 40);  // into the top two rows: refused
  sys.ReleaseAt(play + 400, VK_SPACE);
  sys.PressAt(play + 500, VK_Z);  // lifted, carried one left, put down
  sys.TapAt(play + 550, VK_LEFT, 30);
  sys.ReleaseAt(play + 650, VK_Z);
  sys.PressAt(play + 750, VK_Z);  // lifted and put back where it was
  sys.ReleaseAt(play + 800, VK_Z);
  sys.PressAt(play + 900, VK_DOWN);  // down to the bottom row, then rising fast to the loss
  for (std::uint32_t t = play + 4000; t < play + 9000; t += 500) sys.TapAt(t, VK_RETURN, 60);
  sys.StopAt = play + 9000;
  Ear ear(form);
  try {
    ASSERT_EQ(RunGame(form), LoopEnd::Lost);
    GameOverScreen(form);
  } catch (const QuitSignal&) {
  }
  // clang-format off
  const std::vector<std::string> expected = {
      "menu move", "menu move", "menu choice",  // the pause menu
      "push", "pop 10", "chance",               // its rise is heard in the push
      "refused",
      "lift", "step", "drop",
      "lift", "drop",                           // put back where it was: no new chance
      "step", "step", "step", "step", "step", "step", "step",
      "step", "step", "step", "step", "step", "step",  // down to the bottom row
      "rise", "danger", "step",
      "game over", "record"};
  // clang-format on
  EXPECT_EQ(Names(ear.heard), expected);
}
