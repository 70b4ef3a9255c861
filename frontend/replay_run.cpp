#include "frontend/replay_run.h"

#include "frontend/replay_marks.h"
#include "frontend/restart.h"
#include "frontend/runner.h"
#include "frontend/title_screen.h"
#include "game/game_loop.h"
#include "presentation/form.h"

namespace {

// Everything of the form that a game changes: a replay shown in the window leaves it as it found
// it.
struct FormPicture {
  explicit FormPicture(const Form1& f)
      : Controls(f), Window(f.Window), FIELD(f.FIELD), KIROKU(f.KIROKU) {}
  void PutBack(Form1& f) const {
    Controls.PutBack(f);
    // The surfaces come back at the scale the window shows them at now, which may have changed
    // while the replay ran.
    f.Window.TakePicture(Window);
    f.FIELD.TakePicture(FIELD);
    f.KIROKU.TakePicture(KIROKU);
  }
  FormControls Controls;
  Surface Window, FIELD, KIROKU;
};

// A machine with nothing on it: a replay being checked answers every question itself.
class NoMachine : public Machine {
 public:
  std::uint32_t GetTickCount() override { return 0; }
  std::int16_t GetAsyncKeyState(int) override { return 0; }
  void SeedRandomFromClock() override {}
  double Random() override { return 0; }
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  double TwipsPerPixelX() override { return 15; }
  void ShowWindow() override {}
  void CentreWindow() override {}
  bool AnotherCopyRunning(const std::filesystem::path&) override { return false; }
  void ProcessEvents() override {}
  void ProcessEventsUntil(std::uint32_t) override {}
};

// Plays the replay on in the form from wherever `play` takes it up to the game's end.
template <typename Play>
std::variant<ReplayRun, std::string> PlayToTheEnd(Form1& f, SeamPlatform& seam,
                                                  const Replay& replay, Play play) {
  ReplayRun run;
  try {
    run.Ending = KeptEndingOf(play());
  } catch (const RestartSignal&) {
    run.Ending = GameEnding::Restart;
  } catch (const QuitSignal&) {
    run.Ending = GameEnding::Closed;
  } catch (const ReplayDiverged&) {
    seam.StopReplay();
    return std::string(PlaysDifferently);
  } catch (...) {
    seam.StopReplay();
    throw;
  }
  const bool usedUp = seam.ReplayUsedUp();
  seam.StopReplay();
  seam.TakeFocusLoss();
  run.Final = FinalStateOf(f.State);
  if (!usedUp || run.Ending != replay.End.Ending || !(run.Final == replay.End.Final))
    return std::string(PlaysDifferently);
  return run;
}

std::variant<ReplayRun, std::string> PlayFromStart(Form1& f, SeamPlatform& seam,
                                                   const Replay& replay, ReplayPacer* pacer,
                                                   LoopKeeper* keeper) {
  PrepareReplayStart(f, replay.Header);
  seam.StartReplay(replay, pacer);
  return PlayToTheEnd(f, seam, replay, [&] { return StartGame(f, keeper); });
}

// Plays the replay on from a moment that the watching kept.
std::variant<ReplayRun, std::string> PlayFromMark(Form1& f, SeamPlatform& seam,
                                                  const Replay& replay, const ReplayMark& mark,
                                                  ReplayPacer* pacer, ReplayMarks& marks) {
  mark.Form.PutBack(f);
  seam.StartReplay(replay, pacer);
  seam.ReturnTo(mark.Place);
  return PlayToTheEnd(f, seam, replay, [&] { return ResumeGame(f, mark.Loop, &marks); });
}

// Runs a replay ahead all the time, looking at nothing.
class RunningAhead : public ReplayPacer {
 public:
  void BeforePump(std::uint32_t) override {}
  bool RunsAheadAt(std::uint32_t) const override { return true; }
};

// Plays the whole replay once, unseen, before it shows, so that a jump to any moment, however
// far ahead, plays the game again from a moment kept less than MarkEveryMs before it.
void KeepMarksAhead(Form1& f, SeamPlatform& seam, const Replay& replay, ReplayMarks& marks) {
  RunningAhead ahead;
  RunReplay(f, seam, replay, &ahead, &marks);
}

}  // namespace

ReplayHeader HeaderForGameOf(const Form1& f) {
  ReplayHeader header;
  header.ProgramVersion = POROMUNI_VERSION;
  header.Mode = f.State.Mode;
  header.Relaxations = f.State.Rules;
  // The font weight is part of the start as well; PrepareReplayStart sets it again from the
  // header.
  header.IntroBold = f.FIELD.Font.Bold;
  return header;
}

void PrepareReplayStart(Form1& f, const ReplayHeader& header) {
  GameState& s = f.State;
  s.Rules = header.Relaxations;
  Restart(f);
  ResetTitleControls(f);
  f.INTRO.Visible = false;
  f.OVERWORK.Visible = false;
  f.KIROKU.Visible = false;
  for (Label& l : f.MOJI) l.Visible = false;
  f.FIELD.Font.Bold = header.IntroBold;
  // The end flags and the mode are set after Restart and ResetTitleControls, so nothing those two
  // leave in them reaches SetUpGameScreen.
  s.GameOver = false;
  s.QuitRequested = false;
  s.Mode = header.Mode;
  SetUpGameScreen(f);
}

std::variant<ReplayRun, std::string> RunReplay(Form1& f, SeamPlatform& seam, const Replay& replay,
                                               ReplayPacer* pacer, LoopKeeper* keeper) {
  // A replay that cannot be the game it claims is not played at all: what it would cost has no
  // bound in its duration.
  if (!ReplayClaimsHold(replay)) return std::string(PlaysDifferently);
  return PlayFromStart(f, seam, replay, pacer, keeper);
}

std::variant<ReplayRun, std::string> VerifyReplay(const Replay& replay) {
  // Each of the three refers to the one before it, so this order also makes them go away in the
  // right order.
  NoMachine machine;
  SeamPlatform seam(machine);
  Form1 form(seam);
  return RunReplay(form, seam, replay);
}

bool WatchReplay(Form1& f, SeamPlatform& seam, const Replay& replay, ViewerOptions options) {
  const FormPicture before(f);
  ReplayMarks marks(f, seam, replay);
  KeepMarksAhead(f, seam, replay, marks);
  before.PutBack(f);
  ReplayViewer viewer(seam, replay, std::move(options));
  // Where the next play of the replay starts: its start, or a moment kept before a jump.
  const ReplayMark* from = nullptr;
  bool closed = false;
  for (;;) {
    try {
      const auto run = from != nullptr ? PlayFromMark(f, seam, replay, *from, &viewer, marks)
                                       : RunReplay(f, seam, replay, &viewer, &marks);
      viewer.HoldEnd(f.State.Score);
      (void)run;
    } catch (const SeekRequest& seek) {
      seam.StopReplay();
      viewer.Restart(seek.FromStartMs);
      from = marks.LastBefore(seek.FromStartMs);
      continue;
    } catch (const LeaveReplay& leave) {
      seam.StopReplay();
      closed = leave.Quit;
    }
    break;
  }
  seam.TakeFocusLoss();
  before.PutBack(f);
  return closed;
}
