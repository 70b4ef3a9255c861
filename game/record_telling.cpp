#include "game/record_telling.h"

#include <string>

#include "platform/keys.h"
#include "platform/language.h"
#include "presentation/form.h"
#include "records/record_file.h"

namespace {

constexpr const char* CreatingMessage = Drawn("Screen", "ぽろむにの得点の記録を作成します。");
// Each line of a message is a text of its own, as the box shows it line by line.
constexpr const char* CannotLoadMessage =
    Drawn("Screen", "ぽろむにの得点の記録をロードできません。");
constexpr const char* ResettingConsequence =
    Drawn("Screen", "ぽろむにの得点の記録を初期化します。");
constexpr const char* CannotSaveMessage =
    Drawn("Screen", "ぽろむにの得点の記録を次のフォルダに保存できません。");
constexpr const char* CannotSaveConsequence =
    Drawn("Screen", "記録はゲームを終了するまでの間だけ残ります。");
constexpr const char* ReadOnlyMessage =
    Drawn("Screen", "ぽろむにの得点の記録のファイルは読み取り専用です。");
constexpr const char* ReadOnlyConsequence = Drawn(
    "Screen",
    "書き込みを許可すると次の保存から記録が残ります。それまで記録はゲームを終了するまでの間だけ残り"
    "ます。");
constexpr const char* CannotReadMessage = Drawn("Screen", "ぽろむにの得点の記録を読み込めません。");
constexpr const char* CannotReadConsequence =
    Drawn("Screen", "このファイルはそのままにして、今回の記録は保存しません。");

// The key that closed the message box must not act on the title menu. The poll reports a key
// pressed since its last poll, so one round drops such a press and a second reads the keys as
// they are. Without letting the window process events no key can change after that, so a key
// still held would keep the loop spinning for ever; the rounds are bounded instead.
void DropKeysThatClosedTheBox(Platform& sys) {
  constexpr int Rounds = 2;
  for (int round = 0; round < Rounds; ++round) {
    const bool enter = sys.GetAsyncKeyState(VK_RETURN) != 0;
    const bool space = sys.GetAsyncKeyState(VK_SPACE) != 0;
    if (!enter && !space) return;
  }
}

// A file the player made read-only is named, with what makes the records stay; any other failed
// save is the folder's.
std::string CannotSaveText(const RecordKeeping& keeping) {
  const std::filesystem::path& path = keeping.Path;
  if (keeping.RecordFileReadOnly)
    return std::string(ReadOnlyMessage) + "\r" + path.string() + "\r" + ReadOnlyConsequence;
  return std::string(CannotSaveMessage) + "\r" + path.parent_path().string() + "\r" +
         CannotSaveConsequence;
}

std::string CannotReadText(const std::filesystem::path& path) {
  return std::string(CannotReadMessage) + "\r" + path.string() + "\r" + CannotReadConsequence;
}

// Trouble with the record file's place is told once per run, in the game's own message box.
void TellOnce(Form1& f, const std::string& text) {
  if (f.Records.RecordTroubleTold) return;
  f.Records.RecordTroubleTold = true;
  f.Sys.ShowMessage(text);
  DropKeysThatClosedTheBox(f.Sys);
}

}  // namespace

void SaveRecordsAndTell(Form1& f) {
  if (!SaveRecords(f.State, f.Records)) TellOnce(f, CannotSaveText(f.Records));
}

void LoadRecordsAndTell(Form1& f) {
  const RecordLoad load = LoadRecords(f.State, f.Records);
  if (load.Unreadable) {
    TellOnce(f, CannotReadText(f.Records.Path));
    return;
  }
  if (!load.Replaced) {
    if (load.SaveFailed) TellOnce(f, CannotSaveText(f.Records));
    return;
  }
  // The player hears of a new file only once it is really there.
  if (!load.SaveFailed || !load.WasEmpty)
    f.Sys.ShowMessage(load.WasEmpty ? std::string(CreatingMessage)
                                    : std::string(CannotLoadMessage) + "\r" + ResettingConsequence);
  if (load.SaveFailed) TellOnce(f, CannotSaveText(f.Records));
  DropKeysThatClosedTheBox(f.Sys);
}
