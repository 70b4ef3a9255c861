#include "records/record_loading.h"

#include "platform/keys.h"
#include "presentation/form.h"
#include "records/record_file.h"

namespace {

constexpr const char* CreatingMessage = "ぽろむにの得点の記録を作成します。";
constexpr const char* ResettingMessage =
    "ぽろむにの得点の記録をロードできません。\rぽろむにの得点の記録を初期化します。";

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

}  // namespace

void SaveRecords(Form1& f) {
  SaveRecords(f.State, f.RecordFilePath);
}

void LoadRecords(Form1& f) {
  const RecordLoad load = LoadRecords(f.State, f.RecordFilePath);
  if (load == RecordLoad::Loaded) return;
  f.Sys.ShowMessage(load == RecordLoad::Missing ? CreatingMessage : ResettingMessage);
  ResetRecords(f.State, f.RecordFilePath);
  DropKeysThatClosedTheBox(f.Sys);
}
