// Kept games: the replay file's codec and its refusals, the seam that keeps a game, and the
// property that every kept game plays again exactly as it was played.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <fstream>
#include <random>

#include "frontend/replay_command.h"
#include "frontend/replay_run.h"
#include "frontend/restart.h"
#include "frontend/runner.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/replay_file.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// A small kept game with something in every stream.
Replay SmallReplay() {
  Replay r;
  r.Header.ProgramVersion = "1.2.3";
  r.Header.Mode = GameMode::Scroll200;
  r.Header.Relaxations.UnlimitShift = true;
  r.Header.IntroBold = true;
  r.End = {GameEnding::Restart, {1230, 45, 17, 0x0123456789ABCDEFull}, 1006, 5};
  r.Ticks = {4294967290u, 4294967295u, 3, 3, 1000};  // the tick wraps, 1006 ms from first to last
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
    seam.OnMenuCommand = [this](MenuCommand c) { HandleMenuCommand(form, c); };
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
      ending = KeptEndingOf(StartGame(form));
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

namespace {

constexpr const char* DamagedFile = "リプレイのファイルが壊れています。";

// Counts the pumps that a replay plays.
class PumpCounter : public ReplayPacer {
 public:
  void BeforePump(std::uint32_t) override { ++pumps; }
  std::uint64_t pumps = 0;
};

struct CountedRun {
  std::string refusal;  // empty when it played to the end it was kept with
  std::uint64_t pumps = 0;
};

CountedRun PlayCounted(const Replay& replay) {
  ScriptedPlatform machine;
  SeamPlatform seam(machine);
  Form1 form(seam);
  PumpCounter counter;
  const auto run = RunReplay(form, seam, replay, &counter);
  const auto* refusal = std::get_if<std::string>(&run);
  return {refusal != nullptr ? *refusal : "", counter.pumps};
}

// An hour of a free game with fixed rows that is never lost, with the player away: its passes
// sleep to each timed step, as the window build's do.
Replay IdleHour() {
  constexpr std::uint32_t HourMs = 3'600'000;
  ScriptedPlatform sys;
  sys.SkipQuietPasses = true;
  SeamPlatform seam(sys);
  Form1 form(seam);
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  header.Relaxations.NonGameOver = true;
  PrepareReplayStart(form, header);
  sys.StopAt = sys.Now() + HourMs;
  seam.StartRecording(HeaderForGameOf(form));
  EXPECT_THROW(StartGame(form), QuitSignal);
  return seam.FinishRecording(GameEnding::Closed, FinalStateOf(form.State));
}

// The pumps that the replay plays before its game reads the clock more than `ms` after its first
// reading.
std::uint64_t PumpsWithinTheFirst(const Replay& r, std::uint32_t ms) {
  class Counter : public ReplayPacer {
   public:
    explicit Counter(std::uint32_t until) : until_(until) {}
    void BeforePump(std::uint32_t nextTick) override { pumps += nextTick <= until_; }
    std::uint64_t pumps = 0;

   private:
    std::uint32_t until_;
  } counter(r.Ticks.front() + ms);
  ScriptedPlatform machine;
  SeamPlatform seam(machine);
  Form1 form(seam);
  RunReplay(form, seam, r, &counter);
  return counter.pumps;
}

// From its `from`th answer on, the clock answers what it answered then.
void FreezeClockFrom(Replay& r, std::size_t from) {
  std::fill(r.Ticks.begin() + static_cast<std::ptrdiff_t>(from), r.Ticks.end(), r.Ticks[from]);
}

// The first answer of the clock at least `ms` after its first.
std::size_t AnswerAfter(const Replay& r, std::uint32_t ms) {
  std::size_t i = 0;
  while (i + 1 < r.Ticks.size() && r.Ticks[i] - r.Ticks.front() < ms) ++i;
  return i;
}

}  // namespace

// A replay that cannot be the game it claims, with a clock that stands still, runs back or runs
// longer or shorter than its kept duration, is refused before it plays, or, where its claims fit,
// as soon as its clock stands still while the game pumps on: it never plays more pumps than a
// kept game of its duration could make.
TEST(KeptGames, AReplayWhoseClockCannotBeTheGamesIsRefusedWithinItsClaimedDuration) {
  EnsureQtApp();
  const KeptRandomGame game(11);
  const Replay hour = IdleHour();
  struct Case {
    const char* what;
    const Replay& base;
    std::function<void(Replay&)> spoil;
    bool claimsFit;  // the file is read, and the replay refused while it plays
  };
  const Case cases[] = {
      {"a clock that never moves", game.kept, [](Replay& r) { FreezeClockFrom(r, 0); }, false},
      {"a clock that never moves, the duration cut to fit", game.kept,
       [](Replay& r) {
         FreezeClockFrom(r, 0);
         r.End.DurationMs = 0;
       },
       true},
      {"a clock that stops a second in, the duration cut to fit", game.kept,
       [](Replay& r) {
         const std::size_t stop = AnswerAfter(r, 1000);
         FreezeClockFrom(r, stop);
         r.End.DurationMs = r.Ticks[stop] - r.Ticks.front();
       },
       true},
      {"a clock that runs back once", game.kept,
       [](Replay& r) {
         const std::size_t at = AnswerAfter(r, 1000);
         std::swap(r.Ticks[at - 1], r.Ticks[at]);
       },
       false},
      {"a duration a minute longer", game.kept, [](Replay& r) { r.End.DurationMs += 60000; },
       false},
      {"a duration a millisecond shorter", game.kept, [](Replay& r) { --r.End.DurationMs; }, false},
      {"more pumps than the duration allows", game.kept,
       [](Replay& r) { r.End.Pumps = MaxPumpsFor(r.End.DurationMs) + 1; }, false},
      {"an hour's game that claims five seconds", hour, [](Replay& r) { r.End.DurationMs = 5000; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay spoilt = c.base;
    c.spoil(spoilt);
    const CountedRun run = PlayCounted(spoilt);
    EXPECT_EQ(run.refusal, PlaysDifferently);
    if (c.claimsFit) {
      // Once the clock stands still, a few pumps more than the game made up to then.
      EXPECT_LE(run.pumps, PumpsWithinTheFirst(c.base, spoilt.End.DurationMs) + MaxPumpsPerMs);
      EXPECT_TRUE(std::holds_alternative<Replay>(DecodeReplay(EncodeReplay(spoilt))));
    } else {
      EXPECT_EQ(run.pumps, 0u) << "refused before it plays";
      EXPECT_EQ(ErrorOf(EncodeReplay(spoilt)), DamagedFile);
    }
  }
  for (const Replay* kept : {&game.kept, &hour}) {
    const CountedRun run = PlayCounted(*kept);
    EXPECT_EQ(run.refusal, "");
    EXPECT_EQ(run.pumps, kept->End.Pumps);
  }
}

// `--verify` compares the kept duration too: the history would show a changed one.
TEST(KeptGames, AFileWhoseDurationWasChangedFailsVerification) {
  EnsureQtApp();
  const KeptRandomGame game(11);
  TempFolder folder("verify");
  Replay changed = game.kept;
  changed.End.DurationMs *= 2;
  struct Case {
    const char* what;
    const Replay& replay;
    int status;
    const char* says;
  };
  const Case cases[] = {{"as it was kept", game.kept, 0, "得点: "},
                        {"its duration doubled", changed, 1, DamagedFile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / "game.poromuni-replay";
    ASSERT_TRUE(WriteReplayFile(file, EncodeReplay(c.replay)));
    std::FILE* out = std::tmpfile();
    const int status = VerifyReplayFile(file, out, out);
    std::rewind(out);
    std::string said(4096, '\0');
    said.resize(std::fread(said.data(), 1, said.size(), out));
    std::fclose(out);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

namespace {

struct ProcessCost {
  int status = -1;
  double cpuSeconds = 0;
};

// Runs `poromuni --verify FILE` and measures the processor time that the process itself took.
ProcessCost VerifyInAProcess(const std::string& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(POROMUNI_BINARY, POROMUNI_BINARY, "--verify", file.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return {};
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

long PeakKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes the replay that `make` makes from a process of its own, so that making it leaves no
// mark on this process's peak of memory.
bool WriteFromAProcessOfItsOwn(const std::string& file, const std::function<Replay()>& make) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(WriteReplayFile(file, EncodeReplay(make())) ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> BytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A file of a few kilobytes whose clock never moves claims eight million passes of a game that
// lasts no time. The reader refuses it from the head of its body, before unpacking the rest, and
// the program takes no more processor time over it than over checking a real minute's game.
TEST(KeptGames, ASmallFileWhoseClockNeverMovesIsRefusedForLessThanARealGameCosts) {
  constexpr std::uint64_t Passes = 8'000'000;
  constexpr long MemoryMarginKiB = 4 * 1024;
  constexpr double CpuMarginSeconds = 2;
  TempFolder folder("frozen");
  const std::string frozen = folder / "frozen.poromuni-replay";
  ASSERT_TRUE(WriteFromAProcessOfItsOwn(frozen, [] {
    Replay r;
    r.Header.Mode = GameMode::FixedFree;
    r.End = {GameEnding::Closed, {}, 0, Passes};
    r.Ticks.assign(Passes, 100000);
    r.TrailingZeros = Passes * 24;
    r.Randoms = {0.5};
    return r;
  }));
  const std::vector<std::uint8_t> bytes = BytesOf(frozen);
  EXPECT_LT(bytes.size(), 64u * 1024);
  const long before = PeakKiB();
  EXPECT_EQ(ErrorOf(bytes), DamagedFile);
  EXPECT_LT(PeakKiB() - before, MemoryMarginKiB) << "KiB more at the peak";

  // The demo that ships with the game: a minute of a scripted player.
  const std::string demo = folder / "demo.poromuni-replay";
  {
    QFile shipped(QStringLiteral(":/assets/demo.poromuni-replay"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray shippedBytes = shipped.readAll();
    ASSERT_TRUE(WriteReplayFile(demo, {shippedBytes.begin(), shippedBytes.end()}));
  }
  const ProcessCost real = VerifyInAProcess(demo);
  ASSERT_EQ(real.status, 0);
  const ProcessCost refused = VerifyInAProcess(frozen);
  EXPECT_EQ(refused.status, 1);
  std::printf("processor time: %.2f s for a real minute, %.2f s for the frozen file\n",
              real.cpuSeconds, refused.cpuSeconds);
  EXPECT_LT(refused.cpuSeconds, real.cpuSeconds + CpuMarginSeconds);
}

// A window whose pumps take no time (a flood of events) while the pause key is held: the seam
// keeps no more pumps in a millisecond than a replay is allowed, and the game plays on as the
// clock runs and plays again as it was kept.
TEST(KeptGames, AGameKeptWhileItsWindowPumpsWithoutTakingTimePlaysAgain) {
  EnsureQtApp();
  constexpr std::uint64_t Guard = 1'000'000;
  ScriptedPlatform sys;
  sys.PumpStepMs = 0;
  SeamPlatform seam(sys);
  Form1 form(seam);
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  PrepareReplayStart(form, header);
  const std::uint32_t start = sys.Now();
  sys.PressAt(start + 3000, VK_P);
  sys.ReleaseAt(start + 3500, VK_P);
  sys.TapAt(start + 4000, VK_SPACE);
  sys.StopAt = start + 6000;
  sys.OnPump = [&sys] {
    if (sys.pumps > Guard) sys.StopAt = 0;  // a clock that never moves again: stop the game
  };
  seam.StartRecording(HeaderForGameOf(form));
  EXPECT_THROW(StartGame(form), QuitSignal);
  const Replay kept = seam.FinishRecording(GameEnding::Closed, FinalStateOf(form.State));
  EXPECT_LT(sys.pumps, Guard) << "the clock ran on through the held key";
  EXPECT_GT(kept.End.DurationMs, 5000u);
  const CountedRun run = PlayCounted(kept);
  EXPECT_EQ(run.refusal, "");
  EXPECT_EQ(run.pumps, kept.End.Pumps);
}

// A game kept before the menus slept through their still passes asked the clock and the keys at
// every pass of its pause menu: it still plays as it was kept, read from its file, and so does a
// game kept now, whose pause sleeps between the arrow's steps.
TEST(ReplayRules, AGameKeptBeforeTheMenusSleptPlaysItsPauseAsKept) {
  EnsureQtApp();
  std::vector<std::uint64_t> pumps;
  for (const std::uint32_t rules : {OldestPlayedRules, RulesVersion}) {
    SCOPED_TRACE(rules);
    ReplayHeader header;
    header.Mode = GameMode::FixedFree;
    header.Rules = rules;
    const Replay kept = KeptScriptedGame(header, [](ScriptedPlatform& sys, std::uint32_t start) {
      sys.TapAt(start + 3000, VK_ESCAPE);
      sys.TapAt(start + 3800, VK_DOWN);
      sys.TapAt(start + 4400, VK_UP);
      sys.TapAt(start + 5000, VK_SPACE);
      sys.TapAt(start + 5600, VK_RIGHT);
      sys.StopAt = start + 6500;
    });
    const auto read = DecodeReplay(EncodeReplay(kept));
    ASSERT_TRUE(std::holds_alternative<Replay>(read));
    EXPECT_EQ(std::get<Replay>(read).Header.Rules, rules);
    const auto played = VerifyReplay(std::get<Replay>(read));
    ASSERT_TRUE(std::holds_alternative<ReplayRun>(played)) << std::get<std::string>(played);
    EXPECT_EQ(std::get<ReplayRun>(played).Final.Score, kept.End.Final.Score);
    pumps.push_back(kept.End.Pumps);
  }
  EXPECT_GT(pumps[0], pumps[1] + 200) << "the older game's pause menu pumped at every pass";
}
