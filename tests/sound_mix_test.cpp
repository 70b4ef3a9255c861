// The mixer's stream never clips: any set of the game's effects at once stays below full scale,
// a lone effect passes as it was made, and a stream turned down by a loud moment comes back to
// its own loudness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sdl/game_sounds.h"
#include "sdl/sound_bank.h"
#include "sdl/sound_mixer.h"
#include "tests/test_support.h"

namespace {

struct Effect {
  GameEvent What;
  int Size = 0;
};

// Mixes the effects started together, and gives the whole stream until all have ended.
std::vector<float> MixTogether(const SoundBank& bank, const std::vector<Effect>& effects) {
  SoundMixer mixer;
  std::size_t longest = 0;
  for (const Effect& e : effects) {
    const EffectPlaying playing = PlayingOf({e.What, e.Size});
    mixer.Start(bank.For(e.What), playing.Gain, playing.Rate);
    longest = std::max(longest, bank.For(e.What).Samples.size());
  }
  std::vector<float> stream(longest + SoundRate / 10);
  mixer.Mix(stream);
  return stream;
}

float Loudest(const std::vector<float>& stream) {
  float loudest = 0.0f;
  for (float sample : stream) loudest = std::max(loudest, std::abs(sample));
  return loudest;
}

}  // namespace

TEST(SoundMix, EffectsTogetherStayBelowFullScale) {
  EnsureQtApp();
  const SoundBank bank;
  struct Case {
    const char* what;
    std::vector<Effect> effects;
  };
  std::vector<Effect> everything;
  for (int k = 0; k < GameEventCount; ++k)
    everything.push_back({static_cast<GameEvent>(k), PopSize});
  const std::vector<Case> cases = {
      {"a push with its rise, a pop of ten and the danger",
       {{GameEvent::Push}, {GameEvent::Rise}, {GameEvent::Pop, 10}, {GameEvent::Danger}}},
      {"a cascade of big pops",
       {{GameEvent::Pop, 30}, {GameEvent::Pop, 40}, {GameEvent::Pop, 50}, {GameEvent::Pop, 64}}},
      {"every effect at once", everything},
  };
  for (const Case& c : cases) {
    const float loudest = Loudest(MixTogether(bank, c.effects));
    EXPECT_LE(loudest, SoundMixer::LimitCeiling) << c.what;
    // Written as 16-bit samples, the loudest stays clear of the largest value.
    EXPECT_LT(std::lround(loudest * 32767.0f), 32767) << c.what;
  }
}

TEST(SoundMix, ALoneEffectPassesAsItWasMade) {
  EnsureQtApp();
  const SoundBank bank;
  for (int k = 0; k < GameEventCount; ++k) {
    const auto what = static_cast<GameEvent>(k);
    const SoundClip& clip = bank.For(what);
    const std::vector<float> stream = MixTogether(bank, {{what}});
    const EffectPlaying playing = PlayingOf({what});
    ASSERT_EQ(playing.Rate, 1.0f);
    for (std::size_t i = 0; i < clip.Samples.size(); ++i)
      ASSERT_EQ(stream[i], playing.Gain * clip.Samples[i]) << SoundNameOf(what) << " sample " << i;
  }
}

TEST(SoundMix, ATurnedDownStreamComesBackToItsOwnLoudness) {
  // A full-scale burst, then a steady quiet tone.
  SoundClip burst{std::vector<float>(SoundRate / 100, 1.0f)};
  SoundClip tone{std::vector<float>(SoundRate, 0.25f)};
  SoundMixer mixer;
  for (int k = 0; k < 4; ++k) mixer.Start(burst, 1.0f, 1.0f);
  mixer.Start(tone, 1.0f, 1.0f);
  std::vector<float> stream(SoundRate);
  mixer.Mix(stream);
  EXPECT_LE(Loudest(stream), SoundMixer::LimitCeiling);
  // Turned down at once during the burst…
  EXPECT_LT(stream[burst.Samples.size() + 10], 0.25f);
  // …and the tone as it was made half a second after it.
  EXPECT_EQ(stream[SoundRate / 2 + burst.Samples.size()], 0.25f);
}
