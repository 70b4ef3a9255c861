// The things that happen in the game that it can be heard by: what the player does, what the
// field does, and the screens around it.
#pragma once

#include <cstdint>

enum class GameEvent : std::uint8_t {
  CursorStep,
  Push,
  RefusedPush,
  Lift,
  Drop,
  Pop,
  ShiftChance,
  Rise,
  Danger,
  GameOver,
  ScrollEnd,
  NewRecord,
  Logo,
  MenuMove,
  MenuChoice,
};
constexpr int GameEventCount = static_cast<int>(GameEvent::MenuChoice) + 1;

struct Happening {
  GameEvent What = GameEvent::CursorStep;
  int Size = 0;  // the blocks of a lump that popped
  bool operator==(const Happening&) const = default;
};
