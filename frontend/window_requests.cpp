#include "frontend/window_requests.h"

#include <utility>

#include "frontend/game_keeping.h"
#include "frontend/restart.h"
#include "history/game_history.h"
#include "platform/language.h"
#include "presentation/form.h"
#include "replay/seam_platform.h"

namespace {
// Between the game's name and what plays, in the window's title.
constexpr char TitleSeparator[] = " — ";
// The game's name where the desktop shows it: the window's title and its message boxes.
constexpr const char* ShownGameName = Drawn("Screen", "ぽろむに");
}  // namespace

std::string WindowTitleWith(const std::string& status) {
  const std::string name = Shown(ShownGameName);
  if (status.empty()) return name;
  return name + TitleSeparator + status;
}

void WindowRequests::RunMenuCommand(MenuCommand command) {
  if (!seam_.Replaying()) return HandleMenuCommand(form_, command);
  seam_.EndWatching();
  seam_.RunAtNextPump([&form = form_, command] { HandleMenuCommand(form, command); });
}

void WindowRequests::WatchAtNextPump(Replay replay) {
  // A replay that shows gives way at once.
  if (seam_.Replaying()) seam_.EndWatching();
  seam_.RunAtNextPump([this, replay = std::move(replay)] {
    if (keeper_.Watch(form_, replay, false)) seam_.RequestQuit();
    // A game that was playing when the watching began waits in its pause menu.
    seam_.NoteFocusLoss();
  });
}

bool WindowRequests::WatchFile(const std::vector<std::uint8_t>& bytes) {
  auto decoded = DecodeReplay(bytes);
  if (auto* replay = std::get_if<Replay>(&decoded)) {
    WatchAtNextPump(std::move(*replay));
    return true;
  }
  TellAtNextPump(std::get<ReplayError>(decoded).Message);
  return false;
}

bool WindowRequests::WatchFromHistory(const GameHistory& history, std::int64_t id) {
  const auto bytes = history.ReplayOf(id);
  return bytes && WatchFile(*bytes);
}

void WindowRequests::WatchOrTell(std::variant<Replay, ReplayRefused> read) {
  if (auto* replay = std::get_if<Replay>(&read))
    WatchAtNextPump(std::move(*replay));
  else
    TellAtNextPump(std::get<ReplayRefused>(read).Message);
}

void WindowRequests::TellAtNextPump(std::string message) {
  seam_.RunAtNextPump([this, message = std::move(message)] { seam_.ShowMessage(message); });
}
