// Playing a kept game again in the game's own window model: from the same start as the title
// screen gives a game, with the seam answering from the replay. Checking a replay, watching one
// (and coming back to the screen that was showing, as it was), and the header of a game begun.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/language.h"
#include "replay/replay_file.h"
#include "replay/replay_viewer.h"
#include "replay/seam_platform.h"

class Form1;
class LoopKeeper;

// The header of the game that the form is about to start.
ReplayHeader HeaderForGameOf(const Form1& form);

// Sets the form up as the title screen leaves it when it starts a game of `header`'s mode
// under its rules.
void PrepareReplayStart(Form1& form, const ReplayHeader& header);

// Plays the replay through to its end on `form`, whose platform is `seam`, showing its main
// loop to `keeper` (may be null); the answer is the game's end or why it did not end as it was
// kept.
struct ReplayRun {
  GameEnding Ending = GameEnding::Closed;
  FinalState Final;
};
std::variant<ReplayRun, std::string> RunReplay(Form1& form, SeamPlatform& seam,
                                               const Replay& replay, ReplayPacer* pacer = nullptr,
                                               LoopKeeper* keeper = nullptr);

// Re-runs a replay with no window; the game as it ended, or what is wrong with it.
std::variant<ReplayRun, std::string> VerifyReplay(const Replay& replay);

// Shows the replay in the form's window until the player leaves it, then puts back everything
// that was showing. True when the window was closed meanwhile (the caller then ends the game).
bool WatchReplay(Form1& form, SeamPlatform& seam, const Replay& replay, ViewerOptions options);

constexpr const char* PlaysDifferently =
    Drawn("Screen", "このリプレイは記録されたとおりに再生できません。");
