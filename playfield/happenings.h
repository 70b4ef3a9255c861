// The things that happen in the game that it can be heard by: what the player does, what the
// field does, and the screens around it. The rules and the screens tell them as they do them;
// the sounds and the pads' rumble listen.
#pragma once

#include <cstdint>
#include <vector>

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
using Happenings = std::vector<Happening>;

// Whoever hears what the game does.
class HappeningListener {
 public:
  virtual ~HappeningListener() = default;
  virtual void Hear(const Happening& happening) = 0;
};

// Where the game tells what happened: to one listener, or to no one.
class HappeningChannel {
 public:
  void Listen(HappeningListener* listener) { listener_ = listener; }
  void Tell(const Happening& happening) const {
    if (listener_ != nullptr) listener_->Hear(happening);
  }
  void Tell(const Happenings& happenings) const {
    for (const Happening& happening : happenings) Tell(happening);
  }

 private:
  HappeningListener* listener_ = nullptr;
};
