// What the game's sounds hear: the happenings of a whole game, told in the order the game does
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/title_screen.h"
#include "game/end_screens.h"
#include "game/game_events.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The intro: 500 ms of mode name, 1300 ms of READY?, 500 ms of GO!!, each ending one tick late.
constexpr std::uint32_t IntroMs = 501 + 1301 + 501;
constexpr std::uint32_t PlayStart = Start + IntroMs;

// Hears the form as the sounds do.
class Ear : public PumpHook {
 public:
  explicit Ear(Form1& form) : form_(form), watch_(form) {
    form_.Sys.AddPumpHook(*this);
    form_.Sys.OnHappening = [this](const Happening& h) { heard.push_back(h); };
  }
  ~Ear() override {
    form_.Sys.OnHappening = nullptr;
    form_.Sys.RemovePumpHook(*this);
  }
  void AtPump() override {
    for (const Happening& h : watch_.Look()) heard.push_back(h);
  }
  std::vector<Happening> heard;

 private:
  Form1& form_;
  GameEventWatch watch_;
};

std::string Named(const Happening& h) {
  static const char* const names[] = {
      "step",   "push",      "refused",    "lift",   "drop", "pop",       "chance",     "rise",
      "danger", "game over", "scroll end", "record", "logo", "menu move", "menu choice"};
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
    ASSERT_EQ(RunGame(form), GameEnd::Lost);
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
