#include "sdl/sound_output.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/language.h"
#include "sdl/sound_bank.h"

namespace {

// The sound libraries under SDL write their own lines about a machine without sound; the game
// says it once, in its own words, so stderr is shut while the device is looked for.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// Starts SDL's audio and opens the default device; 0 (with SDL's audio shut again) when there is
// none, so that nothing is left running that would look for a device every few seconds.
SDL_AudioDeviceID OpenDevice(SDL_AudioSpec& wanted, std::string& why) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return 0;
  }
  // The device may differ in rate, format and channels: SDL converts; the buffer stays ours.
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return device;
}

}  // namespace

SDL_AudioSpec WantedSpec(void* output, SDL_AudioCallback fill) {
  SDL_AudioSpec wanted{};
  wanted.freq = SoundRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = SoundBufferSamples;
  wanted.callback = fill;
  wanted.userdata = output;
  return wanted;
}

SoundOutput::SoundOutput(std::FILE* complaints)
    : complaints_(complaints), mixed_(SoundBufferSamples) {}

SoundOutput::~SoundOutput() {
  Rest();
  FinishClosing();
}

// The first sound looks for the device; without one the game says so once and stays silent.
bool SoundOutput::Open() {
  FinishClosing();
  SDL_AudioSpec wanted = WantedSpec(this, &SoundOutput::Fill);
  std::string why;
  device_ = OpenDevice(wanted, why);
  paused_ = true;
  if (device_ == 0 && !everOpened_) {
    available_ = false;
    const std::string line = Filled(Said("StandardError", "効果音を鳴らせません: %1"), {why});
    std::fprintf(complaints_, "poromuni: %s\n", line.c_str());
  }
  everOpened_ = everOpened_ || device_ != 0;
  return device_ != 0;
}

void SoundOutput::Rest() {
  if (device_ == 0) return;
  // A device is opened only once the one before it has closed.
  SDL_assert(!closing_.joinable());
  // Paused, the device no longer mixes; its thread plays silence until it has drained.
  SDL_PauseAudioDevice(device_, 1);
  closed_ = false;
  closing_ = std::thread([this, device = device_] {
    SDL_CloseAudioDevice(device);
    closed_ = true;
  });
  device_ = 0;
  paused_ = true;
}

void SoundOutput::FinishClosing() {
  if (!closing_.joinable()) return;
  closing_.join();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::PlayWaiting() {
  if (waiting_.empty() || !Closed()) return;
  for (const Waiting& clip : std::exchange(waiting_, {})) Play(*clip.Clip, clip.Gain, clip.Rate);
}

void SoundOutput::Fill(void* self, Uint8* stream, int bytes) {
  auto& output = *static_cast<SoundOutput*>(self);
  const auto samples = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
  if (output.mixed_.size() < samples) output.mixed_.resize(samples);
  const std::span<float> mixed(output.mixed_.data(), samples);
  output.mixer_.Mix(mixed);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  for (std::size_t i = 0; i < samples; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(mixed[i] * 32767.0f));
}

void SoundOutput::Play(const SoundClip& clip, float gain, float rate) {
  if (!available_) return;
  if (device_ == 0 && !Closed()) {
    waiting_.push_back({&clip, gain, rate});
    return;
  }
  // A device that went away while resting leaves the game silent until it comes back.
  if (device_ == 0 && !Open()) return;
  if (!holding_) {
    SDL_LockAudioDevice(device_);
    holding_ = true;
  }
  mixer_.Start(clip, gain, rate);
  silenceStarted_ = false;
  if (together_ == 0) LetDeviceMix();
}

void SoundOutput::LetDeviceMix() {
  if (!holding_) return;
  SDL_UnlockAudioDevice(device_);
  holding_ = false;
  if (paused_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
}

void SoundOutput::PauseWhenSilent(std::uint32_t now) {
  if (device_ == 0) {
    if (closed_) FinishClosing();
    PlayWaiting();
    return;
  }
  if (!paused_) {
    SDL_LockAudioDevice(device_);
    const bool playing = mixer_.Playing();
    SDL_UnlockAudioDevice(device_);
    if (playing) return;
    SDL_PauseAudioDevice(device_, 1);
    paused_ = true;
  }
  if (!silenceStarted_) {
    silenceStarted_ = true;
    silentSince_ = now;
  }
  if (now - silentSince_ >= SoundRestAfterMs) Rest();
}

std::uint64_t SoundOutput::MixedSamples() {
  if (device_ == 0) {
    FinishClosing();
    return mixer_.MixedSamples();
  }
  SDL_LockAudioDevice(device_);
  const std::uint64_t mixed = mixer_.MixedSamples();
  SDL_UnlockAudioDevice(device_);
  return mixed;
}
