/*
 * Takes each ended game into the history database, or into a spool folder beside it while the
 * database is held, read-only or refuses the write. Keep runs OpenFirst and then KeepNow, which
 * empties the spool through AddKeptAside before it adds the new game and falls back to KeepAside.
 * What the player and the error output should hear is queued in tellings_ until TakeTellings
 * collects it. If the first opening fails for a reason other than a busy database, the history is
 * off and nothing is spooled.
 */
#include "history/history_keeping.h"

#include <utility>

#include "history/history_spool.h"
#include "platform/language.h"

namespace {

// The notices name the folder where the games wait, so they are told in the language spoken
// when they are made.
std::string BusyNotice(const std::string& spool) {
  return Filled(
      Said("Notice",
           "履歴のデータベースをほかのプログラムが使っていて開けないので、終わったゲームは"
           "「%1」に取っておき、開けるようになったら履歴に入れます。"),
      {spool});
}

std::string ReadOnlyNotice(const std::string& spool) {
  return Filled(Said("Notice",
                     "履歴のデータベースは読み取り専用なので、履歴は見られますが、終わったゲームは"
                     "「%1」に取っておき、書き込めるようになったら履歴に入れます。"),
                {spool});
}

std::string AsideNotice(const std::string& spool) {
  return Filled(Said("Notice",
                     "ゲームを履歴に書き込めないので、「%1」に取っておき、書き込めるようになったら"
                     "履歴に入れます。"),
                {spool});
}

std::string LostNotice(const std::string& spool) {
  return Filled(Said("Notice",
                     "ゲームを履歴に書き込めず、「%1」に取っておくこともできなかったので、"
                     "このゲームは履歴に残りません。"),
                {spool});
}

// Why a history that is not open, or open only to be read, takes no game.
std::string HeldTrouble() {
  return Said("StandardError", "ほかのプログラムが使っています");
}
std::string UnopenedTrouble() {
  return Said("StandardError", "開けません");
}
std::string ReadOnlyTrouble() {
  return Said("StandardError", "読み取り専用です");
}

}  // namespace

// Members are initialised in the order they are declared, so file_ must be declared ahead of
// spool_, which is worked out from it after the parameter has been moved away.
HistoryKeeping::HistoryKeeping(std::filesystem::path file, std::chrono::milliseconds busyWait,
                               HistoryOpening opening)
    : file_(std::move(file)), spool_(SpoolFolderOf(file_)), busyWait_(busyWait) {
  if (opening == HistoryOpening::AtOnce) OpenFirst(busyWait_);
}

void HistoryKeeping::OpenFirst(std::chrono::milliseconds busyWait, bool closing) {
  // The flag is set before the attempt, so a failed first opening counts too; later tries are left
  // to KeepNow.
  if (std::exchange(opened_, true)) return;
  OpenHistory(true, busyWait);
  if (history_ == nullptr || history_->ReadOnly()) return;
  AddKeptAside();
  // What the last run's closing left in the log.
  if (!closing) history_->FoldLog();
}

// The result is null when the opening failed and may be read-only, so a caller has to check both
// before it writes.
GameHistory* HistoryKeeping::NeededHistory() {
  OpenFirst(busyWait_);
  return history_.get();
}

std::string HistoryKeeping::Quoted(const std::filesystem::path& path) const {
  return Filled(Said("StandardError", "「%1」"), {path.string()});
}

void HistoryKeeping::OpenHistory(bool atStart, std::chrono::milliseconds busyWait) {
  GameHistory::Opened opened = GameHistory::Open(file_, busyWait);
  std::string line;
  if (opened.History == nullptr && !opened.Busy && atStart)
    line = Filled(
        Said("StandardError", "履歴%1を開けません (%2)。このゲームの間のゲームは履歴に残りません"),
        {Quoted(file_), opened.Trouble});
  if (!opened.Notice.empty() || !line.empty()) tellings_.push_back({opened.Notice, line});
  // The move leaves opened.History null, so the test for a failed opening has to stand above it
  // and the tests below look at history_.
  history_ = std::move(opened.History);
  held_ = opened.Busy;
  const std::string spoolName = spool_.filename().string();
  if (history_ != nullptr && history_->ReadOnly()) {
    TellAsideOnce(ReadOnlyNotice(spoolName),
                  Filled(Said("StandardError",
                              "履歴%1は読み取り専用です。見ることはでき、ゲームは書き込めるように"
                              "なるまで%2に取っておきます"),
                         {Quoted(file_), Quoted(spool_)}));
  } else if (opened.Busy) {
    TellAsideOnce(BusyNotice(spoolName),
                  Filled(Said("StandardError",
                              "履歴%1をほかのプログラムが使っています。ゲームは開けるように"
                              "なるまで%2に取っておきます"),
                         {Quoted(file_), Quoted(spool_)}));
  } else if (history_ == nullptr && atStart) {
    // From here on KeepNow answers HistoryOff before it retries or spools. A failed later try
    // passes atStart as false and so leaves spooling on.
    off_ = true;
  }
}

HistoryKeeping::Kept HistoryKeeping::Keep(const HistoryEntry& entry,
                                          const std::vector<std::uint8_t>& replay, bool closing) {
  const auto busyWait = closing ? std::chrono::milliseconds(0) : busyWait_;
  // Read before OpenFirst sets opened_: it keeps KeepNow from opening again, and waiting a second
  // time, right after a first try that failed.
  const bool triedNow = !opened_;
  OpenFirst(busyWait, closing);
  // A history opened earlier still has the normal wait, which would hold up the closing; the
  // normal wait is put back after KeepNow.
  if (history_ != nullptr) history_->WaitWhenBusy(busyWait);
  const Kept kept = KeepNow(entry, replay, busyWait, triedNow);
  if (history_ != nullptr) history_->WaitWhenBusy(busyWait_);
  if (kept == Kept::InHistory && !closing) history_->FoldLog();
  // added_ may also come from spooled games that went in during the opening, so GamesAdded can be
  // called even when this game was put aside.
  if (std::exchange(added_, false) && GamesAdded) GamesAdded();
  return kept;
}

// For example, if game A ends while the database is held, it is spooled; when B ends and the
// opening succeeds, A goes in first and B after it, so the ids follow the order of ending.
HistoryKeeping::Kept HistoryKeeping::KeepNow(const HistoryEntry& entry,
                                             const std::vector<std::uint8_t>& replay,
                                             std::chrono::milliseconds busyWait, bool triedNow) {
  if (off_) return Kept::HistoryOff;
  if (history_ == nullptr && !triedNow) OpenHistory(false, busyWait);
  if (history_ == nullptr)
    return KeepAside(entry, replay, held_ ? HeldTrouble() : UnopenedTrouble());
  if (history_->ReadOnly()) return KeepAside(entry, replay, ReadOnlyTrouble());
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
        tellings_.push_back(
            {"",
             Filled(Said("StandardError", "%1は取っておいたゲームではないので、そのままにします"),
                    {Quoted(file)})});
      strayTold_ = true;
      continue;
    }
    // AddOnce rather than Add, because a file whose removal failed or was cut short is read again
    // next time. On a refusal this file and those after it stay, and the caller must not add a
    // newer game ahead of them.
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
  // An empty answer means the game was spooled; otherwise it is the reason, which goes into the
  // line about the lost game.
  const std::string why = SpoolGame(spool_, entry, replay);
  if (why.empty()) {
    TellAsideOnce(AsideNotice(spool_.filename().string()),
                  Filled(Said("StandardError",
                              "ゲームを履歴%1に書き込めません (%2)。履歴に入れられるようになるまで"
                              "%3に取っておきます"),
                         {Quoted(file_), trouble, Quoted(spool_)}));
    return Kept::Aside;
  }
  // Queued directly, so each lost game is told, not just the first.
  tellings_.push_back(
      {LostNotice(spool_.filename().string()),
       Filled(Said("StandardError",
                   "ゲームを履歴%1に書き込めません (%2)。%3に取っておくこともできないので (%4)、"
                   "このゲームは残りません"),
              {Quoted(file_), trouble, Quoted(spool_), why})});
  return Kept::Lost;
}

// The read-only, busy and failed-write tellings share one flag, so whichever comes first silences
// the others.
void HistoryKeeping::TellAsideOnce(std::string notice, std::string line) {
  if (asideTold_) return;
  asideTold_ = true;
  tellings_.push_back({std::move(notice), std::move(line)});
}

std::vector<HistoryTelling> HistoryKeeping::TakeTellings() {
  return std::exchange(tellings_, {});
}
