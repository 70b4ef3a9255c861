// The audio device: one stream that the game's mixer fills. It is paused whenever nothing plays;
// and since a paused SDL device still wakes its thread for every buffer, it is closed after a
// while of silence and opened again by the next sound, so that a quiet game costs the machine
// nothing for its sound. Its buffer is long, so that a game full of short effects wakes the
// device's thread seldom; closing a device waits for that thread to drain two buffers, which
// happens on a thread of its own, so that the game never waits for it.
#pragma once

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "sdl/sound_mixer.h"

// One buffer of the stream, 43 ms: an effect starts within one buffer of the pass that caused
// it, and the device's thread wakes 23 times a second while anything plays.
constexpr int SoundBufferSamples = 2048;
// Silence for this long lets the device rest, closed.
constexpr std::uint32_t SoundRestAfterMs = 2000;

class SoundOutput {
 public:
  // The desktop's default output, opened by the first sound (so that a copy of the game that
  // ends at once never looks for it); without one the game plays silent, and one line on
  // `complaints` says why.
  explicit SoundOutput(std::FILE* complaints = stderr);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // False once the first sound found no device: then nothing is ever played.
  bool Available() const { return available_; }
  // Starts the clip in the next buffer, waking (or opening) the device. While the device that
  // rested is still closing, the clip waits for the first pump after it has closed.
  void Play(const SoundClip& clip, float gain, float rate);
  // While one is alive, the clips played start in one buffer: the device mixes nothing until it
  // ends, so that sounds made at one moment are heard at one moment.
  class Together {
   public:
    explicit Together(SoundOutput& output) : output_(output) { ++output_.together_; }
    ~Together() {
      if (--output_.together_ == 0) output_.LetDeviceMix();
    }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

   private:
    SoundOutput& output_;
  };
  // At tick `now`: pauses the device once every voice has ended, and closes it once it has been
  // silent for SoundRestAfterMs; opens it again for the clips that waited for its closing.
  void PauseWhenSilent(std::uint32_t now);
  bool Paused() const { return paused_; }
  bool Resting() const { return device_ == 0; }
  // Whether the device that rested has closed, its thread gone.
  bool Closed() const { return !closing_.joinable() || closed_; }
  // How many samples the mixer has filled so far (the device plays silence while paused).
  std::uint64_t MixedSamples();

 private:
  static void Fill(void* self, Uint8* stream, int bytes);
  bool Open();
  void Rest();
  // Waits for the device that rested to have closed, and shuts SDL's audio once it has.
  void FinishClosing();
  // Opens the device again for the clips that waited while it closed.
  void PlayWaiting();
  // Lets the device mix what was started, waking it if it was paused.
  void LetDeviceMix();
  std::FILE* complaints_;
  SDL_AudioDeviceID device_ = 0;
  bool available_ = true;
  bool everOpened_ = false;
  SoundMixer mixer_;
  std::vector<float> mixed_;
  bool paused_ = true;
  int together_ = 0;      // Together scopes alive
  bool holding_ = false;  // the device's lock is ours, with clips started under it
  bool silenceStarted_ = false;
  std::uint32_t silentSince_ = 0;
  std::thread closing_;  // closes the device that rested
  std::atomic<bool> closed_ = true;
  struct Waiting {
    const SoundClip* Clip;
    float Gain;
    float Rate;
  };
  std::vector<Waiting> waiting_;  // clips played while the device closed
};
