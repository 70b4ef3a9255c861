/*
 * Turns a kept game into the bytes of a replay file and back. Encoding lays the fields out as one
 * body, packs it with zlib and puts a frame of versions, lengths and a checksum before it.
 * Decoding goes the other way and checks the frame before it unpacks, and the checksum before it
 * reads fields. Nothing in the body names its fields, so the writer and the reader must go through
 * them in the same order. A fingerprint of the field's cells is made here too, for comparing how
 * games end.
 */
#include "replay/replay_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "replay/varint.h"

namespace {

constexpr std::uint8_t Magic[8] = {'P', 'O', 'R', 'O', 'M', 'U', 'N', 'I'};
// Magic, format version, rules version, packed body length, unpacked body length, its CRC-32.
constexpr std::size_t FrameSize = sizeof Magic + 1 + 4 * 4;
// No kept game comes near this; a file that claims more is not one.
constexpr std::uint64_t MaxBodyBytes = 64u << 20;
constexpr std::size_t MaxVersionLength = 64;

// These bits are stored in the file, so giving one another meaning would misread replays already
// kept.
constexpr std::uint8_t MoveDanBit = 1;
constexpr std::uint8_t UnlimitShiftBit = 2;
constexpr std::uint8_t NonGameOverBit = 4;
constexpr std::uint8_t IntroBoldBit = 1;

constexpr const char* NotAReplay = "これはぽろむにのリプレイではありません。";
constexpr const char* Damaged = "リプレイのファイルが壊れています。";
constexpr const char* Newer = "新しい版のぽろむにで作られたリプレイです。";
constexpr const char* OtherRules = "ルールの違う版のぽろむにで作られたリプレイです。";

// Writes the low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Undoes Put32. The caller must have made sure that four bytes can be read. Each byte is widened
// before its shift, so a high top byte cannot run into the sign of an int.
std::uint32_t Get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Packs the three marks into one byte: MoveDan with NonGameOver gives 1 | 4 = 5.
std::uint8_t RuleBits(const RuleMarks& rules) {
  return static_cast<std::uint8_t>((rules.MoveDan ? MoveDanBit : 0) |
                                   (rules.UnlimitShift ? UnlimitShiftBit : 0) |
                                   (rules.NonGameOver ? NonGameOverBit : 0));
}

// The order of the writes is the file format. A field added, dropped or moved here needs the same
// change in ReadBody and a new ReplayFormatVersion.
std::vector<std::uint8_t> Body(const Replay& r) {
  std::vector<std::uint8_t> out;
  // Only an estimate that saves regrowing; a body that needs more still grows.
  out.reserve(r.Ticks.size() + r.KeyRuns.size() * 2 + 64);
  PutVarint(out, r.Header.ProgramVersion.size());
  out.insert(out.end(), r.Header.ProgramVersion.begin(), r.Header.ProgramVersion.end());
  out.push_back(static_cast<std::uint8_t>(r.Header.Mode));
  out.push_back(RuleBits(r.Header.Relaxations));
  out.push_back(r.Header.IntroBold ? IntroBoldBit : 0);
  out.push_back(static_cast<std::uint8_t>(r.End.Ending));
  PutVarint(out, ZigZag(r.End.Final.Score));
  PutVarint(out, ZigZag(r.End.Final.Rises));
  out.push_back(r.End.Final.BiggestPop);
  PutFixed64(out, r.End.Final.FieldPrint);
  PutVarint(out, r.End.DurationMs);
  PutVarint(out, r.End.Pumps);
  // Ticks as the change from the one before, in the tick's wrapping arithmetic.
  PutVarint(out, r.Ticks.size());
  // The first tick is stored as its change from 0, and the reader starts from 0 as well.
  std::uint32_t last = 0;
  for (const std::uint32_t tick : r.Ticks) {
    // The cast reads the wrapped difference as signed, so a clock that runs over stays cheap: from
    // 0xFFFFFFF0 to 0x10 is a change of 32, not a huge step back.
    PutVarint(out, ZigZag(static_cast<std::int32_t>(tick - last)));
    last = tick;
  }
  PutVarint(out, r.KeyRuns.size());
  // The polls 0, 0, 0, 1 make one run with Zeros 3 and Answer 1.
  for (const Replay::KeyRun& run : r.KeyRuns) {
    PutVarint(out, run.Zeros);
    PutVarint(out, ZigZag(run.Answer));
  }
  PutVarint(out, r.TrailingZeros);
  PutVarint(out, r.Randoms.size());
  for (const double value : r.Randoms) {
    std::uint64_t bits = 0;
    // The bits are copied as they are, so the replay gets exactly the same number, with no
    // rounding.
    std::memcpy(&bits, &value, sizeof bits);
    PutFixed64(out, bits);
  }
  PutVarint(out, r.Events.size());
  std::uint64_t lastPump = 0;
  for (const Replay::Event& event : r.Events) {
    // Events must be in rising order of pump, or this difference wraps and the reader refuses it.
    // Pumps 5, 5 and 9 are stored as 5, 0 and 4.
    PutVarint(out, event.Pump - lastPump);
    out.push_back(static_cast<std::uint8_t>(event.What));
    lastPump = event.Pump;
  }
  return out;
}

// Reads the body; false when it is not one this version wrote, however it was made.
bool ReadBody(std::span<const std::uint8_t> bytes, Replay& r) {
  // On failure the replay may be partly filled, so the caller has to throw it away.
  ByteReader in(bytes);
  const auto versionLength = in.Varint();
  if (!versionLength || *versionLength > MaxVersionLength) return false;
  const auto version = in.Bytes(*versionLength);
  if (!version) return false;
  r.Header.ProgramVersion.assign(version->begin(), version->end());
  const auto mode = in.Byte();
  const auto rules = in.Byte();
  const auto flags = in.Byte();
  const auto ending = in.Byte();
  if (!mode || *mode > static_cast<std::uint8_t>(GameMode::Scroll200)) return false;
  // Unknown bits are refused rather than dropped, so a rule this code does not know cannot be
  // silently lost.
  if (!rules || (*rules & ~(MoveDanBit | UnlimitShiftBit | NonGameOverBit)) != 0) return false;
  if (!flags || (*flags & ~IntroBoldBit) != 0) return false;
  if (!ending || *ending >= GameEndingCount) return false;
  r.Header.Mode = static_cast<GameMode>(*mode);
  r.Header.Relaxations = {(*rules & MoveDanBit) != 0, (*rules & UnlimitShiftBit) != 0,
                          (*rules & NonGameOverBit) != 0};
  r.Header.IntroBold = (*flags & IntroBoldBit) != 0;
  r.End.Ending = static_cast<GameEnding>(*ending);

  const auto score = in.Varint();
  const auto rises = in.Varint();
  const auto biggest = in.Byte();
  const auto print = in.Fixed64();
  const auto duration = in.Varint();
  const auto pumps = in.Varint();
  if (!score || !rises || !biggest || !print || !duration || !pumps) return false;
  const std::int64_t scoreValue = UnZigZag(*score);
  const std::int64_t risesValue = UnZigZag(*rises);
  // The ranges are checked before the narrowing casts below, which would otherwise turn a too
  // large value into a plausible wrong one.
  if (scoreValue < 0 || scoreValue > INT32_MAX || risesValue < 0 || risesValue > INT32_MAX ||
      *duration > UINT32_MAX)
    return false;
  r.End.Final = {static_cast<std::int32_t>(scoreValue), static_cast<std::int32_t>(risesValue),
                 *biggest, *print};
  r.End.DurationMs = static_cast<std::uint32_t>(*duration);
  r.End.Pumps = *pumps;

  // Every count is checked against what is left, each entry taking at least one byte, so a
  // file cannot make the reader reserve more than the file could hold.
  const auto tickCount = in.Varint();
  if (!tickCount || *tickCount > in.Left()) return false;
  r.Ticks.reserve(static_cast<std::size_t>(*tickCount));
  std::uint32_t tick = 0;
  for (std::uint64_t i = 0; i < *tickCount; ++i) {
    const auto delta = in.Varint();
    if (!delta) return false;
    const std::int64_t change = UnZigZag(*delta);
    // The writer makes changes of 32 signed bits, so a wider one is damage. The unsigned addition
    // then wraps just as the subtraction did when writing.
    if (change < INT32_MIN || change > INT32_MAX) return false;
    tick += static_cast<std::uint32_t>(change);
    r.Ticks.push_back(tick);
  }
  const auto runCount = in.Varint();
  // A run takes at least two bytes, one for each of its numbers, so 10 bytes left can hold 5 runs
  // at most.
  if (!runCount || *runCount > in.Left() / 2) return false;
  r.KeyRuns.reserve(static_cast<std::size_t>(*runCount));
  for (std::uint64_t i = 0; i < *runCount; ++i) {
    const auto zeros = in.Varint();
    const auto answer = in.Varint();
    if (!zeros || !answer || *zeros > UINT32_MAX) return false;
    const std::int64_t value = UnZigZag(*answer);
    // An answer of 0 belongs in the count of zeros and never ends a run; the other bounds keep the
    // value within the 16 bits it is cast to.
    if (value == 0 || value < INT16_MIN || value > INT16_MAX) return false;
    r.KeyRuns.push_back({static_cast<std::uint32_t>(*zeros), static_cast<std::int16_t>(value)});
  }
  const auto trailing = in.Varint();
  if (!trailing) return false;
  r.TrailingZeros = *trailing;
  const auto randomCount = in.Varint();
  // Each random number takes eight fixed bytes.
  if (!randomCount || *randomCount > in.Left() / 8) return false;
  for (std::uint64_t i = 0; i < *randomCount; ++i) {
    const auto bits = in.Fixed64();
    if (!bits) return false;
    double value = 0;
    std::memcpy(&value, &*bits, sizeof value);
    // Asked in the positive so that a NaN, for which both comparisons are false, is refused too.
    if (!(value >= 0.0 && value < 1.0)) return false;
    r.Randoms.push_back(value);
  }
  const auto eventCount = in.Varint();
  if (!eventCount || *eventCount > in.Left() / 2) return false;
  std::uint64_t pump = 0;
  for (std::uint64_t i = 0; i < *eventCount; ++i) {
    const auto step = in.Varint();
    const auto what = in.Byte();
    if (!step || !what || *what != static_cast<std::uint8_t>(PumpEvent::FocusLoss)) return false;
    // The pump so far never passes Pumps, so the subtraction cannot wrap, while adding first
    // could. With Pumps 10 and the last event at 7, a step of 3 passes and 4 fails.
    if (*step > r.End.Pumps - pump) return false;
    pump += *step;
    r.Events.push_back({pump, static_cast<PumpEvent>(*what)});
  }
  // Bytes left over mean that the body is not what the writer makes, even if all the fields were
  // readable.
  return in.Left() == 0;
}

}  // namespace

FinalState FinalStateOf(const GameState& s) {
  // FNV-1a over the cells.
  std::uint64_t print = 1469598103934665603ull;
  // The multiplication wraps at 64 bits, and the order of the cells counts as well as their
  // values. Other constants would give other prints than those stored in kept replays.
  for (const std::uint8_t cell : s.Cell) print = (print ^ cell) * 1099511628211ull;
  return {s.Score, s.ScrollCount, s.BiggestPop, print};
}

std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
  return FrameReplayBody(Body(replay));
}

std::vector<std::uint8_t> FrameReplayBody(std::span<const std::uint8_t> body) {
  // Goes in as the room available, the worst case for this body, and comes back from compress2 as
  // the size really used.
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::vector<std::uint8_t> out(FrameSize + packedSize);
  compress2(out.data() + FrameSize, &packedSize, body.data(), static_cast<uLong>(body.size()),
            Z_BEST_COMPRESSION);
  out.resize(FrameSize + packedSize);
  // The frame is built last because the packed size is known only now; the room for it was left at
  // the front of the output.
  std::vector<std::uint8_t> frame(std::begin(Magic), std::end(Magic));
  frame.push_back(ReplayFormatVersion);
  Put32(frame, RulesVersion);
  Put32(frame, static_cast<std::uint32_t>(packedSize));
  Put32(frame, static_cast<std::uint32_t>(body.size()));
  // The checksum covers the unpacked body, so the reader can check it only after unpacking.
  Put32(frame, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  std::copy(frame.begin(), frame.end(), out.begin());
  return out;
}

// The order of the checks decides which message the player gets: the magic comes first, then the
// format, then the rules, and only then the contents.
std::variant<Replay, ReplayError> DecodeReplay(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof Magic || !std::equal(std::begin(Magic), std::end(Magic), bytes.begin()))
    return ReplayError{NotAReplay};
  // From here on the whole frame of 25 bytes can be read.
  if (bytes.size() < FrameSize) return ReplayError{Damaged};
  const std::uint8_t format = bytes[sizeof Magic];
  // Checked before the fields behind it, since another format may lay them out differently.
  if (format > ReplayFormatVersion) return ReplayError{Newer};
  if (format != ReplayFormatVersion) return ReplayError{Damaged};
  const std::uint8_t* frame = bytes.data() + sizeof Magic + 1;
  Replay replay;
  replay.Header.Rules = Get32(frame);
  if (replay.Header.Rules > RulesVersion) return ReplayError{Newer};
  if (replay.Header.Rules != RulesVersion) return ReplayError{OtherRules};
  const std::uint32_t packedSize = Get32(frame + 4);
  const std::uint32_t bodySize = Get32(frame + 8);
  const std::uint32_t bodyCrc = Get32(frame + 12);
  // The packed data must fill the rest of the file exactly. The claimed body size is bounded
  // before the buffer of that size is made below.
  if (packedSize != bytes.size() - FrameSize || bodySize == 0 || bodySize > MaxBodyBytes)
    return ReplayError{Damaged};
  std::vector<std::uint8_t> body(bodySize);
  uLongf unpacked = bodySize;
  // uncompress fails if the data needs more than bodySize; the comparison after it catches data
  // that unpacks to less.
  if (uncompress(body.data(), &unpacked, bytes.data() + FrameSize, packedSize) != Z_OK ||
      unpacked != bodySize || crc32(0, body.data(), static_cast<uInt>(body.size())) != bodyCrc)
    return ReplayError{Damaged};
  if (!ReadBody(body, replay)) return ReplayError{Damaged};
  return replay;
}
