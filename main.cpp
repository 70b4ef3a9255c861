#include <QApplication>
#include <cstdio>

#include "frontend/command_line.h"
#include "frontend/restart.h"
#include "frontend/runner.h"
#include "shell/qt_platform.h"
#include "shell/x11_keyboard.h"
#include "presentation/form.h"
#include "shell/game_window.h"
#include "shell/record_place.h"
#include "shell/sound_menu.h"
#include "sdl/game_sounds.h"
#include "sdl/gamepads.h"
#include "sdl/sdl_session.h"

int main(int argc, char** argv) {
  // Answered before the toolkit starts, so that no window and no display are needed.
  if (const auto status = AnswerCommandLine(argc, argv, stdout, stderr)) return *status;
  QApplication app(argc, argv);
  RequestTrueKeyReleases();
  QCoreApplication::setApplicationName(QStringLiteral("poromuni"));
  QGuiApplication::setDesktopFileName(QStringLiteral(POROMUNI_APP_ID));
  QtPlatform platform;
  Form1 form(platform);
  // Decided before the title screen takes the single-instance lock.
  form.Records.Path = RecordFilePathOfThisProgram();
  GameWindow window(
      form, platform.Keys(), [&platform](MenuCommand command) { platform.Command(command); },
      [&platform] { platform.RequestQuit(); });
  platform.AttachWindow(&window, GameTitle, [&window] { window.RefreshIfChanged(); });
  platform.OnMenuCommand = [&form](MenuCommand command) { HandleMenuCommand(form, command); };
  // The sounds and the pads, read from the game's own pump.
  SdlSession sdl;
  Gamepads pads(platform, platform.Keys());
  platform.AddPumpHook(pads);
  SoundOutput soundOutput;
  const SoundBank soundBank;
  GameSounds sounds(form, soundOutput, soundBank, &pads);
  sounds.Choose(RememberedSoundChoice());
  AddSoundMenu(*window.GameMenu(), sounds.Choice(),
               [&sounds](const SoundChoice& choice) { sounds.Choose(choice); });
  try {
    RunScreens(form);
  } catch (const QuitSignal&) {
  }
  platform.RemovePumpHook(pads);
  return 0;
}
