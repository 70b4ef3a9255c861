// The audio device: one stream that the game's mixer fills, paused whenever nothing plays so
// that a quiet game costs the machine nothing for its sound.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "sdl/sound_mixer.h"

// One buffer of the stream: 10 ms, so that an effect starts within 25 ms of the pass that
// caused it.
constexpr int SoundBufferSamples = 480;

class SoundOutput {
 public:
  // Opens the desktop's default output; without one the game plays silent, and one line on
  // `complaints` says why.
  explicit SoundOutput(std::FILE* complaints = stderr);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  bool Available() const { return device_ != 0; }
  // Starts the clip in the next buffer and wakes the device.
  void Play(const SoundClip& clip, float gain, float rate);
  // Pauses the device once every voice has ended.
  void PauseWhenSilent();
  bool Paused() const { return paused_; }
  // How many samples the mixer has filled so far (the device plays silence while paused).
  std::uint64_t MixedSamples();

 private:
  static void Fill(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  SoundMixer mixer_;
  std::vector<float> mixed_;
  bool paused_ = true;
};
