// Virtual-key codes of the keys the game polls.
#pragma once

constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;  // pauses a game (a pad's Back too), leaves a replay
constexpr int VK_SPACE = 0x20;
constexpr int VK_END = 0x23;   // a replay's end
constexpr int VK_HOME = 0x24;  // a replay's start
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_B = 0x42;
constexpr int VK_C = 0x43;
constexpr int VK_M = 0x4D;
constexpr int VK_N = 0x4E;
constexpr int VK_P = 0x50;
constexpr int VK_V = 0x56;
constexpr int VK_X = 0x58;
constexpr int VK_Z = 0x5A;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_OEM_1 = 0xBA;     // colon key of a Japanese keyboard: down
constexpr int VK_OEM_PLUS = 0xBB;  // semicolon key: left
constexpr int VK_OEM_3 = 0xC0;     // at-sign key: up
constexpr int VK_OEM_6 = 0xDD;     // right-bracket key: right
constexpr int VirtualKeyCount = 256;
