// An hour of play in virtual time with the real window repainting what it shows: the game's
// memory stays where the first minutes put it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "frontend/title_screen.h"
#include "game/game_loop.h"
#include "platform/key_state.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "shell/game_window.h"
#include "tests/scripted_platform.h"

namespace {

constexpr std::uint32_t Start = 100000;
constexpr std::uint32_t Minute = 60'000;
#ifdef POROMUNI_SANITIZED
// The sanitizer build looks for leaks at the end instead, in a shorter game.
constexpr int PlayedMinutes = 6;
#else
constexpr int PlayedMinutes = 60;
#endif
// The first minutes fill the toolkit's caches (glyphs, pictures, the window's backing store).
constexpr int WarmUpMinutes = 5;
// What an hour may add after the warm-up: a leak of a few bytes a pass would add far more.
constexpr long GrowthLimitKiB = 2 * 1024;
// The window shows a new picture this often, as the display's refresh would take it.
constexpr std::uint32_t RepaintEveryMs = 50;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A player who never stops: moves, pushes, lifts, fast rises and a pause now and then, at a
// pace of a few keys a second.
void ScheduleKeys(ScriptedPlatform& sys, std::uint32_t from, std::uint32_t until) {
  std::mt19937 random(16);
  const int moves[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  for (std::uint32_t at = from; at < until; at += 150 + random() % 250) {
    const int move = moves[random() % 4];
    switch (random() % 10) {
      case 0:
        sys.PressAt(at, VK_SPACE);
        sys.TapAt(at + 20, move);
        sys.ReleaseAt(at + 80, VK_SPACE);
        break;
      case 1:
        sys.PressAt(at, 'Z');
        sys.TapAt(at + 30, move);
        sys.ReleaseAt(at + 120, 'Z');
        break;
      case 2:
        if (random() % 20 == 0) {
          sys.TapAt(at, VK_RETURN);
          sys.TapAt(at + 100, VK_RETURN);
        }
        break;
      default:
        sys.TapAt(at, move);
    }
  }
}

}  // namespace

TEST(Soak, AnHourOfPlayInTheRealWindowKeepsTheMemoryFlat) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "soak_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ScriptedPlatform sys(Start);
  Form1 form(sys);
  KeyState keys;
  GameWindow window(
      form, keys, [](MenuCommand) {}, [] {});
  window.show();
  form.State.Mode = static_cast<GameMode>(0);
  form.State.Rules.NonGameOver = true;  // the game never ends
  SetUpGameScreen(form);
  const std::uint32_t end = Start + PlayedMinutes * Minute;
  sys.StopAt = end;
  ScheduleKeys(sys, Start + 3000, end);

  std::vector<long> byMinute;
  std::uint32_t lastRepaint = 0;
  sys.OnPump = [&] {
    sys.deadlines.clear();  // the double's own log of timed steps would grow for an hour
    if (sys.Now() - lastRepaint >= RepaintEveryMs) {
      lastRepaint = sys.Now();
      window.RefreshIfChanged();
      window.repaint();
      QCoreApplication::processEvents();
    }
    if (sys.Now() >= Start + static_cast<std::uint32_t>(byMinute.size()) * Minute)
      byMinute.push_back(ResidentKiB());
  };
  EXPECT_THROW(StartGame(form), QuitSignal);
  ASSERT_GT(byMinute.size(), static_cast<std::size_t>(PlayedMinutes));
  std::string samples;
  for (std::size_t m = 0; m < byMinute.size(); m += 10)
    samples += " " + std::to_string(m) + " min " + std::to_string(byMinute[m]) + " KiB;";
  std::printf("resident:%s %d rises\n", samples.c_str(), form.State.ScrollCount);
#ifndef POROMUNI_SANITIZED
  EXPECT_LT(byMinute.back() - byMinute[WarmUpMinutes], GrowthLimitKiB) << samples;
#endif
  EXPECT_GE(form.State.ScrollCount, 5 * PlayedMinutes) << "the field rose all along";
}
