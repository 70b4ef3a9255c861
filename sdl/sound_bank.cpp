/*
 * Loads the clips into memory once, at construction, so that playing a sound later reads no file.
 * The event's number indexes both the names, from which the resource paths are made, and the
 * loaded clips. Each file's chunks are walked until the one with the samples turns up, and those
 * become floats.
 */
#include "sdl/sound_bank.h"

#include <QFile>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Must keep the order of GameEvent, or events get each other's clips.
constexpr const char* Names[GameEventCount] = {
    "step",   "push",     "refused",   "lift",   "drop", "pop",      "chance",    "rise",
    "danger", "gameover", "scrollend", "record", "logo", "menumove", "menuchoice"};

// Read as unsigned bytes, since a negative char would spread its sign over the higher bits.
std::uint32_t Read32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The samples of a 16-bit mono WAV file as the tool writes it; empty for anything else.
SoundClip ClipFromWav(const QByteArray& wav) {
  SoundClip clip;
  const char* data = wav.constData();
  const auto size = static_cast<std::size_t>(wav.size());
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return clip;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::uint32_t length = Read32(data + at + 4);
    if (std::memcmp(data + at, "data", 4) == 0 && at + 8 + length <= size) {
      clip.Samples.resize(length / 2);
      for (std::size_t i = 0; i < clip.Samples.size(); ++i) {
        std::int16_t value = 0;
        std::memcpy(&value, data + at + 8 + 2 * i, 2);
        // Scales to the mixer's range: -32768 becomes -1 and 16384 becomes 0.5.
        clip.Samples[i] = static_cast<float>(value) / 32768.0f;
      }
      return clip;
    }
    at += 8 + length + (length & 1);
  }
  return clip;
}

}  // namespace

const char* SoundNameOf(GameEvent event) {
  return Names[static_cast<int>(event)];
}

SoundBank::SoundBank() {
  Q_INIT_RESOURCE(sounds);
  for (int k = 0; k < GameEventCount; ++k) {
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(QString::fromLatin1(Names[k])));
    if (file.open(QIODevice::ReadOnly)) clips_[k] = ClipFromWav(file.readAll());
  }
}
