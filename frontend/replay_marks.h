// The moments of a watched kept game that the watching keeps as the game plays on, so that a
// jump plays the game again only from the nearest one before it: the form as the game had it
// then, the main loop's state and where the seam stood in the replay. The field's pixels are
// not kept: the field is drawn whole again at the moment jumped to.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "game/game_loop.h"
#include "presentation/form.h"
#include "replay/replay_file.h"
#include "replay/seam_platform.h"

// The watching keeps a moment once in this much of the game.
constexpr std::uint32_t MarkEveryMs = 2000;

// A surface's pen, back colour, size and place, without its pixels.
struct SurfaceSetting {
  explicit SurfaceSetting(const Surface& s);
  void PutBack(Surface& s) const;
  Surface::Pen Pen;
  Rgb Back;
  int Width, Height, Left, Top;
  bool Visible;
};

// Everything of the form that a game changes but its surfaces: the state and the controls. The
// labels bound to the state stay bound, since they go back into the same form.
struct FormControls {
  explicit FormControls(const Form1& f);
  void PutBack(Form1& f) const;
  GameState State;
  std::array<Label, MojiCount> MOJI;
  std::array<Label, 2> Label2;
  bool Label2CopyExists;
  Label SCORELABEL, Label1, ShiftChance, ScrollLabel, Label3;
  Picture INTRO, OVERWORK;
  Button RecordErase;
};

// Everything of the form that a game changes, but the surfaces' pixels.
struct FormMark {
  explicit FormMark(const Form1& f);
  void PutBack(Form1& f) const;
  FormControls Controls;
  std::array<SurfaceSetting, 3> Surfaces;  // the window, the field and the records panel
};

struct ReplayMark {
  // The replay's milliseconds at the first pump after the moment.
  std::uint32_t NextMs;
  FormMark Form;
  MainLoopState Loop;
  SeamPlatform::ReplayPlace Place;
};

class ReplayMarks : public LoopKeeper {
 public:
  ReplayMarks(const Form1& form, const SeamPlatform& seam, const Replay& replay);
  // Keeps the moment when none of its stretch of MarkEveryMs is kept yet.
  void BeforePassPump(const MainLoopState& loop) override;
  // The latest moment kept whose first pump comes before `ms`; null when there is none.
  const ReplayMark* LastBefore(std::uint32_t ms) const;

 private:
  const Form1& form_;
  const SeamPlatform& seam_;
  std::uint32_t firstTick_;
  std::map<std::uint32_t, ReplayMark> marks_;  // by their stretch of the game
  std::uint32_t lastStretch_ = UINT32_MAX;     // the stretch of the last pass looked at
};
