// Synthesises the game's sound effects and writes them as WAV files (16-bit mono, 48 kHz) with
// the resource list that embeds them: make_sounds OUT_DIR. Every sound is made here from sine
// waves, sweeps and a little noise; none is recorded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Durations, phase steps and the WAV header all take their rate from here, so a new value keeps
// pitch and length in step.
constexpr int SampleRate = 48000;
constexpr double Tau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// Truncates to whole frames, so 0.025 s gives 1200. `seconds` must not be negative, since the
// callers cast the result to an unsigned size.
int FramesOf(double seconds) {
  return static_cast<int>(seconds * SampleRate);
}

// A tone whose frequency glides from `from` to `to` Hz, shaped by a quick attack and an
// exponential fall; `harmonic` adds the octave above for a fuller sound.
Samples Sweep(double seconds, double from, double to, double decay, double harmonic = 0.0) {
  Samples out(static_cast<std::size_t>(FramesOf(seconds)));
  // The phase is summed step by step because the frequency changes with every sample; computing it
  // as frequency times `t` would bend the glide away from the wanted pitch.
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / SampleRate;
    const double progress = t / seconds;
    // The glide is geometric, covering equal musical intervals in equal times: 300 to 1200 Hz
    // passes 600 Hz halfway. Both ends must be above zero; equal ends hold a steady note.
    const double frequency = from * std::pow(to / from, progress);
    phase += Tau * frequency / SampleRate;
    // A 3 ms ramp from silence keeps the start from clicking.
    const double attack = std::min(1.0, t / 0.003);
    const double envelope = attack * std::exp(-t * decay);
    // With a harmonic the sum can pass 1.0; Scaled brings it back into range later.
    out[i] = envelope * (std::sin(phase) + harmonic * std::sin(2.0 * phase));
  }
  return out;
}

// The fixed seed repeats the same noise on every run, and different seeds keep the effects'
// rustles distinct.
Samples Noise(double seconds, double decay, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Samples out(static_cast<std::size_t>(FramesOf(seconds)));
  double low = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / SampleRate;
    low += 0.2 * (unit(random) - low);  // a soft low-passed rustle
    out[i] = low * std::exp(-t * decay);
  }
  return out;
}

// Adds `part` into `into`, starting `at` seconds in and scaled by `gain`.
void Add(Samples& into, const Samples& part, double at, double gain) {
  // `into` grows to hold a late part but never shrinks, and overlapping samples are summed. `at`
  // must not be negative.
  const auto start = static_cast<std::size_t>(FramesOf(at));
  if (into.size() < start + part.size()) into.resize(start + part.size(), 0.0);
  for (std::size_t i = 0; i < part.size(); ++i) into[start + i] += gain * part[i];
}

// Notes one after another, each `step` seconds after the last.
Samples Notes(const std::vector<double>& frequencies, double step, double length, double decay,
              double harmonic) {
  Samples out;
  // A `length` above `step` lets notes ring into each other: "chance" starts its second note at
  // 0.07 s and ends at 0.32 s.
  for (std::size_t k = 0; k < frequencies.size(); ++k)
    Add(out, Sweep(length, frequencies[k], frequencies[k], decay, harmonic),
        step * static_cast<double>(k), 1.0);
  return out;
}

// Sets the loudest sample to `peak`, whatever level the mixing reached, so gains passed to Add
// matter only relative to each other.
Samples Scaled(Samples s, double peak) {
  double loudest = 0.0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  // Silence is left as it is, which avoids a division by zero.
  if (loudest > 0.0)
    for (double& v : s) v *= peak / loudest;
  // The last milliseconds fade out, so that no sound ends in a click.
  const std::size_t fade = std::min<std::size_t>(s.size(), FramesOf(0.004));
  // Counts back from the end: the very last sample is multiplied by 0, and earlier ones by
  // steadily more.
  for (std::size_t i = 0; i < fade; ++i)
    s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  return s;
}

// Make is called only when the effect is written; Name becomes the file name without its
// extension.
struct Effect {
  const char* Name;
  std::function<Samples()> Make;
};

const std::vector<Effect>& Effects() {
  static const std::vector<Effect> effects = {
      {"step", [] { return Scaled(Sweep(0.025, 1900, 1700, 160), 0.22); }},
      {"push",
       [] {
         Samples s = Sweep(0.09, 190, 110, 40, 0.3);
         Add(s, Noise(0.05, 70, 1), 0.0, 0.6);
         return Scaled(s, 0.6);
       }},
      {"refused",
       [] {
         Samples s = Sweep(0.16, 110, 104, 14, 0.8);
         // The second tone runs about 7 Hz above the first, and the two beat against each other as
         // a rough buzz.
         Add(s, Sweep(0.16, 117, 111, 14, 0.8), 0.0, 1.0);
         return Scaled(s, 0.45);
       }},
      {"lift", [] { return Scaled(Sweep(0.09, 380, 820, 25, 0.2), 0.45); }},
      {"drop",
       [] {
         Samples s = Sweep(0.10, 760, 280, 25, 0.2);
         // Starting at 0.07 s and lasting 0.03 s, the noise ends together with the sweep, like a
         // thud on landing.
         Add(s, Noise(0.03, 120, 2), 0.07, 0.5);
         return Scaled(s, 0.45);
       }},
      // The pop is played higher and louder the bigger the lump is.
      {"pop",
       [] {
         Samples s = Sweep(0.22, 260, 720, 16, 0.45);
         Add(s, Noise(0.04, 90, 3), 0.0, 0.8);
         return Scaled(s, 0.7);
       }},
      {"chance",
       [] {
         return Scaled(Notes({1318.5, 1760.0}, 0.07, 0.25, 14, 0.1), 0.4);
       }},
      {"rise", [] { return Scaled(Sweep(0.05, 95, 80, 60, 0.5), 0.2); }},
      {"danger",
       [] {
         return Scaled(Notes({880.0, 660.0, 880.0, 660.0}, 0.09, 0.08, 20, 0.6), 0.4);
       }},
      {"gameover",
       [] {
         return Scaled(Notes({440.0, 370.0, 311.1, 261.6}, 0.17, 0.3, 6, 0.5), 0.6);
       }},
      {"scrollend",
       [] {
         return Scaled(Notes({523.3, 659.3, 784.0, 1046.5}, 0.12, 0.35, 7, 0.3), 0.6);
       }},
      {"record",
       [] {
         Samples s = Notes({784.0, 784.0, 1046.5}, 0.11, 0.3, 6, 0.35);
         // The second phrase enters at 0.33 s, three steps of 0.11 s, just where a fourth note
         // would fall.
         Add(s, Notes({1318.5, 1568.0}, 0.1, 0.5, 4, 0.2), 0.33, 0.8);
         return Scaled(s, 0.6);
       }},
      {"logo",
       [] {
         Samples s = Sweep(0.6, 300, 1200, 5, 0.3);
         // The gap between the two sweeps widens from 3 to 12 Hz, so their beating quickens as the
         // pitch climbs.
         Add(s, Sweep(0.6, 303, 1212, 5, 0.3), 0.0, 1.0);
         return Scaled(s, 0.45);
       }},
      {"menumove", [] { return Scaled(Sweep(0.02, 1250, 1150, 150), 0.25); }},
      {"menuchoice",
       [] {
         return Scaled(Notes({659.3, 987.8}, 0.05, 0.1, 30, 0.2), 0.45);
       }},
  };
  return effects;
}

// WAV stores numbers low byte first; splitting by hand gives that order on any host.
void Put16(std::ofstream& out, std::uint16_t v) {
  const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples) {
  std::ofstream out(path, std::ios::binary);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, SampleRate);
  // Bytes per second, then bytes per frame and bits per sample; all three must agree with 16-bit
  // mono.
  Put32(out, SampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (double v : samples) {
    const double clamped = std::clamp(v, -1.0, 1.0);
    // Scaling by 32767 keeps both extremes within 16 bits: -1.0 becomes -32767, whose bit pattern
    // the unsigned cast preserves.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767))));
  }
  // A failed open or write sticks in the stream's state, so one test here stands for the steps
  // above.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // An existing directory is fine; a failure to create one throws.
  std::filesystem::create_directories(dir);
  std::ofstream list(dir / "sounds.qrc");
  list << "<RCC>\n  <qresource prefix=\"/sounds\">\n";
  for (const Effect& effect : Effects()) {
    const std::string file = std::string(effect.Name) + ".wav";
    if (!WriteWav(dir / file, effect.Make())) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", (dir / file).c_str());
      return 1;
    }
    // Listed only after its WAV was written, by a name relative to the list, which sits in the
    // same directory.
    list << "    <file>" << file << "</file>\n";
  }
  list << "  </qresource>\n</RCC>\n";
  return list ? 0 : 1;
}
