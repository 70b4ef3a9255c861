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
#include "replay/replay_file.h"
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

INSTANTIATE_TEST_SUITE_P(EachLanguage, KeptGamesIn, ::testing::ValuesIn(GameLanguages),
                         ParamName());

}  // namespace
