/*
 * Adds up the playing voices into one buffer and then holds the sum under a ceiling. Start fills a
 * slot in a fixed array, Mix advances each voice and empties its slot at the clip's end, and
 * Playing looks for filled slots. Voices and the limiter's gain carry over between calls to Mix.
 */
#include "sdl/sound_mixer.h"

#include <algorithm>
#include <cmath>

double SoundMixer::Left(const Voice& voice) {
  if (voice.Clip == nullptr) return 0.0;
  return (static_cast<double>(voice.Clip->Samples.size()) - voice.Position) / voice.Rate;
}

void SoundMixer::Start(const SoundClip& clip, float gain, float rate) {
  // An empty clip would make Mix's size() - 1 wrap around, and a rate of zero would never reach
  // the end.
  if (clip.Samples.empty() || rate <= 0.0f) return;
  auto free = std::find_if(voices_.begin(), voices_.end(),
                           [](const Voice& v) { return v.Clip == nullptr; });
  if (free == voices_.end())
    free = std::min_element(voices_.begin(), voices_.end(),
                            [](const Voice& a, const Voice& b) { return Left(a) < Left(b); });
  *free = {&clip, 0.0, gain, rate};
}

void SoundMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (Voice& voice : voices_) {
    if (voice.Clip == nullptr) continue;
    const std::vector<float>& samples = voice.Clip->Samples;
    const double last = static_cast<double>(samples.size() - 1);
    for (float& sample : out) {
      if (voice.Position > last) break;
      // Between two samples of the clip the stream takes the straight line between them.
      const auto index = static_cast<std::size_t>(voice.Position);
      const double fraction = voice.Position - static_cast<double>(index);
      const float next = index + 1 < samples.size() ? samples[index + 1] : 0.0f;
      const double value = samples[index] + fraction * (next - samples[index]);
      sample += voice.Gain * static_cast<float>(value);
      voice.Position += voice.Rate;
    }
    if (voice.Position > last) voice = {};
  }
  Limit(out);
  mixed_ += out.size();
}

void SoundMixer::Limit(std::span<float> out) {
  constexpr float release = 1.0f / LimitReleaseSamples;
  // Close enough to its own loudness that the stream is let through untouched again.
  constexpr float untouched = 0.9999f;
  for (float& sample : out) {
    const float loudness = std::abs(sample);
    // A sum of 1.782 sets the gain to 0.5; silence never gets as far as the division.
    if (loudness * limitGain_ > LimitCeiling) limitGain_ = LimitCeiling / loudness;
    // The division may round a hair past the ceiling.
    sample = std::clamp(sample * limitGain_, -LimitCeiling, LimitCeiling);
    if (limitGain_ < 1.0f) {
      // Each sample closes 1/2400 of the remaining gap, which alone would only creep towards 1.
      limitGain_ += (1.0f - limitGain_) * release;
      if (limitGain_ > untouched) limitGain_ = 1.0f;
    }
  }
}

bool SoundMixer::Playing() const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [](const Voice& v) { return v.Clip != nullptr; });
}
