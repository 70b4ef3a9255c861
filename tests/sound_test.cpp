// The game heard through SDL's disk audio driver, which writes the stream the device would play
// to a file: the effects, where they start in the stream, how a pop grows with its lump, the
// silence between, nothing with the sounds off, and a game without any sound device.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/title_screen.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "playfield/rising.h"
#include "presentation/form.h"
#include "sdl/game_sounds.h"
#include "sdl/sdl_session.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

constexpr std::uint32_t Start = 100000;
// The intro: 500 ms of mode name, 1300 ms of READY?, 500 ms of GO!!, each ending one tick late.
constexpr std::uint32_t IntroMs = 501 + 1301 + 501;
constexpr std::uint32_t PlayStart = Start + IntroMs;
constexpr int SamplesPerMs = SoundRate / 1000;
// A stretch this long without a sound separates two effects in the written stream.
constexpr std::size_t QuietGap = 50 * SamplesPerMs;

std::filesystem::path FreshFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string("poromuni-") + name + "-" + std::to_string(::getpid()) + ".raw");
}

std::vector<std::int16_t> ReadStream(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Where each sound after a quiet gap starts in the stream, and where it ends.
struct Heard {
  std::size_t Begin;
  std::size_t End;
};
std::vector<Heard> SoundsIn(const std::vector<std::int16_t>& stream) {
  std::vector<Heard> heard;
  std::size_t quiet = QuietGap;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == 0) {
      ++quiet;
      continue;
    }
    if (quiet >= QuietGap) {
      heard.push_back({i, i + 1});
    } else {
      heard.back().End = i + 1;
    }
    quiet = 0;
  }
  return heard;
}

// The stream's samples from `at` on are the sum of the clips, played as made at these gains,
// give or take the rounding to 16 bits: the effects are there, and nothing else is.
::testing::AssertionResult StreamHolds(const std::vector<std::int16_t>& stream, std::size_t at,
                                       const std::vector<std::pair<const SoundClip*, float>>& mix) {
  std::size_t length = 0;
  for (const auto& [clip, gain] : mix) length = std::max(length, clip->Samples.size());
  if (at + length > stream.size()) return ::testing::AssertionFailure() << "the stream ends early";
  for (std::size_t i = 0; i < length; ++i) {
    float expected = 0.0f;
    for (const auto& [clip, gain] : mix)
      if (i < clip->Samples.size()) expected += gain * clip->Samples[i];
    expected = std::clamp(expected, -1.0f, 1.0f) * 32767.0f;
    if (std::abs(expected - static_cast<float>(stream[at + i])) > 3.0f)
      return ::testing::AssertionFailure()
             << "sample " << i << " is " << stream[at + i] << ", the effects make " << expected;
  }
  return ::testing::AssertionSuccess();
}

// The clip starts where its first sound is heard, less the quiet samples it starts with.
std::size_t ClipStart(const Heard& heard, const SoundClip& clip) {
  std::size_t lead = 0;
  while (lead < clip.Samples.size() && std::lround(clip.Samples[lead] * 32767.0f) == 0) ++lead;
  return heard.Begin - std::min(lead, heard.Begin);
}

// A game of fixed rows with its sounds written by the disk driver. The virtual clock keeps step
// with the real one, as the device's stream does, so that a pass's tick says where in the
// stream its effects belong.
class SoundGame : public ::testing::Test {
 protected:
  SoundGame() : file_(FreshFile("sounds")) {
    EnsureQtApp();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  ~SoundGame() override { std::filesystem::remove(file_); }

  void Field(const std::vector<std::string>& field, int col, int row) {
    form.State.Mode = GameMode::FixedFree;
    SetUpGameScreen(form);
    form.State = PushableField(field, col, row);
  }

  // Plays until `playMs` after the intro and returns the stream that was written.
  std::vector<std::int16_t> Play(std::uint32_t playMs, const SoundChoice& choice = {}) {
    {
      SdlSession sdl;
      SoundOutput output(complaints_);
      GameSounds sounds(form, output, bank, nullptr);
      sounds.Choose(choice);
      using Clock = std::chrono::steady_clock;
      const auto wallStart = Clock::now();
      // The pass that starts a sound in a resting device runs right after the pump before it;
      // the device mixes the sound in its next buffer, and the test waits for that buffer.
      auto lastPumpEnd = wallStart;
      std::uint64_t mixedAtLastPump = output.MixedSamples();
      bool pausedAtLastPump = output.Paused();
      sys.OnPump = [&] {
        if (pausedAtLastPump && !output.Paused()) {
          // The guard only ends a device that never mixes; a loaded machine takes longer.
          while (output.MixedSamples() == mixedAtLastPump &&
                 Clock::now() - lastPumpEnd < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          wokenAndMixed.push_back(output.MixedSamples() != mixedAtLastPump);
        }
        std::this_thread::sleep_until(wallStart + std::chrono::milliseconds(sys.Now() - Start));
        lastPumpEnd = Clock::now();
        restedOnTheWay = restedOnTheWay || output.Resting();
        mixedAtLastPump = output.MixedSamples();
        pausedAtLastPump = output.Paused();
      };
      sys.StopAt = PlayStart + playMs;
      EXPECT_THROW(RunGame(form), QuitSignal);
      pausedAtEnd = output.Paused();
      EXPECT_TRUE(output.Available());
      sys.OnPump = nullptr;
    }
    return ReadStream(file_);
  }

  ScriptedPlatform sys{Start};
  Form1 form{sys};
  const SoundBank bank;
  bool pausedAtEnd = false;
  bool restedOnTheWay = false;
  // For each sound that woke the resting device: whether the device then mixed a buffer.
  std::vector<bool> wokenAndMixed;

 private:
  std::filesystem::path file_;
  std::FILE* complaints_ = std::tmpfile();
};

}  // namespace

TEST(SoundBank, EveryEventHasAShortClipOfItsOwn) {
  EnsureQtApp();
  const SoundBank bank;
  for (int k = 0; k < GameEventCount; ++k) {
    const SoundClip& clip = bank.For(static_cast<GameEvent>(k));
    EXPECT_GT(clip.Samples.size(), 10u * SamplesPerMs) << SoundNameOf(static_cast<GameEvent>(k));
    EXPECT_LT(clip.Samples.size(), 1500u * SamplesPerMs) << SoundNameOf(static_cast<GameEvent>(k));
    for (int j = 0; j < k; ++j)
      EXPECT_NE(clip.Samples, bank.For(static_cast<GameEvent>(j)).Samples)
          << SoundNameOf(static_cast<GameEvent>(k)) << " sounds as "
          << SoundNameOf(static_cast<GameEvent>(j));
  }
}

// Each effect of a short game is in the stream, alone, at the pass that caused it: the buffer
// after the pass mixes it, and the stream between two effects is as long as the
// ticks between their passes, within one buffer and the disk driver's drift: its thread sleeps
// a fixed 10 ms for each buffer it writes, so on a busy machine its stream falls behind the
// clock by a few percent.
// After the last the stream is silent and the device is paused; the silent intro closed it.
TEST_F(SoundGame, EachEffectStartsWithinOneBufferOfItsPassAndSilenceFollows) {
  Field({"##......", "......##"}, 0, 14);
  struct Expected {
    std::uint32_t tick;
    GameEvent event;
  };
  const std::vector<Expected> expected = {
      {PlayStart + 100, GameEvent::CursorStep}, {PlayStart + 400, GameEvent::CursorStep},
      {PlayStart + 700, GameEvent::Lift},       {PlayStart + 1000, GameEvent::Drop},
      {PlayStart + 1330, GameEvent::Push},
  };
  sys.TapAt(PlayStart + 100, VK_RIGHT);
  sys.TapAt(PlayStart + 400, VK_LEFT);
  sys.PressAt(PlayStart + 700, VK_Z);
  sys.ReleaseAt(PlayStart + 1000, VK_Z);
  sys.PressAt(PlayStart + 1300, VK_SPACE);
  sys.TapAt(PlayStart + 1330, VK_RIGHT);
  sys.ReleaseAt(PlayStart + 1360, VK_SPACE);
  const auto stream = Play(2000);
  const auto heard = SoundsIn(stream);
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const SoundClip& clip = bank.For(expected[k].event);
    const std::size_t at = ClipStart(heard[k], clip);
    EXPECT_TRUE(StreamHolds(stream, at, {{&clip, 1.0f}})) << SoundNameOf(expected[k].event);
    if (k == 0) continue;
    const double ticks = expected[k].tick - expected[k - 1].tick;
    const double between =
        static_cast<double>(at - ClipStart(heard[k - 1], bank.For(expected[k - 1].event)));
    EXPECT_NEAR(between, ticks * SamplesPerMs, SoundBufferSamples + 0.1 * ticks * SamplesPerMs)
        << SoundNameOf(expected[k].event) << " after " << SoundNameOf(expected[k - 1].event);
  }
  // Every effect woke the device from rest and was mixed after its pass (how soon is a figure of
  // bench/sound_bench).
  EXPECT_EQ(wokenAndMixed, std::vector<bool>(expected.size(), true));
  const std::size_t lastEnd = heard.back().End;
  EXPECT_GT(stream.size() - lastEnd, 400u * SamplesPerMs) << "the stream runs on, silent";
  EXPECT_TRUE(pausedAtEnd);
  EXPECT_TRUE(restedOnTheWay) << "the intro's silence of over two seconds let the device rest";
}

// A tap of Down in the bottom row raises the field once; the lump of ten in the top rows pops,
// which gives a Shift Chance: three effects that start together in one buffer.
TEST_F(SoundGame, ARiseThatPopsPlaysTheRiseThePopAndTheNewChanceTogether) {
  std::vector<std::string> field = {"........", "#####...", "#####..."};
  field.resize(FieldRows - 1, "........");
  field.push_back(".......#");
  Field(field, 7, 15);
  sys.TapAt(PlayStart + 200, VK_DOWN, 1);
  const auto stream = Play(900);
  ASSERT_EQ(form.State.BiggestPop, 10);
  const auto heard = SoundsIn(stream);
  ASSERT_EQ(heard.size(), 1u);
  const SoundClip& rise = bank.For(GameEvent::Rise);
  const SoundClip& pop = bank.For(GameEvent::Pop);
  const SoundClip& chance = bank.For(GameEvent::ShiftChance);
  // The three start on the same buffer's first sample, where the device woke.
  const std::size_t at = heard[0].Begin - heard[0].Begin % SoundBufferSamples;
  EXPECT_TRUE(StreamHolds(
      stream, at, {{&rise, 1.0f}, {&pop, PlayingOf({GameEvent::Pop, 10}).Gain}, {&chance, 1.0f}}));
}

// A pop of a bigger lump is the same sound played faster: shorter by the pitch's ratio and
// louder.
TEST_F(SoundGame, APopsPitchAndWeightRiseWithItsLump) {
  std::vector<std::int16_t> stream;
  {
    SdlSession sdl;
    SoundOutput output(std::tmpfile());
    GameSounds sounds(form, output, bank, nullptr);
    for (const int size : {10, 16, 22}) {
      sounds.Hear({GameEvent::Pop, size});
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  }
  stream = ReadStream(std::filesystem::path(getenv("SDL_DISKAUDIOFILE")));
  const auto heard = SoundsIn(stream);
  ASSERT_EQ(heard.size(), 3u);
  auto peak = [&](const Heard& h) {
    int loudest = 0;
    for (std::size_t i = h.Begin; i < h.End; ++i)
      loudest = std::max(loudest, std::abs(int{stream[i]}));
    return loudest;
  };
  const double plain = static_cast<double>(heard[0].End - heard[0].Begin);
  for (std::size_t k = 1; k < heard.size(); ++k) {
    const double length = static_cast<double>(heard[k].End - heard[k].Begin);
    // Six blocks more: half an octave higher.
    EXPECT_NEAR(plain / length, std::pow(2.0, 0.5 * static_cast<double>(k)), 0.02) << k;
    EXPECT_GT(peak(heard[k]), peak(heard[k - 1])) << k;
  }
}

// Clips played together start in one buffer however long the game takes between them; alone,
// the device may mix a buffer or more in between.
TEST_F(SoundGame, ClipsPlayedTogetherStartInOneBuffer) {
  const SoundClip& rise = bank.For(GameEvent::Rise);
  const SoundClip& chance = bank.For(GameEvent::ShiftChance);
  std::vector<std::int16_t> stream;
  {
    SdlSession sdl;
    SoundOutput output(std::tmpfile());
    {
      const SoundOutput::Together together(output);
      output.Play(rise, 1.0f, 1.0f);
      // Three buffers' time: the device would have mixed the rise alone meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * SoundBufferSamples / SamplesPerMs));
      output.Play(chance, 1.0f, 1.0f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  stream = ReadStream(std::filesystem::path(getenv("SDL_DISKAUDIOFILE")));
  const auto heard = SoundsIn(stream);
  ASSERT_EQ(heard.size(), 1u);
  const std::size_t at = heard[0].Begin - heard[0].Begin % SoundBufferSamples;
  EXPECT_TRUE(StreamHolds(stream, at, {{&rise, 1.0f}, {&chance, 1.0f}}));
}

namespace {

// The threads of this process whose name says they are SDL's audio thread.
int AudioThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name.starts_with("SDLAudio");
  }
  return count;
}

}  // namespace

// A paused SDL device still wakes its thread for every buffer: after two seconds of silence the
// device is closed, its thread gone, and the next sound opens it again and is heard. A sound
// made while the device is still closing waits for it to have closed.
TEST_F(SoundGame, ADeviceSilentForTwoSecondsRestsWithoutAThreadAndTheNextSoundWakesIt) {
  SdlSession sdl;
  SoundOutput output(std::tmpfile());
  const SoundClip& step = bank.For(GameEvent::CursorStep);
  // Pumps at tick `now` until `done`; the guard only ends a wait that would never end.
  const auto pumpUntil = [&](std::uint32_t now, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      output.PauseWhenSilent(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  const auto closed = [&] { return output.Closed(); };
  const auto afterTheStep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
  output.Play(step, 1.0f, 1.0f);
  ASSERT_TRUE(output.Available());
  afterTheStep();
  output.PauseWhenSilent(Start);
  EXPECT_TRUE(output.Paused());
  EXPECT_EQ(AudioThreads(), 1);
  output.PauseWhenSilent(Start + SoundRestAfterMs - 1);
  EXPECT_FALSE(output.Resting());
  output.PauseWhenSilent(Start + SoundRestAfterMs);
  EXPECT_TRUE(output.Resting());
  ASSERT_TRUE(pumpUntil(Start + SoundRestAfterMs, closed));
  EXPECT_EQ(AudioThreads(), 0);
  output.Play(step, 1.0f, 1.0f);
  EXPECT_FALSE(output.Resting());
  EXPECT_FALSE(output.Paused());
  afterTheStep();
  output.PauseWhenSilent(Start + SoundRestAfterMs + 300);
  EXPECT_FALSE(output.Resting()) << "the silence starts again with the new sound's end";
  const std::uint32_t restedAgain = Start + 2 * SoundRestAfterMs + 300;
  output.PauseWhenSilent(restedAgain);
  EXPECT_TRUE(output.Resting());
  output.Play(step, 1.0f, 1.0f);
  ASSERT_TRUE(pumpUntil(restedAgain, [&] { return !output.Resting(); }))
      << "the sound made while the device closed wakes a new one";
  EXPECT_EQ(AudioThreads(), 1);
  afterTheStep();
  output.PauseWhenSilent(restedAgain + 300);
  output.PauseWhenSilent(restedAgain + 300 + SoundRestAfterMs);
  ASSERT_TRUE(pumpUntil(restedAgain + 300 + SoundRestAfterMs, closed));
  const auto stream = ReadStream(std::filesystem::path(getenv("SDL_DISKAUDIOFILE")));
  const auto heard = SoundsIn(stream);
  ASSERT_EQ(heard.size(), 1u) << "the file the last woken device wrote";
  EXPECT_TRUE(StreamHolds(stream, ClipStart(heard[0], step), {{&step, 1.0f}}));
}

TEST_F(SoundGame, WithTheSoundsOffNothingAtAllIsWritten) {
  Field({"##......", "......##"}, 0, 14);
  sys.TapAt(PlayStart + 100, VK_RIGHT);
  sys.PressAt(PlayStart + 300, VK_Z);
  sys.ReleaseAt(PlayStart + 500, VK_Z);
  const auto stream = Play(700, {false, LoudestVolume});
  EXPECT_TRUE(stream.empty()) << "no sound ever opened the device";
}

TEST_F(SoundGame, AHalfVolumeHalvesEveryEffect) {
  Field({"##......", "......##"}, 0, 14);
  sys.PressAt(PlayStart + 100, VK_Z);
  const auto stream = Play(300, {true, 50});
  const auto heard = SoundsIn(stream);
  ASSERT_EQ(heard.size(), 1u);
  const SoundClip& lift = bank.For(GameEvent::Lift);
  EXPECT_TRUE(StreamHolds(stream, ClipStart(heard[0], lift), {{&lift, 0.5f}}));
}

// Without a sound device the game says so once and plays on, silent, to its end.
TEST(NoSoundDevice, AGameWithNoDevicePlaysToItsEndAndSaysSoOnce) {
  EnsureQtApp();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ScriptedPlatform sys(Start);
  Form1 form(sys);
  form.State.Mode = GameMode::FixedFree;
  SetUpGameScreen(form);
  SdlSession sdl;
  std::FILE* complaints = std::tmpfile();
  SoundOutput output(complaints);
  const SoundBank bank;
  GameSounds sounds(form, output, bank, nullptr);
  sys.StopAt = Start + 3'600'000;
  EXPECT_EQ(StartGame(form), LoopEnd::Lost);
  EXPECT_FALSE(output.Available());
  std::rewind(complaints);
  std::string said;
  for (int c = std::fgetc(complaints); c != EOF; c = std::fgetc(complaints))
    said += static_cast<char>(c);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("poromuni: 効果音を鳴らせません", 0), 0u) << said;
}

// Held until the window shows its first frame, what the game tells opens no device and plays
// nothing; once shown, the next pump plays all of it.
TEST_F(SoundGame, WhatIsToldBeforeTheFirstFrameWaitsForItWithTheDeviceUnopened) {
  std::vector<std::int16_t> stream;
  {
    SdlSession sdl;
    SoundOutput output(std::tmpfile());
    GameSounds sounds(form, output, bank, nullptr);
    sounds.HoldUntilShown();
    form.News.Tell({GameEvent::Pop, 10});
    for (int pump = 0; pump < 3; ++pump) sounds.AtPump();
    EXPECT_TRUE(output.Resting());
    EXPECT_FALSE(std::filesystem::exists(getenv("SDL_DISKAUDIOFILE")));
    sounds.Shown();
    sounds.AtPump();
    EXPECT_FALSE(output.Resting());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  stream = ReadStream(std::filesystem::path(getenv("SDL_DISKAUDIOFILE")));
  ASSERT_EQ(SoundsIn(stream).size(), 1u);
}
