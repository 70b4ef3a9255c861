#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/command_line.h"
#include "frontend/restart.h"
#include "frontend/runner.h"
#include "presentation/form.h"
#include "shell/game_window.h"
#include "shell/qt_platform.h"
#include "shell/record_place.h"
#include "shell/x11_image_transfer.h"
#include "shell/x11_keyboard.h"

namespace {
// Where the records are, for the help: found as the game finds it, and nothing made.
std::string RecordFileForHelp() {
  const std::filesystem::path path = ChooseRecordFilePath(ProgramFolder(), UserDataFolder());
  return path.string();
}
}  // namespace

int main(int argc, char** argv) {
  // The desktop's folders are named after the game from the start.
  QCoreApplication::setApplicationName(QStringLiteral("poromuni"));
  // Answered before the toolkit starts, so that no window and no display are needed.
  if (const auto status = AnswerCommandLine(argc, argv, stdout, stderr, RecordFileForHelp))
    return *status;
  PreferImagesInRequests();
  QApplication app(argc, argv);
  RequestTrueKeyReleases();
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
  try {
    RunScreens(form);
  } catch (const QuitSignal&) {
  }
  return 0;
}
