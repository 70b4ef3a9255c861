// SDL for the sounds and the pads only: no video (the window is Qt's), no signal handlers of its
// own (Ctrl+C and the desktop's logout reach the game as before). Started once, before the
// sounds and the pads, and shut after them.
#pragma once

class SdlSession {
 public:
  SdlSession();
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};
