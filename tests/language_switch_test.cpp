// A change of language in the middle of a game: the game plays on as if nothing happened, every
// screen shows its texts in the new language at once, as if the game had been in it from the
// start, and back in Japanese the pictures are those of a game that never left it.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontend/replay_run.h"
#include "frontend/runner.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/each_language.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// The view scale of the window that the player enlarged: the surfaces draw their view at it and
// their game picture at 1× beside it.
constexpr double EnlargedView = 3;

// What the form shows at one moment: each surface's game picture and enlarged view, and the
// captions of the side panel as the player reads them.
struct Look {
  std::vector<QImage> Pictures;
  std::vector<std::string> Captions;
};

Look LookAt(const Form1& form) {
  Look look;
  for (const Surface* s : {&form.Window, &form.FIELD, &form.KIROKU}) {
    look.Pictures.push_back(s->Image().copy());
    look.Pictures.push_back(s->ViewImage().copy());
  }
  for (const Control& control : form.Controls)
    if (const auto* const* label = std::get_if<Label*>(&control))
      look.Captions.push_back(Shown((*label)->Text()));
  return look;
}

int Mismatching(const Look& a, const Look& b) {
  int mismatching = 0;
  for (std::size_t k = 0; k < a.Pictures.size(); ++k)
    mismatching += Mismatches(a.Pictures[k], b.Pictures[k]);
  return mismatching;
}

// A switch of language at a tick after the game's start, as the window's language menu makes it.
struct Switch {
  std::uint32_t At;
  Language To;
};

// The moments looked at, after the game's start: the mode's name over the field during the
// intro, and the pause menu that Enter opens once it plays.
constexpr std::uint32_t DuringTheIntro = 600;
constexpr std::uint32_t PauseOpens = 3000;
constexpr std::uint32_t InThePauseMenu = 3600;
constexpr std::uint32_t PauseCloses = 4000;
constexpr std::uint32_t GameStops = 6000;

struct Played {
  std::map<std::uint32_t, Look>
      Looks;                       // by the tick after the start, and for a switch its tick + 1
  std::vector<std::uint8_t> Kept;  // the kept game, as its file holds it
};

// A 200-row game that cannot be lost (so that the side panel says it scores nothing), played in
// a window enlarged to 3×, from its start in `first`, with a few moves, the pause menu and the
// switches; looked at before and just after each switch and at the moments above.
Played Play(Language first, const std::vector<Switch>& switches) {
  const SpeakingIn speaking(first);
  ScriptedPlatform sys;
  SeamPlatform seam(sys);
  Form1 form(seam);
  for (Surface* s : {&form.Window, &form.FIELD, &form.KIROKU}) s->SetViewScale(EnlargedView);
  ReplayHeader header;
  header.Mode = GameMode::Scroll200;
  header.Relaxations.NonGameOver = true;
  PrepareReplayStart(form, header);
  Played played;
  const std::uint32_t start = sys.Now();
  for (std::uint32_t at : {DuringTheIntro, InThePauseMenu}) {
    const bool switchesThen =
        std::ranges::any_of(switches, [at](const Switch& change) { return change.At == at; });
    if (!switchesThen)
      sys.CallAt(start + at, [&played, &form, at] { played.Looks[at] = LookAt(form); });
  }
  for (const Switch& change : switches) {
    sys.CallAt(start + change.At, [&played, &form, change] {
      played.Looks[change.At] = LookAt(form);
      SpeakLanguage(change.To);
      form.SpeakAgain();
      played.Looks[change.At + 1] = LookAt(form);
    });
  }
  sys.TapAt(start + 2500, VK_LEFT);
  sys.TapAt(start + 2700, VK_SPACE, 120);
  sys.PressAt(start + PauseOpens, VK_RETURN);
  sys.ReleaseAt(start + PauseOpens + 100, VK_RETURN);
  sys.TapAt(start + PauseCloses, VK_SPACE);
  sys.TapAt(start + 4500, VK_UP);
  sys.StopAt = start + GameStops;
  seam.StartRecording(HeaderForGameOf(form));
  GameEnding ending = GameEnding::Closed;
  try {
    ending = KeptEndingOf(StartGame(form));
  } catch (const QuitSignal&) {
  }
  played.Kept = EncodeReplay(seam.FinishRecording(ending, FinalStateOf(form.State)));
  return played;
}

class LanguageSwitch : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

TEST_F(LanguageSwitch, MidGameShowsEveryScreenAsIfTheGameHadBeenInTheNewLanguageAllAlong) {
  const Played japanese = Play(Language::Japanese, {});
  const Played english = Play(Language::English, {});
  const Played switched = Play(Language::Japanese, {{DuringTheIntro, Language::English},
                                                    {DuringTheIntro + 100, Language::Japanese},
                                                    {InThePauseMenu, Language::English}});
  ASSERT_FALSE(english.Kept.empty());
  EXPECT_EQ(switched.Kept, japanese.Kept) << "the game plays on as it would have";
  EXPECT_EQ(english.Kept, japanese.Kept) << "the language never reaches the game";
  for (std::uint32_t at : {DuringTheIntro, InThePauseMenu}) {
    SCOPED_TRACE(at);
    const Look& before = switched.Looks.at(at);
    const Look& after = switched.Looks.at(at + 1);
    EXPECT_EQ(Mismatching(before, japanese.Looks.at(at)), 0);
    EXPECT_GT(Mismatching(after, before), 0) << "the texts change at once";
    EXPECT_EQ(Mismatching(after, english.Looks.at(at)), 0);
    EXPECT_EQ(after.Captions, english.Looks.at(at).Captions);
  }
  EXPECT_NE(english.Looks.at(InThePauseMenu).Captions, japanese.Looks.at(InThePauseMenu).Captions)
      << "the side panel speaks English too";
}

TEST_F(LanguageSwitch, BackToJapaneseShowsThePicturesOfAGameThatNeverLeftIt) {
  const Played japanese = Play(Language::Japanese, {});
  const Played switched = Play(Language::Japanese, {{DuringTheIntro, Language::English},
                                                    {DuringTheIntro + 100, Language::Japanese},
                                                    {InThePauseMenu - 200, Language::English},
                                                    {InThePauseMenu - 100, Language::Japanese}});
  EXPECT_EQ(switched.Kept, japanese.Kept);
  const Look& never = japanese.Looks.at(InThePauseMenu);
  const Look& back = switched.Looks.at(InThePauseMenu);
  // The game's own pictures, those that kept games compare, are the same to the pixel; the
  // enlarged views as the toolkit draws its large glyphs, whose edges may come out a shade apart
  // after other glyphs were drawn.
  for (std::size_t k = 0; k < never.Pictures.size(); k += 2)
    EXPECT_TRUE(back.Pictures[k] == never.Pictures[k]) << "game picture " << k / 2;
  for (std::size_t k = 1; k < never.Pictures.size(); k += 2)
    EXPECT_EQ(Mismatches(back.Pictures[k], never.Pictures[k]), 0) << "view " << k / 2;
  EXPECT_EQ(back.Captions, never.Captions);
}

}  // namespace
