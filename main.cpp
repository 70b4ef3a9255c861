#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "frontend/command_line.h"
#include "frontend/game_keeping.h"
#include "frontend/replay_command.h"
#include "frontend/restart.h"
#include "frontend/runner.h"
#include "frontend/window_requests.h"
#include "history/history_keeping.h"
#include "host/record_place.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"
#include "sdl/game_sounds.h"
#include "sdl/gamepads.h"
#include "sdl/sdl_session.h"
#include "shell/game_window.h"
#include "shell/history_window.h"
#include "shell/qt_machine.h"
#include "shell/replay_status.h"
#include "shell/sound_menu.h"
#include "shell/toolkit_language.h"
#include "shell/x11_image_transfer.h"
#include "shell/x11_keyboard.h"

namespace {

// The status of a command line whose replay file is not there, as of any other usage error.
constexpr int NoReplayFile = 2;

// Checks a replay file with no window and no display.
int VerifyWithoutWindow(int argc, char** argv, const std::filesystem::path& file) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return VerifyReplayFile(file, stdout, stderr);
}

// Where the records are, for the help: found as the game finds it, and nothing made.
std::string RecordFileForHelp() {
  const std::filesystem::path path = ChooseRecordFilePath(ProgramFolder(), UserDataFolder());
  return path.string();
}

}  // namespace

int main(int argc, char** argv) {
  // The window's images at a large view scale are megabytes each, and come and go with what the
  // window shows: each gets memory mapped for it alone, which goes back to the system when the
  // image goes, rather than staying with the program as room in its heap.
  constexpr int MappedAloneFromBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, MappedAloneFromBytes);
  // The desktop's folders are named after the game from the start.
  QCoreApplication::setApplicationName(QStringLiteral("poromuni"));
  // Answered before the toolkit starts, so that no window and no display are needed.
  if (const auto status = AnswerCommandLine(argc, argv, stdout, stderr, RecordFileForHelp))
    return *status;
  const auto replayCommand = ReplayCommandOf(argc, argv);
  if (replayCommand && replayCommand->Verify)
    return VerifyWithoutWindow(argc, argv, replayCommand->File);
  // The replay to watch is read before the window opens: when nothing is at its path the program
  // ends here; a file that cannot be played is told here and in a box once the window shows.
  std::optional<std::variant<Replay, ReplayRefused>> watched;
  if (replayCommand) {
    watched = ReadReplayFile(replayCommand->File);
    if (const auto* refused = std::get_if<ReplayRefused>(&*watched)) {
      if (refused->NoFile) {
        std::fprintf(stderr, "poromuni: リプレイのファイル「%s」がありません\n",
                     replayCommand->File.c_str());
        return NoReplayFile;
      }
      TellRefusal(replayCommand->File, *refused, stderr);
    }
  }
  PreferImagesInRequests();
  QApplication app(argc, argv);
  RequestTrueKeyReleases();
  SpeakTheGamesLanguageInTheToolkit(app);
  QGuiApplication::setDesktopFileName(QStringLiteral(POROMUNI_APP_ID));
  QtMachine machine;
  // Every game meets the machine through the seam, which keeps it and plays kept ones, and which
  // keeps what the machine reports.
  SeamPlatform seam(machine);
  Form1 form(seam);
  // Decided before the title screen takes the single-instance lock.
  form.Records.Path = RecordFilePathOfThisProgram();
  HistoryKeeping history(form.Records.Path.parent_path() / HistoryFileName);
  GameKeeper keeper(seam, &history);
  if (QFile demo(QStringLiteral(":/assets/demo.poromuni-replay")); demo.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = demo.readAll();
    keeper.ShippedDemo.assign(bytes.begin(), bytes.end());
  }
  GameWindow window(
      form, machine.Keys(), [&machine](MenuCommand command) { machine.Command(command); },
      [&machine] { machine.ReportClose(); });
  machine.AttachWindow(&window, GameTitle, [&window] { window.RefreshIfChanged(); });
  WindowRequests requests(form, seam, keeper);
  seam.OnMenuCommand = [&requests](MenuCommand command) { requests.RunMenuCommand(command); };
  keeper.ShowStatus = ReplayStatusIn(window);
  std::unique_ptr<HistoryWindow> historyWindow;
  QAction* historyItem = window.menuBar()->addAction(QStringLiteral("履歴"));
  historyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  historyItem->setEnabled(history.History() != nullptr);
  // A history that another program held at the start may open at a game's end.
  keeper.HistoryOpened = [historyItem] { historyItem->setEnabled(true); };
  QObject::connect(historyItem, &QAction::triggered, [&] {
    if (history.History() == nullptr) return;
    if (!historyWindow) {
      historyWindow = std::make_unique<HistoryWindow>(history, [&](std::int64_t id) {
        if (requests.WatchFromHistory(*history.History(), id)) window.activateWindow();
      });
    }
    historyWindow->Reload();
    historyWindow->show();
    historyWindow->raise();
    historyWindow->activateWindow();
  });

  if (watched) requests.WatchOrTell(std::move(*watched));
  // A copy that runs already plays the file in its stead; this copy plays the files handed to it
  // as it plays its own.
  if (replayCommand) {
    std::error_code unknown;
    const std::filesystem::path file = std::filesystem::absolute(replayCommand->File, unknown);
    machine.HandOverToRunningCopy(unknown ? replayCommand->File : file);
  }
  machine.PlayHandedReplays([&requests](const std::filesystem::path& file) {
    auto read = ReadReplayFile(file);
    std::string refusal;
    if (const auto* refused = std::get_if<ReplayRefused>(&read)) refusal = refused->Message;
    requests.WatchOrTell(std::move(read));
    return refusal;
  });
  // The sounds and the pads, read from the game's own pump.
  SdlSession sdl;
  Gamepads pads(machine, machine.Keys());
  SoundOutput soundOutput;
  const SoundBank soundBank;
  GameSounds sounds(form, soundOutput, soundBank, &pads, &machine);
  // The sounds hear the last pass before the pads press anything for the next.
  seam.AddPumpHook(pads);
  sounds.Choose(RememberedSoundChoice());
  AddSoundMenu(*window.GameMenu(), sounds.Choice(),
               [&sounds](const SoundChoice& choice) { sounds.Choose(choice); });
  try {
    RunScreens(form, &keeper);
  } catch (const QuitSignal&) {
  }
  seam.RemovePumpHook(pads);
  return machine.LaterCopyStatus();
}
