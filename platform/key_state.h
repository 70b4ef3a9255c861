// The key-state poll: a key reads as pressed when it is down now or went down since the
// previous poll of that key, so a tap between two polls is never lost.
#pragma once

#include <array>
#include <cstdint>

class KeyState {
 public:
  void Press(int vk);
  void Release(int vk);
  // Every key reads as released, with no press pending (the window lost the keyboard).
  void ReleaseAll();
  // Non-zero when the key is down now (bit 15) or was pressed since its last poll (bit 0).
  std::int16_t Poll(int vk);
  bool IsDown(int vk) const;
  // Grows by one with every press, release and release of all: a waiting loop compares it to
  // see whether the keyboard did anything meanwhile.
  std::uint64_t Changes() const { return changes_; }

 private:
  std::array<std::uint8_t, 256> downCount_{};  // several physical keys can share one code
  std::array<bool, 256> pressedSincePoll_{};
  std::uint64_t changes_ = 0;
};
