#include "platform/key_state.h"

namespace {
bool Valid(int vk) {
  return vk >= 0 && vk < 256;
}
}  // namespace

void KeyState::Press(int vk) {
  if (!Valid(vk)) return;
  ++changes_;
  if (downCount_[vk] < 255) ++downCount_[vk];
  pressedSincePoll_[vk] = true;
}

void KeyState::Release(int vk) {
  if (!Valid(vk) || downCount_[vk] == 0) return;
  ++changes_;
  --downCount_[vk];
}

void KeyState::ReleaseAll() {
  ++changes_;
  downCount_.fill(0);
  pressedSincePoll_.fill(false);
}

std::int16_t KeyState::Poll(int vk) {
  if (!Valid(vk)) return 0;
  std::uint16_t result = 0;
  if (downCount_[vk] != 0) result |= 0x8000;
  if (pressedSincePoll_[vk]) result |= 0x0001;
  pressedSincePoll_[vk] = false;
  return static_cast<std::int16_t>(result);
}

bool KeyState::IsDown(int vk) const {
  return Valid(vk) && downCount_[vk] != 0;
}
