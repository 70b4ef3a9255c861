#include "replay/replay_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/language.h"
#include "replay/varint.h"

namespace {

constexpr std::uint8_t Magic[8] = {'P', 'O', 'R', 'O', 'M', 'U', 'N', 'I'};
// Magic, format version, rules version, packed body length, unpacked body length, its CRC-32.
constexpr std::size_t FrameSize = sizeof Magic + 1 + 4 * 4;
// No kept game comes near this; a file that claims more is not one.
constexpr std::uint64_t MaxBodyBytes = 64u << 20;
constexpr std::size_t MaxVersionLength = 64;
// zlib packs no body tighter than this many bytes to one.
constexpr std::uint64_t MaxPackingRatio = 1032;
constexpr std::size_t MaxVarintBytes = 10;
constexpr std::size_t RandomBytes = 8;
// The body up to the end's counts: the version with its length, four bytes, the score, the
// rises, the biggest pop, the field's print, the duration and the pumps.
constexpr std::size_t MaxHeadBytes =
    MaxVarintBytes + MaxVersionLength + 4 + 2 * MaxVarintBytes + 1 + 8 + 2 * MaxVarintBytes;
// The streams' five counts and the key polls' trailing zeros.
constexpr std::size_t MaxCountBytes = 6 * MaxVarintBytes;
// What one pump's answers can take, each number written as long as a number can be.
constexpr std::uint64_t MaxBytesPerPump = MaxTicksPerPump * MaxVarintBytes +
                                          MaxKeyRunsPerPump * 2 * MaxVarintBytes +
                                          MaxRandomsPerPump * RandomBytes + MaxVarintBytes + 1;

// These bits are stored in the file, so giving one another meaning would misread replays already
// kept.
constexpr std::uint8_t MoveDanBit = 1;
constexpr std::uint8_t UnlimitShiftBit = 2;
constexpr std::uint8_t NonGameOverBit = 4;
constexpr std::uint8_t IntroBoldBit = 1;

// Why a file is not played, told in a box and on standard error in the player's language.
constexpr const char* NotAReplay = Drawn("Screen", "これはぽろむにのリプレイではありません。");
constexpr const char* Damaged = Drawn("Screen", "リプレイのファイルが壊れています。");
constexpr const char* Newer = Drawn("Screen", "新しい版のぽろむにで作られたリプレイです。");
constexpr const char* OtherRules =
    Drawn("Screen", "ルールの違う版のぽろむにで作られたリプレイです。");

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

// How many of something a replay can hold at `perPump` between each two of its pumps.
std::uint64_t PerPump(std::uint64_t perPump, std::uint64_t pumps) {
  return perPump * (pumps + 1);
}

std::uint64_t MaxBodyBytesFor(std::uint64_t pumps) {
  return MaxHeadBytes + MaxCountBytes + PerPump(MaxBytesPerPump, pumps);
}

// The number of pumps fits the duration, which the clock then has to run (see ClockRunsAsKept).
bool PumpsFitTheDuration(const ReplayEnd& end) {
  return end.Pumps <= MaxPumpsFor(end.DurationMs);
}

// The ticks never run back, and from the first to the last they run the kept duration, not a
// millisecond more or less.
bool ClockRunsAsKept(const Replay& r) {
  std::uint64_t run = 0;
  for (std::size_t i = 1; i < r.Ticks.size(); ++i) {
    const auto step = static_cast<std::int32_t>(r.Ticks[i] - r.Ticks[i - 1]);
    if (step < 0) return false;
    run += static_cast<std::uint64_t>(step);
  }
  return run == r.End.DurationMs;
}

bool EventsFallInPumpsOfTheirOwn(const Replay& r) {
  std::uint64_t last = 0;
  for (const Replay::Event& event : r.Events) {
    if (event.Pump <= last || event.Pump > r.End.Pumps) return false;
    last = event.Pump;
  }
  return true;
}

// The start of the body as far as the end's counts: the header and how the game ended.
bool ReadHead(ByteReader& in, Replay& r) {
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
  if (scoreValue < 0 || scoreValue > INT32_MAX || risesValue < 0 || risesValue > INT32_MAX ||
      *duration > UINT32_MAX)
    return false;
  r.End.Final = {static_cast<std::int32_t>(scoreValue), static_cast<std::int32_t>(risesValue),
                 *biggest, *print};
  r.End.DurationMs = static_cast<std::uint32_t>(*duration);
  r.End.Pumps = *pumps;
  return PumpsFitTheDuration(r.End);
}

// The ticks as the changes from the one before; after the first, a change never runs the clock
// back nor past the kept duration.
bool ReadTicks(ByteReader& in, std::uint64_t count, Replay& r) {
  r.Ticks.reserve(static_cast<std::size_t>(count));
  std::uint32_t tick = 0;
  std::uint64_t run = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto delta = in.Varint();
    if (!delta) return false;
    const std::int64_t change = UnZigZag(*delta);
    if (change < INT32_MIN || change > INT32_MAX) return false;
    if (i > 0) {
      if (change < 0) return false;
      run += static_cast<std::uint64_t>(change);
      if (run > r.End.DurationMs) return false;
    }
    tick += static_cast<std::uint32_t>(change);
    r.Ticks.push_back(tick);
  }
  return true;
}

// Reads the body; false when it is not one this version wrote, however it was made.
bool ReadBody(std::span<const std::uint8_t> bytes, Replay& r) {
  ByteReader in(bytes);
  if (!ReadHead(in, r)) return false;
  // Every count is checked against what is left, each entry taking at least one byte, and
  // against what the claimed pumps can ask for, so a file cannot make the reader reserve more
  // than the file could hold or its duration allows.
  const std::uint64_t pumps = r.End.Pumps;
  const auto tickCount = in.Varint();
  if (!tickCount || *tickCount > in.Left() || *tickCount > PerPump(MaxTicksPerPump, pumps) ||
      !ReadTicks(in, *tickCount, r))
    return false;
  const auto runCount = in.Varint();
  if (!runCount || *runCount > in.Left() / 2 || *runCount > PerPump(MaxKeyRunsPerPump, pumps))
    return false;
  r.KeyRuns.reserve(static_cast<std::size_t>(*runCount));
  for (std::uint64_t i = 0; i < *runCount; ++i) {
    const auto zeros = in.Varint();
    const auto answer = in.Varint();
    if (!zeros || !answer || *zeros > UINT32_MAX) return false;
    const std::int64_t value = UnZigZag(*answer);
    if (value == 0 || value < INT16_MIN || value > INT16_MAX) return false;
    r.KeyRuns.push_back({static_cast<std::uint32_t>(*zeros), static_cast<std::int16_t>(value)});
  }
  const auto trailing = in.Varint();
  if (!trailing) return false;
  r.TrailingZeros = *trailing;
  const auto randomCount = in.Varint();
  if (!randomCount || *randomCount > in.Left() / RandomBytes ||
      *randomCount > PerPump(MaxRandomsPerPump, pumps))
    return false;
  for (std::uint64_t i = 0; i < *randomCount; ++i) {
    const auto bits = in.Fixed64();
    if (!bits) return false;
    double value = 0;
    std::memcpy(&value, &*bits, sizeof value);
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
    if (*step == 0 || *step > r.End.Pumps - pump) return false;
    pump += *step;
    r.Events.push_back({pump, static_cast<PumpEvent>(*what)});
  }
  return in.Left() == 0 && ReplayClaimsHold(r);
}

// The first `size` bytes of the body, unpacked alone, or as many as there are.
std::vector<std::uint8_t> UnpackHead(std::span<const std::uint8_t> packed, std::size_t size) {
  std::vector<std::uint8_t> head(size);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = head.data();
  stream.avail_out = static_cast<uInt>(head.size());
  const int result = inflate(&stream, Z_SYNC_FLUSH);
  head.resize(head.size() - stream.avail_out);
  inflateEnd(&stream);
  return result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR
             ? head
             : std::vector<std::uint8_t>{};
}

// What the frame and the body's head claim fits the file's size and the kept duration, before
// the body is unpacked: a small file cannot make the reader take much memory.
bool ClaimsFitTheFile(std::span<const std::uint8_t> packed, std::uint32_t bodySize) {
  if (bodySize == 0 || bodySize > MaxBodyBytes || bodySize / MaxPackingRatio > packed.size())
    return false;
  const std::vector<std::uint8_t> head =
      UnpackHead(packed, std::min<std::size_t>(bodySize, MaxHeadBytes));
  Replay claimed;
  ByteReader in(head);
  return ReadHead(in, claimed) && bodySize <= MaxBodyBytesFor(claimed.End.Pumps);
}

}  // namespace

std::uint64_t MaxPumpsFor(std::uint32_t durationMs) {
  return MaxPumpsPerMs * (static_cast<std::uint64_t>(durationMs) + 1) + PumpsAfterTheClock;
}

bool ReplayClaimsHold(const Replay& r) {
  const std::uint64_t pumps = r.End.Pumps;
  return PumpsFitTheDuration(r.End) && ClockRunsAsKept(r) && EventsFallInPumpsOfTheirOwn(r) &&
         r.Ticks.size() <= PerPump(MaxTicksPerPump, pumps) &&
         r.KeyRuns.size() <= PerPump(MaxKeyRunsPerPump, pumps) &&
         r.Randoms.size() <= PerPump(MaxRandomsPerPump, pumps);
}

FinalState FinalStateOf(const GameState& s) {
  // FNV-1a over the cells.
  std::uint64_t print = 1469598103934665603ull;
  // The multiplication wraps at 64 bits, and the order of the cells counts as well as their
  // values. Other constants would give other prints than those stored in kept replays.
  for (const std::uint8_t cell : s.Cell) print = (print ^ cell) * 1099511628211ull;
  return {s.Score, s.ScrollCount, s.BiggestPop, print};
}

std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
  return FrameReplayBody(Body(replay), replay.Header.Rules);
}

std::vector<std::uint8_t> FrameReplayBody(std::span<const std::uint8_t> body, std::uint32_t rules) {
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::vector<std::uint8_t> out(FrameSize + packedSize);
  compress2(out.data() + FrameSize, &packedSize, body.data(), static_cast<uLong>(body.size()),
            Z_BEST_COMPRESSION);
  out.resize(FrameSize + packedSize);
  std::vector<std::uint8_t> frame(std::begin(Magic), std::end(Magic));
  frame.push_back(ReplayFormatVersion);
  Put32(frame, rules);
  Put32(frame, static_cast<std::uint32_t>(packedSize));
  Put32(frame, static_cast<std::uint32_t>(body.size()));
  Put32(frame, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  std::copy(frame.begin(), frame.end(), out.begin());
  return out;
}

std::variant<Replay, ReplayError> DecodeReplay(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof Magic || !std::equal(std::begin(Magic), std::end(Magic), bytes.begin()))
    return ReplayError{NotAReplay};
  if (bytes.size() < FrameSize) return ReplayError{Damaged};
  const std::uint8_t format = bytes[sizeof Magic];
  if (format > ReplayFormatVersion) return ReplayError{Newer};
  if (format != ReplayFormatVersion) return ReplayError{Damaged};
  const std::uint8_t* frame = bytes.data() + sizeof Magic + 1;
  Replay replay;
  replay.Header.Rules = Get32(frame);
  if (replay.Header.Rules > RulesVersion) return ReplayError{Newer};
  if (replay.Header.Rules < OldestPlayedRules) return ReplayError{OtherRules};
  const std::uint32_t packedSize = Get32(frame + 4);
  const std::uint32_t bodySize = Get32(frame + 8);
  const std::uint32_t bodyCrc = Get32(frame + 12);
  const std::span<const std::uint8_t> packed = bytes.subspan(FrameSize);
  if (packedSize != packed.size() || !ClaimsFitTheFile(packed, bodySize))
    return ReplayError{Damaged};
  std::vector<std::uint8_t> body(bodySize);
  uLongf unpacked = bodySize;
  if (uncompress(body.data(), &unpacked, packed.data(), packedSize) != Z_OK ||
      unpacked != bodySize || crc32(0, body.data(), static_cast<uInt>(body.size())) != bodyCrc)
    return ReplayError{Damaged};
  if (!ReadBody(body, replay)) return ReplayError{Damaged};
  return replay;
}
