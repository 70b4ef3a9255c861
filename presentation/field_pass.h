// The field as one pass of the game shows it. The pass keeps what it last drew the field from
// and the parts it drew it with, and draws anew only where the picture can have changed: where
// the parts differ and where something else drew on the field since. After the field rose, the
// picture first moves up with it, and the parts compare with those drawn as many rows lower.
//
// A pass that finds the game as it last drew it, on a field that nothing else touched since,
// draws nothing at all. Otherwise the pass first notes each display operation of the picture as
// a DrawnPart (a fingerprint of all that decides its pixels, and the box it may change) without
// drawing, then draws the picture again only inside the boxes where the parts differ: a step of
// the cursor redraws two cells at every view size.
#pragma once

#include "playfield/game_state.h"
#include "presentation/surface.h"

class Form1;

class FieldPass {
 public:
  // Draws the grid with the cursor, the notice box and the floating pop texts as the pass found
  // the game, then the carried lump and the last ten rows' countdown as the pass's rules left it.
  // The rules of a pass are deterministic, so what the pass found decides the whole picture.
  void Draw(Form1& form, const GameState& found, const GameState& left);

 private:
  bool drawn_ = false;
  std::uint64_t drawnTo_ = 0;  // the field's count of drawings when the pass last drew
  GameState shown_;            // what the pass found when it last drew
  DrawnParts shownParts_;      // the parts it drew it with, by fingerprint
  DrawnParts parts_;           // the parts of this pass, kept to spare an allocation a pass
};
