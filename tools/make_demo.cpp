// Writes the demo that ships with the game (assets/demo.poromuni-replay): a minute of a
// fixed-rows free game, played by a scripted player in virtual time and kept through the seam.
//   build/tools/make_demo assets/demo.poromuni-replay
#include <QGuiApplication>
#include <cstdio>
#include <random>

#include "frontend/replay_command.h"
#include "frontend/replay_run.h"
#include "game/game_loop.h"
#include "platform/keys.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "tests/scripted_platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_demo OUT.poromuni-replay\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ScriptedPlatform live;
  SeamPlatform seam(live);
  Form1 form(seam);
  ReplayHeader header;
  header.ProgramVersion = POROMUNI_VERSION;
  header.Mode = GameMode::FixedFree;
  PrepareReplayStart(form, header);
  // The cursor wanders and lifts and pushes now and then; Down in the bottom row speeds it up.
  std::mt19937 random(2026);
  constexpr int Moves[] = {VK_LEFT, VK_RIGHT, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_Z, VK_SPACE};
  const std::uint32_t start = live.Now();
  constexpr std::uint32_t LengthMs = 60000;
  for (std::uint32_t at = start + 2500; at < start + LengthMs; at += 150 + random() % 250) {
    const int key = Moves[random() % std::size(Moves)];
    if (key == VK_SPACE) {
      live.PressAt(at, VK_SPACE);
      live.TapAt(at + 30, random() % 2 == 0 ? VK_LEFT : VK_RIGHT);
      live.ReleaseAt(at + 90, VK_SPACE);
    } else if (key == VK_Z) {
      live.PressAt(at, VK_Z);
      live.TapAt(at + 40, random() % 2 == 0 ? VK_LEFT : VK_RIGHT);
      live.ReleaseAt(at + 120, VK_Z);
    } else {
      live.TapAt(at, key, 40);
    }
  }
  live.StopAt = start + LengthMs;
  seam.StartRecording(HeaderForGameOf(form));
  GameEnding ending = GameEnding::Closed;
  try {
    ending = StartGame(form) == LoopEnd::Lost ? GameEnding::GameOver : GameEnding::Quit;
  } catch (const QuitSignal&) {
  }
  const Replay kept = seam.FinishRecording(ending, FinalStateOf(form.State));
  if (!WriteReplayFile(argv[1], EncodeReplay(kept))) return 1;
  std::printf("score %d, rises %d, %u ms\n", kept.End.Final.Score, kept.End.Final.Rises,
              kept.End.DurationMs);
  return 0;
}
