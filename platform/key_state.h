// The key-state poll: a key reads as pressed when it is down now or went down since the
// previous poll of that key, so a tap between two polls is never lost.
//
// Keys are followed by the physical key that sends them, and each physical key is either down
// or up: a second press of a key that is down is the keyboard repeating it, and a release of a
// key that is up is a late echo. Neither can leave a key held that the player has let go.
#pragma once

#include <array>
#include <cstdint>

// The bits of a poll's answer.
constexpr std::uint16_t KeyDownBit = 0x8000;
constexpr std::uint16_t PressedSincePollBit = 0x0001;

// True when the answer reads as pressed only because the key went down since the last poll: that
// press is already over and the key is up.
constexpr bool PressAlreadyOver(std::int16_t answer) {
  const auto bits = static_cast<std::uint16_t>(answer);
  return (bits & PressedSincePollBit) != 0 && (bits & KeyDownBit) == 0;
}

// A game controller's buttons and directions are physical keys too, numbered from here on, so a
// key that a pad and the keyboard both hold stays down until both let go.
constexpr std::uint32_t PadKeyBase = 0x10000;
constexpr int PadKeyCount = 256;

class KeyState {
 public:
  // Physical keys are the keyboard's own key codes (1 to 255) or a pad's (PadKeyBase on); 0
  // means the keyboard gave none, and the virtual key then stands for its physical key.
  void Press(int vk, std::uint32_t physicalKey = 0);
  // A key that the game has no use for went down: it reads as no key, but it counts among the
  // key downs.
  void PressUnused() { ++keyDowns_; }
  // Releases the physical key under whichever virtual key it was pressed as.
  void Release(int vk, std::uint32_t physicalKey = 0);
  // Every key reads as released, with no press pending (the window lost the keyboard).
  void ReleaseAll();
  // Every key that is down now reads as up until it is let go and pressed anew, and no press
  // waits to be read: what such a press was for is done.
  void IgnoreHeldKeys();
  // Non-zero when the key is down now (bit 15) or was pressed since its last poll (bit 0).
  std::int16_t Poll(int vk);
  bool IsDown(int vk) const;
  // Grows by one with every press, release and release of all: a waiting loop compares it to
  // see whether the keyboard did anything meanwhile.
  std::uint64_t Changes() const { return changes_; }
  // Grows by one with every key that goes down, of the keyboard or a pad, used or not; a key
  // held down and repeating goes down once.
  std::uint64_t KeyDowns() const { return keyDowns_; }

 private:
  // Virtual keys first, then the keyboard's key codes, then the pads'.
  static constexpr int KeyIds = 512 + PadKeyCount;
  std::array<std::uint8_t, 256> downCount_{};  // several physical keys can share one code
  std::array<bool, 256> pressedSincePoll_{};
  std::uint64_t changes_ = 0;
  std::uint64_t keyDowns_ = 0;
  std::array<std::int16_t, KeyIds> heldAs_{};  // the virtual key a physical key is down as, or 0
  std::array<bool, KeyIds> ignored_{};         // held, but read as up until it is let go
};
