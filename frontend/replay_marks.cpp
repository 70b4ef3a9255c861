/*
 * Takes copies of the form's state, controls and surface settings and puts them back, and keeps
 * such copies along a playing replay. BeforePassPump stores at most one mark for each stretch of
 * MarkEveryMs, and LastBefore finds the one to resume from. The form and the seam are held by
 * reference and must outlive the ReplayMarks.
 */
#include "frontend/replay_marks.h"

SurfaceSetting::SurfaceSetting(const Surface& s)
    : Pen(s.SavedPen()),
      Back(s.BackColor()),
      Width(s.ScaleWidth()),
      Height(s.ScaleHeight()),
      Left(s.Left),
      Top(s.Top),
      Visible(s.Visible) {}

void SurfaceSetting::PutBack(Surface& s) const {
  if (s.ScaleWidth() != Width || s.ScaleHeight() != Height) s.Resize(Width, Height);
  if (s.BackColor() != Back) s.SetBackColor(Back);
  s.RestorePen(Pen);
  s.Left = Left;
  s.Top = Top;
  s.Visible = Visible;
}

FormControls::FormControls(const Form1& f)
    : State(f.State),
      MOJI(f.MOJI),
      Label2(f.Label2),
      Label2CopyExists(f.Label2CopyExists),
      SCORELABEL(f.SCORELABEL),
      Label1(f.Label1),
      ShiftChance(f.ShiftChance),
      ScrollLabel(f.ScrollLabel),
      Label3(f.Label3),
      INTRO(f.INTRO),
      OVERWORK(f.OVERWORK),
      RecordErase(f.RecordErase) {}

void FormControls::PutBack(Form1& f) const {
  f.State = State;
  f.MOJI = MOJI;
  f.Label2 = Label2;
  f.Label2CopyExists = Label2CopyExists;
  f.SCORELABEL = SCORELABEL;
  f.Label1 = Label1;
  f.ShiftChance = ShiftChance;
  f.ScrollLabel = ScrollLabel;
  f.Label3 = Label3;
  f.INTRO = INTRO;
  f.OVERWORK = OVERWORK;
  f.RecordErase = RecordErase;
}

FormMark::FormMark(const Form1& f)
    : Controls(f),
      Surfaces{SurfaceSetting(f.Window), SurfaceSetting(f.FIELD), SurfaceSetting(f.KIROKU)} {}

// The indices follow the order in which the constructor fills Surfaces.
void FormMark::PutBack(Form1& f) const {
  Controls.PutBack(f);
  Surfaces[0].PutBack(f.Window);
  Surfaces[1].PutBack(f.FIELD);
  Surfaces[2].PutBack(f.KIROKU);
}

ReplayMarks::ReplayMarks(const Form1& form, const SeamPlatform& seam, const Replay& replay)
    : form_(form), seam_(seam), firstTick_(replay.Ticks.empty() ? 0 : replay.Ticks.front()) {}

void ReplayMarks::BeforePassPump(const MainLoopState& loop) {
  if (!seam_.Replaying()) return;
  // Unsigned subtraction stays right when the tick count wraps: from 4294967000 to 704 it gives
  // 1000.
  const std::uint32_t nextMs = seam_.NextReplayTick() - firstTick_;
  const std::uint32_t stretch = nextMs / MarkEveryMs;
  // Most passes fall in the stretch just looked at and end here. The starting UINT32_MAX is no
  // possible stretch, so stretch 0 is not missed.
  if (stretch == lastStretch_) return;
  lastStretch_ = stretch;
  // After a jump back the game passes stretches already kept; their first mark stays.
  if (marks_.contains(stretch)) return;
  marks_.emplace(stretch, ReplayMark{nextMs, FormMark(form_), loop, seam_.Place()});
}

const ReplayMark* ReplayMarks::LastBefore(std::uint32_t ms) const {
  // For 4500 the search starts at stretch 2; if that mark's NextMs is 4600, it is too late and
  // stretch 1 is tried.
  for (auto it = marks_.upper_bound(ms / MarkEveryMs); it != marks_.begin();) {
    --it;
    if (it->second.NextMs < ms) return &it->second;
  }
  return nullptr;
}
