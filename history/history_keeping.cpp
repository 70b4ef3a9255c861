#include "history/history_keeping.h"

#include <utility>

#include "history/history_spool.h"

namespace {

std::string BusyNotice(const std::string& spool) {
  return "履歴のデータベースをほかのプログラムが使っていて開けないので、終わったゲームは「" +
         spool + "」に取っておき、開けるようになったら履歴に入れます。";
}

std::string ReadOnlyNotice(const std::string& spool) {
  return "履歴のデータベースは読み取り専用なので、履歴は見られますが、終わったゲームは「" + spool +
         "」に取っておき、書き込めるようになったら履歴に入れます。";
}

std::string AsideNotice(const std::string& spool) {
  return "ゲームを履歴に書き込めないので、「" + spool +
         "」に取っておき、書き込めるようになったら履歴に入れます。";
}

std::string LostNotice(const std::string& spool) {
  return "ゲームを履歴に書き込めず、「" + spool +
         "」に取っておくこともできなかったので、このゲームは履歴に残りません。";
}

// Why a history that is not open, or open only to be read, takes no game.
constexpr const char* HeldTrouble = "another program holds it";
constexpr const char* UnopenedTrouble = "it does not open";
constexpr const char* ReadOnlyTrouble = "it is read-only";

}  // namespace

HistoryKeeping::HistoryKeeping(std::filesystem::path file, std::chrono::milliseconds busyWait)
    : file_(std::move(file)), spool_(SpoolFolderOf(file_)), busyWait_(busyWait) {
  OpenHistory(true, busyWait_);
  if (history_ == nullptr || history_->ReadOnly()) return;
  AddKeptAside();
  // What the last run's closing left in the log.
  history_->FoldLog();
}

std::string HistoryKeeping::Quoted(const std::filesystem::path& path) const {
  return "\"" + path.string() + "\"";
}

void HistoryKeeping::OpenHistory(bool atStart, std::chrono::milliseconds busyWait) {
  GameHistory::Opened opened = GameHistory::Open(file_, busyWait);
  std::string line;
  if (opened.History == nullptr && !opened.Busy && atStart)
    line = "cannot open the history " + Quoted(file_) + ": " + opened.Trouble +
           "; no game of this run is kept";
  if (!opened.Notice.empty() || !line.empty()) tellings_.push_back({opened.Notice, line});
  history_ = std::move(opened.History);
  held_ = opened.Busy;
  const std::string spoolName = spool_.filename().string();
  if (history_ != nullptr && history_->ReadOnly()) {
    TellAsideOnce(ReadOnlyNotice(spoolName), "the history " + Quoted(file_) +
                                                 " is read-only: it can be viewed, and the games"
                                                 " are kept in " +
                                                 Quoted(spool_) + " until it can be written");
  } else if (opened.Busy) {
    TellAsideOnce(BusyNotice(spoolName), "the history " + Quoted(file_) +
                                             " is held by another program; the games are kept in " +
                                             Quoted(spool_) + " until it opens");
  } else if (history_ == nullptr && atStart) {
    off_ = true;
  }
}

HistoryKeeping::Kept HistoryKeeping::Keep(const HistoryEntry& entry,
                                          const std::vector<std::uint8_t>& replay, bool closing) {
  const auto busyWait = closing ? std::chrono::milliseconds(0) : busyWait_;
  if (history_ != nullptr) history_->WaitWhenBusy(busyWait);
  const Kept kept = KeepNow(entry, replay, busyWait);
  if (history_ != nullptr) history_->WaitWhenBusy(busyWait_);
  if (kept == Kept::InHistory && !closing) history_->FoldLog();
  if (std::exchange(added_, false) && GamesAdded) GamesAdded();
  return kept;
}

HistoryKeeping::Kept HistoryKeeping::KeepNow(const HistoryEntry& entry,
                                             const std::vector<std::uint8_t>& replay,
                                             std::chrono::milliseconds busyWait) {
  if (off_) return Kept::HistoryOff;
  if (history_ == nullptr) OpenHistory(false, busyWait);
  if (history_ == nullptr) return KeepAside(entry, replay, held_ ? HeldTrouble : UnopenedTrouble);
  if (history_->ReadOnly()) return KeepAside(entry, replay, ReadOnlyTrouble);
  // The games kept aside ended first, so they go in first.
  if (AddKeptAside() && history_->Add(entry, replay)) {
    added_ = true;
    return Kept::InHistory;
  }
  return KeepAside(entry, replay, history_->Trouble());
}

bool HistoryKeeping::AddKeptAside() {
  for (const std::filesystem::path& file : SpooledFiles(spool_)) {
    const auto game = ReadSpooledGame(file);
    if (!game) {
      if (!strayTold_)
        tellings_.push_back({"", Quoted(file) + " is not a game kept aside; it is left as it is"});
      strayTold_ = true;
      continue;
    }
    if (!history_->AddOnce(game->Entry, game->Replay)) return false;
    added_ = true;
    std::error_code error;
    std::filesystem::remove(file, error);
  }
  RemoveSpoolWhenEmpty(spool_);
  return true;
}

HistoryKeeping::Kept HistoryKeeping::KeepAside(const HistoryEntry& entry,
                                               const std::vector<std::uint8_t>& replay,
                                               const std::string& trouble) {
  const std::string why = SpoolGame(spool_, entry, replay);
  const std::string notAdded =
      "cannot add the game to the history " + Quoted(file_) + ": " + trouble;
  if (why.empty()) {
    TellAsideOnce(AsideNotice(spool_.filename().string()),
                  notAdded + "; it is kept in " + Quoted(spool_) + " until the history takes it");
    return Kept::Aside;
  }
  tellings_.push_back(
      {LostNotice(spool_.filename().string()),
       notAdded + "; nor can it be kept in " + Quoted(spool_) + ": " + why + "; the game is lost"});
  return Kept::Lost;
}

void HistoryKeeping::TellAsideOnce(std::string notice, std::string line) {
  if (asideTold_) return;
  asideTold_ = true;
  tellings_.push_back({std::move(notice), std::move(line)});
}

std::vector<HistoryTelling> HistoryKeeping::TakeTellings() {
  return std::exchange(tellings_, {});
}
