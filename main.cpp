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
#include "host/kept_keys.h"
#include "host/language_choice.h"
#include "host/record_place.h"
#include "presentation/fonts.h"
#include "presentation/form.h"
#include "presentation/translations.h"
#include "replay/seam_platform.h"
#include "sdl/game_sounds.h"
#include "sdl/gamepads.h"
#include "sdl/sdl_session.h"
#include "shell/first_frame.h"
#include "shell/game_window.h"
#include "shell/history_window.h"
#include "shell/qt_machine.h"
#include "shell/replay_status.h"
#include "shell/sound_menu.h"
#include "shell/spoken_texts.h"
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
  // The command line answers in the player's language too.
  SpeakLanguage(LanguageOfThisStart());
  // Answered before the toolkit starts, so that no window and no display are needed; the help
  // names the player's own keys.
  const KeyBinding keys = RememberedKeyBinding();
  if (const auto status = AnswerCommandLine(argc, argv, stdout, stderr, RecordFileForHelp, keys))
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
        const std::string line = Filled(Said("CommandLine", "リプレイのファイル「%1」がありません"),
                                        {replayCommand->File.string()});
        std::fprintf(stderr, "poromuni: %s\n", line.c_str());
        return NoReplayFile;
      }
      TellRefusal(replayCommand->File, *refused, stderr);
    }
  }
  QApplication app(argc, argv);
  RequestTrueKeyReleases();
  LendGameFontToToolkit();
  // Now that the application exists, the toolkit's own texts speak the same language.
  SpeakLanguage(SpokenLanguage());
  QGuiApplication::setDesktopFileName(QStringLiteral(POROMUNI_APP_ID));
  QtMachine machine;
  // Every game meets the machine through the seam, which keeps it and plays kept ones, and which
  // keeps what the machine reports.
  SeamPlatform seam(machine);
  Form1 form(seam);
  form.Keys = keys;
  // Decided before the title screen takes the single-instance lock.
  form.Records.Path = RecordFilePathOfThisProgram();
  // Opened when a game ends or the history is looked at: a start reads none of it.
  HistoryKeeping history(form.Records.Path.parent_path() / HistoryFileName, HistoryBusyWait,
                         HistoryOpening::WhenNeeded);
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
  QAction* historyItem = window.menuBar()->addAction(QString());
  NameInSpokenLanguage(*historyItem, "Menu", QT_TRANSLATE_NOOP("Menu", "履歴"));
  historyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  // A history that did not open when it was looked at (another program held it) may open at a
  // game's end.
  keeper.HistoryOpened = [historyItem] { historyItem->setEnabled(true); };
  QObject::connect(historyItem, &QAction::triggered, [&] {
    if (keeper.NeededHistory() == nullptr) {
      historyItem->setEnabled(false);
      return;
    }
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
  // The sounds and the pads, read from the game's own pump. The pads' database and the sound
  // device are looked for once the window shows its first frame; the sounds told before then
  // wait for it.
  SdlSession sdl;
  Gamepads pads(machine, machine.Keys(), &form.Keys, PadsStart::Later);
  pads.FullScreenPressed = [&window] { window.ToggleFullScreen(); };
  window.ListenToPads = [&pads](std::function<void(PadControl)> take) {
    pads.Capture = std::move(take);
  };
  SoundOutput soundOutput;
  const SoundBank soundBank;
  GameSounds sounds(form, soundOutput, soundBank, &pads, &machine);
  sounds.HoldUntilShown();
  AfterFirstFrame(*window.centralWidget(), [&pads, &sounds] {
    pads.Start();
    sounds.Shown();
  });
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
