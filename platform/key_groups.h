// The groups of keys that act alike, and polling a group as one.
#pragma once

#include <array>

#include "platform/key_state.h"
#include "platform/keys.h"
#include "platform/platform.h"

// The arrow keys, the numeric keypad and the inverted T of punctuation keys all steer.
constexpr std::array<int, 3> LeftKeys = {VK_LEFT, VK_NUMPAD4, VK_OEM_PLUS};
constexpr std::array<int, 3> UpKeys = {VK_UP, VK_NUMPAD8, VK_OEM_3};
constexpr std::array<int, 3> RightKeys = {VK_RIGHT, VK_NUMPAD6, VK_OEM_6};
constexpr std::array<int, 4> DownKeys = {VK_DOWN, VK_NUMPAD2, VK_NUMPAD5, VK_OEM_1};
constexpr std::array<int, 7> LiftKeys = {VK_Z, VK_X, VK_B, VK_C, VK_V, VK_M, VK_N};
constexpr std::array<int, 2> ChooseKeys = {VK_SPACE, VK_RETURN};
// Enter, and the keys most games pause with, pause a running game.
constexpr std::array<int, 3> PauseKeys = {VK_RETURN, VK_ESCAPE, VK_P};

// Every key of the group is polled, so that a press of any of them is used up on this pass.
template <std::size_t N>
bool AnyPressed(Platform& sys, const std::array<int, N>& keys) {
  bool pressed = false;
  for (int vk : keys) pressed = (sys.GetAsyncKeyState(vk) != 0) || pressed;
  return pressed;
}

inline bool Pressed(Platform& sys, int vk) {
  return sys.GetAsyncKeyState(vk) != 0;
}

// Polls keys as the functions above do, and remembers whether an answer read as pressed only by
// a press that is already over: what such a pass did, the next would undo at once.
class KeyReader {
 public:
  explicit KeyReader(Platform& sys) : sys_(sys) {}
  bool Pressed(int vk) {
    const std::int16_t answer = sys_.GetAsyncKeyState(vk);
    pressOver_ = pressOver_ || PressAlreadyOver(answer);
    return answer != 0;
  }
  template <std::size_t N>
  bool AnyPressed(const std::array<int, N>& keys) {
    bool pressed = false;
    for (int vk : keys) pressed = Pressed(vk) || pressed;
    return pressed;
  }
  bool ReadAPressAlreadyOver() const { return pressOver_; }

 private:
  Platform& sys_;
  bool pressOver_ = false;
};
