// A kept game is the same game in every language: the shipped demo and games kept in Japanese
// play to their kept end while another language is spoken, and a game kept while it is spoken
// is, byte for byte, the game kept in Japanese.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "frontend/replay_run.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/replay_file.h"
#include "replay/seam_platform.h"
#include "tests/each_language.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

Replay ShippedDemo() {
  QFile demo(QStringLiteral(":/assets/demo.poromuni-replay"));
  if (!demo.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = demo.readAll();
  const auto decoded = DecodeReplay(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return std::holds_alternative<Replay>(decoded) ? std::get<Replay>(decoded) : Replay{};
}

// A 200-row game that cannot be lost, with moves, a lift and the pause menu opened and closed:
// the side panel counts the rows left and says that it scores nothing.
Replay KeptScrollGame() {
  ReplayHeader header;
  header.Mode = GameMode::Scroll200;
  header.Relaxations.NonGameOver = true;
  return KeptScriptedGame(header, [](ScriptedPlatform& sys, std::uint32_t start) {
    for (std::uint32_t at = start + 2500; at < start + 9000; at += 230)
      sys.TapAt(at, (at / 230) % 3 == 0 ? VK_SPACE : VK_RIGHT, 90);
    sys.TapAt(start + 9500, VK_V, 150);
    sys.PressAt(start + 10000, VK_RETURN);
    sys.ReleaseAt(start + 10100, VK_RETURN);
    sys.TapAt(start + 11000, VK_SPACE);
    sys.StopAt = start + 14000;
  });
}

struct KeptCase {
  const char* name;
  std::function<Replay()> keep;
};

const KeptCase KeptCases[] = {
    {"FreeGame", [] { return KeptPlayedGame(12000); }},
    {"ScrollGame", KeptScrollGame},
};

// Plays the replay with no window and tells how it ended, or why it did not end as kept.
::testing::AssertionResult PlaysToItsKeptEnd(const Replay& replay) {
  const auto run = VerifyReplay(replay);
  if (std::holds_alternative<std::string>(run))
    return ::testing::AssertionFailure() << std::get<std::string>(run);
  const ReplayRun& ended = std::get<ReplayRun>(run);
  if (ended.Ending != replay.End.Ending || !(ended.Final == replay.End.Final))
    return ::testing::AssertionFailure() << "it ends otherwise than it was kept";
  return ::testing::AssertionSuccess();
}

class KeptGamesIn : public ::testing::TestWithParam<GameLanguage> {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

TEST_P(KeptGamesIn, TheShippedDemoPlaysToItsKeptEnd) {
  const Replay demo = ShippedDemo();
  ASSERT_FALSE(demo.Ticks.empty());
  const SpeakingIn speaking(GetParam().Spoken);
  ASSERT_TRUE(speaking.Loaded());
  EXPECT_TRUE(PlaysToItsKeptEnd(demo));
}

TEST_P(KeptGamesIn, AGameKeptInJapanesePlaysAndOneKeptInTheLanguageIsTheSameGame) {
  for (const KeptCase& c : KeptCases) {
    SCOPED_TRACE(c.name);
    const Replay japanese = c.keep();
    ASSERT_FALSE(japanese.Ticks.empty());
    const SpeakingIn speaking(GetParam().Spoken);
    ASSERT_TRUE(speaking.Loaded());
    EXPECT_TRUE(PlaysToItsKeptEnd(japanese));
    EXPECT_EQ(EncodeReplay(c.keep()), EncodeReplay(japanese));
  }
}

// The line over a watched game tells what plays in the language spoken, and speaks the new one
// as soon as the player switches, while the replay stands paused.
TEST(WatchedGame, ItsStatusLineSpeaksTheLanguageOfTheMoment) {
  EnsureQtApp();
  const Replay kept = KeptShortGame();
  const SpeakingIn japanese(Language::Japanese);  // and Japanese again whatever happens
  ScriptedPlatform live;
  SeamPlatform seam(live);
  Form1 form(seam);
  std::vector<std::string> statuses;
  ViewerOptions options;
  options.ShowStatus = [&statuses](const std::string& status) { statuses.push_back(status); };
  const std::uint32_t start = live.Now();
  live.TapAt(start + 500, VK_SPACE);
  std::vector<std::string> shownBeforeTheSwitch;
  live.CallAt(start + 800, [&] {
    shownBeforeTheSwitch = statuses;
    SpeakLanguage(Language::English);
  });
  live.CallAt(start + 1200, [] { SpeakLanguage(Language::Japanese); });
  live.StopAt = start + 1500;
  WatchReplay(form, seam, kept, options);
  ASSERT_FALSE(shownBeforeTheSwitch.empty());
  EXPECT_EQ(shownBeforeTheSwitch.back(), "リプレイ ×1 一時停止 0:00 / 0:01");
  ASSERT_GT(statuses.size(), shownBeforeTheSwitch.size());
  EXPECT_EQ(statuses[shownBeforeTheSwitch.size()], "Replay ×1 Pause 0:00 / 0:01");
  EXPECT_EQ(statuses.back(), "リプレイ ×1 一時停止 0:00 / 0:01");
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, KeptGamesIn, ::testing::ValuesIn(GameLanguages),
                         ParamName());

}  // namespace
