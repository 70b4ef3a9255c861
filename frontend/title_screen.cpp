#include "frontend/title_screen.h"

#include "game/game_loop.h"
#include "presentation/form.h"
#include "presentation/pop_texts.h"

void SetUpGameScreen(Form1& f) {
  GameState& s = f.State;
  f.Window.SetBackColor(PlayBackColour);
  f.FIELD.SetBackColor(White);
  f.FIELD.Visible = true;
  for (int i = 0; i <= 5; ++i) f.MOJI[i].Visible = true;
  f.MOJI[6].Visible = s.Rules.Any();
  f.MOJI[7].Visible = true;
  for (Label* l : {&f.SCORELABEL, &f.Label1, &f.Label2[0], &f.Label3, &f.ShiftChance,
                   &f.ScrollLabel})
    l->Visible = true;
  if (f.Label2CopyExists) f.Label2[1].Visible = true;
  ClearPopTexts(s);
  s.NoticeShown = false;
  f.MOJI[7].Caption = ModeName(s.Mode);
  f.RecordErase.Visible = false;
  s.PauseLock = false;
}

TitleChoice TitleScreen(Form1& f) {
  if (f.Sys.AnotherCopyRunning()) f.Sys.RequestQuit();
  f.State.CellWidth = 40;
  f.State.CellHeight = 40;
  f.FIELD.Top = 0;
  f.Label3.Caption = "Presented by tolvane";
  f.CreateLabel2Copy();
  LayoutControls(f);
  f.Sys.ShowWindow();
  SetUpGameScreen(f);
  return TitleChoice::Play;
}
