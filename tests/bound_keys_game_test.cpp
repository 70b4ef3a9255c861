// A game played with the player's own keys reaches the rules as the game's own keys: the same
// presses on other places of the keyboard, under a binding that puts the actions there, keep the
// same game, and that kept game verifies as it ended.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <variant>

#include "frontend/replay_run.h"
#include "platform/key_binding.h"
#include "platform/key_state.h"
#include "replay/replay_file.h"
#include "tests/scripted_platform.h"
#include "tests/test_support.h"

namespace {

// The game's own places of the keys played, and the places a player moved them to: W A S D to
// steer, J to push, K to lift.
struct Played {
  GameAction Action;
  KeyPlace Own;
  KeyPlace Moved;
};
constexpr Played PlayedKeys[] = {
    {GameAction::Left, 113, 38}, {GameAction::Right, 114, 40}, {GameAction::Up, 111, 25},
    {GameAction::Down, 116, 39}, {GameAction::Push, 65, 44},   {GameAction::Lift, 52, 45},
};

KeyBinding MovedBinding() {
  KeyBinding keys;
  for (const Played& p : PlayedKeys) {
    EXPECT_FALSE(keys.AddKey(p.Action, p.Moved));
    EXPECT_FALSE(keys.RemoveKey(p.Action, p.Own));
  }
  return keys;
}

// A free game that never ends, with a key every 150 ms on average, pressed and let go at the
// places `moved` picks, as the window presses them.
Replay PlayedOn(const KeyBinding& binding, bool moved) {
  ReplayHeader header;
  header.Mode = GameMode::FixedFree;
  header.Relaxations.NonGameOver = true;
  return KeptScriptedGame(header, [&binding, moved](ScriptedPlatform& sys, std::uint32_t start) {
    std::mt19937 random(11);
    constexpr std::uint32_t AfterTheIntro = 2500;
    constexpr std::uint32_t Duration = 12000;
    for (std::uint32_t at = start + AfterTheIntro; at < start + Duration;
         at += 50 + random() % 200) {
      const Played& key = PlayedKeys[random() % std::size(PlayedKeys)];
      const KeyPlace place = moved ? key.Moved : key.Own;
      KeyState& keys = sys.Keys();
      sys.CallAt(at, [&keys, &binding, place] { PressBoundKey(keys, binding, place, place); });
      sys.CallAt(at + 20 + random() % 200,
                 [&keys, &binding, place] { ReleaseBoundKey(keys, binding, place, place); });
    }
    sys.StopAt = start + Duration;
  });
}

}  // namespace

TEST(BoundKeysGame, KeysOnOtherPlacesPlayTheSameGameAndItVerifies) {
  EnsureQtApp();
  const KeyBinding own;
  const KeyBinding moved = MovedBinding();
  const Replay usual = PlayedOn(own, false);
  const Replay rebound = PlayedOn(moved, true);
  ASSERT_FALSE(usual.KeyRuns.empty()) << "the keys reached the game";
  EXPECT_EQ(rebound.KeyRuns, usual.KeyRuns)
      << "the game polled the same keys with the same answers";
  EXPECT_EQ(rebound.Ticks, usual.Ticks);
  EXPECT_EQ(rebound.End.Final, usual.End.Final);
  EXPECT_NE(usual.End.Final, PlayedOn(moved, false).End.Final)
      << "under the moved binding the game's own places play no game";
  const auto run = VerifyReplay(rebound);
  ASSERT_TRUE(std::holds_alternative<ReplayRun>(run)) << std::get<std::string>(run);
  EXPECT_EQ(std::get<ReplayRun>(run).Final, usual.End.Final);
}
