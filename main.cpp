#include <QApplication>
#include <QDir>

#include "frontend/restart.h"
#include "frontend/runner.h"
#include "platform/qt_platform.h"
#include "platform/x11_keyboard.h"
#include "presentation/form.h"
#include "presentation/game_window.h"
#include "records/record_file.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RequestTrueKeyReleases();
  QtPlatform platform;
  Form1 form(platform);
  form.RecordFilePath =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
      std::filesystem::u8path(RecordFileName);
  GameWindow window(
      form, platform.Keys(),
      [&form](int command) { HandleMenuCommand(form, static_cast<MenuCommand>(command)); },
      [&platform] { platform.RequestQuit(); });
  platform.AttachWindow(&window);
  platform.OnMenuCommand = [&form](MenuCommand command) { HandleMenuCommand(form, command); };
  try {
    RunScreens(form);
  } catch (const QuitSignal&) {
  }
  return 0;
}
