/*
 * Counts, for each virtual key, how many physical keys hold it down, and remembers a press until
 * it is polled. Press files the virtual key under the physical key's id and Release looks it up
 * there, so both must be given the same physical key. Poll clears the pending press it reads;
 * IsDown leaves it waiting.
 */
#include "platform/key_state.h"

#include <utility>

namespace {

bool Valid(int vk) {
  return vk > 0 && vk < 256;
}

// The keyboard's key codes share one index space with the virtual keys, after them, and the pads'
// keys come after those.
int KeyId(int vk, std::uint32_t physicalKey) {
  // Pad key PadKeyBase + 3 gets id 515, and keyboard code 38 gets id 294.
  if (physicalKey >= PadKeyBase) {
    const std::uint32_t padKey = physicalKey - PadKeyBase;
    return padKey < PadKeyCount ? 512 + static_cast<int>(padKey) : -1;
  }
  if (physicalKey != 0) return physicalKey < 256 ? 256 + static_cast<int>(physicalKey) : -1;
  return Valid(vk) ? vk : -1;
}

}  // namespace

void KeyState::Press(int vk, std::uint32_t physicalKey) {
  const int id = KeyId(vk, physicalKey);
  if (!Valid(vk) || id < 0 || heldAs_[id] != 0) return;
  ++changes_;
  ++keyDowns_;
  heldAs_[id] = static_cast<std::int16_t>(vk);
  ++downCount_[vk];
  pressedSincePoll_[vk] = true;
}

void KeyState::Release(int vk, std::uint32_t physicalKey) {
  const int id = KeyId(vk, physicalKey);
  if (id < 0 || heldAs_[id] == 0) return;
  ++changes_;
  // IgnoreHeldKeys has already taken an ignored key out of the count; taking it out again could
  // wrap the 8-bit count from 0 to 255 and leave the key reading as down.
  if (!std::exchange(ignored_[id], false)) --downCount_[heldAs_[id]];
  heldAs_[id] = 0;
}

void KeyState::ReleaseAll() {
  ++changes_;
  downCount_.fill(0);
  pressedSincePoll_.fill(false);
  heldAs_.fill(0);
  ignored_.fill(false);
}

void KeyState::IgnoreHeldKeys() {
  ++changes_;
  pressedSincePoll_.fill(false);
  for (int id = 0; id < KeyIds; ++id) {
    if (heldAs_[id] == 0 || ignored_[id]) continue;
    ignored_[id] = true;
    --downCount_[heldAs_[id]];
  }
}

std::int16_t KeyState::Poll(int vk) {
  if (!Valid(vk)) return 0;
  std::uint16_t result = 0;
  if (downCount_[vk] != 0) result |= KeyDownBit;
  if (pressedSincePoll_[vk]) result |= PressedSincePollBit;
  pressedSincePoll_[vk] = false;
  return static_cast<std::int16_t>(result);
}

bool KeyState::IsDown(int vk) const {
  return Valid(vk) && downCount_[vk] != 0;
}
