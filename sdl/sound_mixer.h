// The game's own mixer: every effect that plays is a voice, and the voices are summed into the
// one stream the audio device plays. Plain C++; the device's thread calls Mix under its lock.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One effect's samples, mono, at the stream's rate, from -1 to 1.
struct SoundClip {
  std::vector<float> Samples;
};

class SoundMixer {
 public:
  // Enough for a cascade of pops over the rises and the cursor's steps.
  static constexpr int VoiceCount = 16;
  // The loudest sample the stream may carry: 1 dB below full scale.
  static constexpr float LimitCeiling = 0.891f;
  // How long a turned-down stream takes to come back up, in samples (50 ms at 48 kHz).
  static constexpr float LimitReleaseSamples = 2400.0f;

  // Starts the clip at the next mixed sample, `gain` times as loud, played `rate` times as fast
  // (and as high). Other voices play on; only when all are busy does the one nearest its end
  // make room.
  void Start(const SoundClip& clip, float gain, float rate);
  // Writes the next samples of the stream: the sum of the voices, kept below full scale by a
  // limiter. While the sum stays under LimitCeiling it passes as it is; a louder sum turns the
  // stream down at once, just as far as keeps it at the ceiling, and the stream comes back up to
  // its own loudness over about LimitReleaseSamples.
  void Mix(std::span<float> out);
  bool Playing() const;
  // Samples mixed since the mixer was made: where in the stream a voice started.
  std::uint64_t MixedSamples() const { return mixed_; }

 private:
  struct Voice {
    const SoundClip* Clip = nullptr;
    double Position = 0.0;
    float Gain = 0.0f;
    float Rate = 1.0f;
  };
  static double Left(const Voice& voice);
  void Limit(std::span<float> out);
  std::array<Voice, VoiceCount> voices_{};
  std::uint64_t mixed_ = 0;
  float limitGain_ = 1.0f;  // how far the limiter has the stream turned down
};
