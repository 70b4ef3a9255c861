// A kept game: what the machine answered the game, call by call, from its first pass to its
// end, and how it ended. The game is the same game again given the same answers, so this is
// all a replay needs. The file form is compact: deltas and runs, packed with zlib.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "playfield/game_state.h"

// Raised whenever the rules of the game change in a way that plays a kept game differently;
// a replay kept under other rules is refused rather than played wrong. 2: Escape and P pause a
// game too, so a pass asks the keyboard more than it did. 3: the menus sleep through the passes
// that leave their arrow where it stands, and so ask the clock and the keyboard less; a game
// kept under 2 is still played, its menus pass by pass as they ran when it was kept.
constexpr std::uint32_t RulesVersion = 3;
constexpr std::uint32_t OldestPlayedRules = 2;
constexpr std::uint32_t MenusSleepFromRules = 3;
// The layout of the file itself.
constexpr std::uint8_t ReplayFormatVersion = 1;
// A replay file's name ends so.
constexpr const char* ReplayFileSuffix = ".poromuni-replay";

enum class GameEnding : std::uint8_t {
  GameOver = 0,   // a small lump reached the top
  ScrollEnd = 1,  // the 200 rises of the scroll mode were done
  Restart = 2,    // a menu command went back to the title
  Quit = 3,       // the pause menu's quit
  Closed = 4,     // the window was closed or the program told to end
};
constexpr int GameEndingCount = 5;

// Things that happen inside a pump: the keyboard was lost.
enum class PumpEvent : std::uint8_t { FocusLoss = 0 };

// How a game stood at its end; a replay that does not end so was not played as it was kept.
struct FinalState {
  std::int32_t Score = 0;
  std::int32_t Rises = 0;
  std::uint8_t BiggestPop = 0;
  std::uint64_t FieldPrint = 0;  // a fingerprint of the field's cells
  bool operator==(const FinalState&) const = default;
};
FinalState FinalStateOf(const GameState& state);

struct ReplayHeader {
  std::uint32_t Rules = RulesVersion;
  std::string ProgramVersion;
  GameMode Mode = GameMode::RandomFree;
  RuleMarks Relaxations;
  bool IntroBold = false;  // the first game after start-up shows its intro in bold
};

struct ReplayEnd {
  GameEnding Ending = GameEnding::Closed;
  FinalState Final;
  std::uint32_t DurationMs = 0;  // from the game's first tick to its last
  std::uint64_t Pumps = 0;       // how many times the game let the window run
};

// The answers, in the order the game asked for them.
struct Replay {
  ReplayHeader Header;
  ReplayEnd End;
  std::vector<std::uint32_t> Ticks;
  // The key polls' answers: almost all are 0, so they are kept as runs of 0 before each other
  // answer, and the 0s after the last one.
  struct KeyRun {
    std::uint32_t Zeros = 0;
    std::int16_t Answer = 0;
    bool operator==(const KeyRun&) const = default;
  };
  std::vector<KeyRun> KeyRuns;
  std::uint64_t TrailingZeros = 0;
  std::vector<double> Randoms;
  struct Event {
    std::uint64_t Pump = 0;  // the pump, counted from 1, at whose end it happened
    PumpEvent What = PumpEvent::FocusLoss;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> Events;
};

// What a kept game can hold for its kept duration. A replay that holds more, or whose clock does
// not run as a game's does, cannot be a game the seam kept; it is refused before it plays, so that
// watching or checking one never costs more than its duration allows.
//
// The seam lets at most this many pumps of a kept game end within one millisecond of the clock:
// the game's passes are milliseconds apart, and where a flood of window events would pump faster
// the seam lets the window run on to the next millisecond.
constexpr std::uint64_t MaxPumpsPerMs = 8;
// After its last reading of the clock a game may still pump without reading it (on the help page
// of its pause menu until the window is closed): this many pumps, besides those that its kept
// duration allows.
constexpr std::uint64_t PumpsAfterTheClock = 16384;
// Between two of its pumps a game reads the clock, the keys and the random numbers only a few
// times: a pass reads the clock a handful of times and polls every play key once.
constexpr std::uint64_t MaxTicksPerPump = 32;
constexpr std::uint64_t MaxKeyRunsPerPump = 64;
constexpr std::uint64_t MaxRandomsPerPump = 16;

// The most pumps a kept game of `durationMs` can hold.
std::uint64_t MaxPumpsFor(std::uint32_t durationMs);
// True when the replay can be the game it claims: its clock never runs back and runs its kept
// duration exactly, it holds no more pumps than the duration allows nor more answers than its
// pumps ask for, and each of its events falls in a pump of its own.
bool ReplayClaimsHold(const Replay& replay);

std::vector<std::uint8_t> EncodeReplay(const Replay& replay);
// Packs any body into a file with a correct frame, for the tests that feed the reader bodies
// that no encoder would write; the frame tells the rules the game was kept under.
std::vector<std::uint8_t> FrameReplayBody(std::span<const std::uint8_t> body,
                                          std::uint32_t rules = RulesVersion);

// Why a file is not a replay this game can play: the player reads it.
struct ReplayError {
  std::string Message;
};
std::variant<Replay, ReplayError> DecodeReplay(std::span<const std::uint8_t> bytes);
