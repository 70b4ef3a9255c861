// The four ways the cursor moves and a lump is pushed, one cell at a time.
#pragma once

#include <array>
#include <cstdint>

enum class Direction : std::uint8_t { None = 0, Right = 1, Left = 2, Down = 3, Up = 4 };

// In the order the play keys are read.
constexpr std::array<Direction, 4> Directions = {Direction::Left, Direction::Up, Direction::Right,
                                                 Direction::Down};

// The cell that lies one step away.
struct CellStep {
  int Col = 0;
  int Row = 0;
};
constexpr CellStep StepOf(Direction d) {
  switch (d) {
    case Direction::Right:
      return {1, 0};
    case Direction::Left:
      return {-1, 0};
    case Direction::Down:
      return {0, 1};
    case Direction::Up:
      return {0, -1};
    case Direction::None:
      break;
  }
  return {};
}

// Some of the four directions, such as the ones whose keys are held.
class DirectionSet {
 public:
  bool Has(Direction d) const { return (bits_ & Bit(d)) != 0; }
  void Add(Direction d) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(d)); }
  void Remove(Direction d) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(d)); }
  bool Empty() const { return bits_ == 0; }
  // The one direction in the set, or None when it holds none or several.
  Direction Single() const {
    Direction only = Direction::None;
    for (Direction d : Directions) {
      if (!Has(d)) continue;
      if (only != Direction::None) return Direction::None;
      only = d;
    }
    return only;
  }
  bool operator==(const DirectionSet&) const = default;

 private:
  static std::uint8_t Bit(Direction d) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(d));
  }
  std::uint8_t bits_ = 0;
};
