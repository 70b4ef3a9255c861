// Colours are written as 0xRRGGBB, as the game's pictures and texts name them.
#pragma once

#include <QColor>
#include <cstdint>

using Rgb = std::uint32_t;

constexpr Rgb Black = 0x000000;
constexpr Rgb White = 0xFFFFFF;

inline QColor ToQColor(Rgb rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
// The cursor's tint arithmetic yields a colour with red in the lowest byte.
constexpr Rgb FromLowRed(std::uint32_t value) {
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}
