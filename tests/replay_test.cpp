// Kept games: the replay file's codec and its refusals, the seam that keeps a game, and the
// property that every kept game plays again exactly as it was played.
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "frontend/replay_run.h"
#include "frontend/restart.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/replay_file.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// A small kept game with something in every stream.
Replay SmallReplay() {
  Replay r;
  r.Header.ProgramVersion = "1.2.3";
  r.Header.Mode = GameMode::Scroll200;
  r.Header.Relaxations.UnlimitShift = true;
  r.Header.IntroBold = true;
  r.End = {GameEnding::Restart, {1230, 45, 17, 0x0123456789ABCDEFull}, 61000, 5};
  r.Ticks = {4294967290u, 4294967295u, 3, 3, 1000};  // the tick wraps
  r.KeyRuns = {{0, -32767}, {5, 1}, {70000, -32768}};
  r.TrailingZeros = 9;
  r.Randoms = {0.0, 0.999999};
  r.Events = {{2, PumpEvent::FocusLoss}, {5, PumpEvent::FocusLoss}};
  return r;
}

void ExpectSameReplay(const Replay& a, const Replay& b) {
  EXPECT_EQ(a.Header.ProgramVersion, b.Header.ProgramVersion);
  EXPECT_EQ(a.Header.Mode, b.Header.Mode);
  EXPECT_EQ(a.Header.Relaxations, b.Header.Relaxations);
  EXPECT_EQ(a.Header.IntroBold, b.Header.IntroBold);
  EXPECT_EQ(a.End.Ending, b.End.Ending);
  EXPECT_EQ(a.End.Final, b.End.Final);
  EXPECT_EQ(a.End.DurationMs, b.End.DurationMs);
  EXPECT_EQ(a.End.Pumps, b.End.Pumps);
  EXPECT_EQ(a.Ticks, b.Ticks);
  EXPECT_EQ(a.KeyRuns, b.KeyRuns);
  EXPECT_EQ(a.TrailingZeros, b.TrailingZeros);
  EXPECT_EQ(a.Randoms, b.Randoms);
  EXPECT_EQ(a.Events, b.Events);
}

std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
  const auto decoded = DecodeReplay(bytes);
  if (const auto* error = std::get_if<ReplayError>(&decoded)) return error->Message;
  return "";
}

}  // namespace

TEST(ReplayFile, KeepsEveryStreamThroughEncodingAndDecoding) {
  const Replay kept = SmallReplay();
  const auto decoded = DecodeReplay(EncodeReplay(kept));
  ASSERT_TRUE(std::holds_alternative<Replay>(decoded)) << std::get<ReplayError>(decoded).Message;
  ExpectSameReplay(std::get<Replay>(decoded), kept);
}

TEST(ReplayFile, RefusesForeignDamagedNewerAndOtherRulesFilesWithTheirReason) {
  const std::vector<std::uint8_t> good = EncodeReplay(SmallReplay());
  auto with = [&good](std::size_t at, std::uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "これはぽろむにのリプレイではありません。"},
      {"a picture",
       {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0},
       "これはぽろむにのリプレイではありません。"},
      {"newer format", with(8, 2), "新しい版のぽろむにで作られたリプレイです。"},
      {"newer rules", with(9, RulesVersion + 1), "新しい版のぽろむにで作られたリプレイです。"},
      {"older rules", with(9, 0), "ルールの違う版のぽろむにで作られたリプレイです。"},
      {"a flipped byte of the body", with(good.size() - 3, good[good.size() - 3] ^ 0x10),
       "リプレイのファイルが壊れています。"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.reason) << c.what;
  // Cut short anywhere, or with a byte more, the file is damaged, never half read.
  for (std::size_t length = 8; length < good.size(); ++length) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + length);
    EXPECT_EQ(ErrorOf(cut), "リプレイのファイルが壊れています。") << length;
  }
  auto longer = good;
  longer.push_back(0);
  EXPECT_EQ(ErrorOf(longer), "リプレイのファイルが壊れています。");
}

namespace {

// Down is there often: in the bottom row it makes the field rise at once, so games end.
constexpr int PlayKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_DOWN,    VK_DOWN, VK_DOWN,
                            VK_DOWN, VK_SPACE, VK_Z,  VK_X,    VK_NUMPAD4, VK_OEM_6};

// One random game under random rules, kept through the seam: the pictures at every
// `SampleEvery`th pump, the end, and its replay file.
struct KeptRandomGame {
  static constexpr std::uint64_t SampleEvery = 211;
  explicit KeptRandomGame(std::uint32_t seed) : sys(100000 + seed * 7919), seam(sys), form(seam) {
    std::mt19937 random(seed);
    auto pick = [&random](int below) { return static_cast<int>(random() % below); };
    ReplayHeader header;
    header.ProgramVersion = "test";
    header.Mode = static_cast<GameMode>(pick(3));
    header.Relaxations = {pick(4) == 0, pick(4) == 0, pick(4) == 0};
    header.IntroBold = pick(2) == 0;
    sys.OnMenuCommand = [this](MenuCommand c) { HandleMenuCommand(form, c); };
    const std::uint32_t start = sys.Now();
    std::uint32_t length = 2500 + static_cast<std::uint32_t>(pick(25000));
    // Some scroll games are raced to their end with Down held in the bottom row.
    const bool race = header.Mode == GameMode::Scroll200 && pick(3) == 0;
    if (race) {
      header.Relaxations = {false, false, true};
      length = 60000;
    }
    for (std::uint32_t at = start + 100; !race && at < start + length;
         at += 20 + static_cast<std::uint32_t>(pick(400))) {
      const int key = PlayKeys[pick(std::size(PlayKeys))];
      if (key == VK_SPACE) {
        sys.PressAt(at, VK_SPACE);
        sys.TapAt(at + 30, PlayKeys[pick(4)]);
        sys.ReleaseAt(at + 90, VK_SPACE);
      } else {
        sys.TapAt(at, key, 10 + static_cast<std::uint32_t>(pick(300)));
      }
      if (pick(150) == 0) sys.FocusLossAt(at + 5);
      if (pick(100) == 0) sys.TapAt(at + 7, VK_RETURN);  // the pause menu
    }
    PrepareReplayStart(form, header);
    if (race) sys.PressAt(sys.Now() + 2400, VK_DOWN);
    if (pick(6) == 0)
      sys.MenuAt(start + static_cast<std::uint32_t>(pick(length)), MenuCommand::Restart);
    sys.StopAt = start + length;
    sys.OnPump = [this] {
      if (++pumps % SampleEvery == 0)
        pictures.push_back({form.FIELD.Image(), form.Window.Image(), form.SCORELABEL.Text()});
    };
    seam.StartRecording(HeaderForGameOf(form));
    GameEnding ending = GameEnding::Quit;
    try {
      const GameEnd end = StartGame(form);
      ending = end == GameEnd::Lost        ? GameEnding::GameOver
               : end == GameEnd::ScrollEnd ? GameEnding::ScrollEnd
                                           : GameEnding::Quit;
    } catch (const RestartSignal&) {
      ending = GameEnding::Restart;
    } catch (const QuitSignal&) {
      ending = GameEnding::Closed;
    }
    sys.OnPump = nullptr;
    kept = seam.FinishRecording(ending, FinalStateOf(form.State));
    file = EncodeReplay(kept);
  }
  struct Picture {
    QImage field, window;
    std::string score;
  };
  ScriptedPlatform sys;
  SeamPlatform seam;
  Form1 form;
  std::uint64_t pumps = 0;
  std::vector<Picture> pictures;
  Replay kept;
  std::vector<std::uint8_t> file;
};

// Takes the same pictures of the replayed game.
class PictureTaker : public ReplayPacer {
 public:
  explicit PictureTaker(Form1& form) : form_(form) {}
  void BeforePump(std::uint32_t) override {
    if (++pumps_ % KeptRandomGame::SampleEvery == 0)
      pictures.push_back({form_.FIELD.Image(), form_.Window.Image(), form_.SCORELABEL.Text()});
  }
  std::vector<KeptRandomGame::Picture> pictures;

 private:
  Form1& form_;
  std::uint64_t pumps_ = 0;
};

// The same pixels, or pixels that differ only by the toolkit's antialiasing noise.
bool SamePicture(const QImage& a, const QImage& b) {
  return a == b || Mismatches(a, b) == 0;
}

}  // namespace

// Two thousand games in sixteen shards that run side by side. The sanitizer build, several times
// slower, plays every fourth of them and the plain build all: the sanitizer looks at how the
// reader and the seam touch memory, which the same kinds of game show as well in fewer.
class KeptGames : public testing::TestWithParam<std::uint32_t> {};
constexpr std::uint32_t GamesPerShard = 125;
#ifdef POROMUNI_SANITIZED
constexpr std::uint32_t SeedStep = 4;
#else
constexpr std::uint32_t SeedStep = 1;
#endif

TEST_P(KeptGames, EveryRandomGamePlaysAgainToTheSameEndThroughTheSamePictures) {
  EnsureQtApp();
  int endings[GameEndingCount] = {};
  const std::uint32_t first = GetParam() * GamesPerShard + 1;
  for (std::uint32_t seed = first; seed < first + GamesPerShard; seed += SeedStep) {
    KeptRandomGame game(seed);
    ++endings[static_cast<int>(game.kept.End.Ending)];
    ASSERT_EQ(game.pumps, game.kept.End.Pumps) << seed;
    const auto decoded = DecodeReplay(game.file);
    ASSERT_TRUE(std::holds_alternative<Replay>(decoded)) << seed;
    const Replay& replay = std::get<Replay>(decoded);

    ScriptedPlatform machine;
    SeamPlatform seam(machine);
    Form1 form(seam);
    PictureTaker taker(form);
    const auto run = RunReplay(form, seam, replay, &taker);
    ASSERT_TRUE(std::holds_alternative<ReplayRun>(run))
        << seed << ": " << std::get<std::string>(run);
    EXPECT_EQ(std::get<ReplayRun>(run).Final, FinalStateOf(game.form.State)) << seed;
    EXPECT_EQ(form.State.Cell, game.form.State.Cell) << seed;
    EXPECT_EQ(form.State.BiggestPop, game.form.State.BiggestPop) << seed;
    ASSERT_EQ(taker.pictures.size(), game.pictures.size()) << seed;
    for (std::size_t i = 0; i < taker.pictures.size(); ++i) {
      ASSERT_TRUE(SamePicture(taker.pictures[i].field, game.pictures[i].field))
          << seed << " picture " << i;
      ASSERT_TRUE(SamePicture(taker.pictures[i].window, game.pictures[i].window))
          << seed << " picture " << i;
      ASSERT_EQ(taker.pictures[i].score, game.pictures[i].score) << seed << " picture " << i;
    }
  }
  // The random games end in every way a game can end.
  for (int ending = 0; ending < GameEndingCount; ++ending)
    EXPECT_GT(endings[ending], 0) << "no game ended as " << ending;
}

INSTANTIATE_TEST_SUITE_P(Shards, KeptGames, testing::Range(0u, 16u));

// The reader meets files that are almost replays: each of a kept game's bytes changed, runs cut
// out and put in, and bodies of random bytes behind a correct frame. It refuses or reads them and
// never reads past what it holds (the sanitizer build checks that).
TEST(ReplayFile, SurvivesMutatedAndRandomFilesWithoutCrashing) {
  EnsureQtApp();
  KeptRandomGame game(5);
  const std::vector<std::vector<std::uint8_t>> originals = {EncodeReplay(SmallReplay()), game.file};
  std::mt19937 random(1919);
  int read = 0;
  for (int i = 0; i < 100000; ++i) {
    std::vector<std::uint8_t> bytes = originals[random() % originals.size()];
    switch (random() % 4) {
      case 0:
        for (int n = 1 + random() % 4; n > 0; --n)
          bytes[random() % bytes.size()] ^= 1 << (random() % 8);
        break;
      case 1:
        bytes.resize(random() % bytes.size());
        break;
      case 2:
        bytes.insert(bytes.begin() + random() % bytes.size(), random() % 64,
                     static_cast<std::uint8_t>(random()));
        break;
      case 3: {
        std::vector<std::uint8_t> body(random() % 200);
        for (auto& b : body)
          b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 3);
        bytes = FrameReplayBody(body);
        break;
      }
    }
    if (std::holds_alternative<Replay>(DecodeReplay(bytes))) ++read;
  }
  EXPECT_LT(read, 100000);
}

// A replay that is read whole but does not play as it was kept is refused, not shown wrong.
TEST(KeptGames, AReplayWhoseAnswersDoNotFitTheGameIsRefused) {
  EnsureQtApp();
  KeptRandomGame game(11);
  struct Case {
    const char* what;
    std::function<void(Replay&)> spoil;
  };
  const std::vector<Case> cases = {
      {"another score", [](Replay& r) { r.End.Final.Score += 10; }},
      {"another field", [](Replay& r) { r.End.Final.FieldPrint ^= 1; }},
      {"a tick short", [](Replay& r) { r.Ticks.pop_back(); }},
      {"a tick more", [](Replay& r) { r.Ticks.push_back(r.Ticks.back()); }},
      {"another random row seed",
       [](Replay& r) { r.Randoms[0] = r.Randoms[0] < 0.5 ? 0.75 : 0.25; }},
      {"another ending", [](Replay& r) { r.End.Ending = GameEnding::ScrollEnd; }},
  };
  for (const Case& c : cases) {
    Replay spoilt = game.kept;
    c.spoil(spoilt);
    const auto run = VerifyReplay(spoilt);
    ASSERT_TRUE(std::holds_alternative<std::string>(run)) << c.what;
    EXPECT_EQ(std::get<std::string>(run), PlaysDifferently) << c.what;
  }
  EXPECT_TRUE(std::holds_alternative<ReplayRun>(VerifyReplay(game.kept)));
}
