/*
 * Looks up the size of the lump in the cursor's cell and writes it to the side panel as a count, a
 * colour and, for a lump big enough to pop, the score it would bring. It has to be called again
 * whenever the cursor or the grid changes, as nothing here watches them.
 */
#include "presentation/lump_panel.h"

#include <string>

#include "playfield/pop_texts.h"
#include "presentation/form.h"

namespace {

constexpr Rgb NoLumpColour = 0xFFFFFF;
constexpr Rgb SmallLumpColour = 0x8888FF;
constexpr Rgb PoppingLumpColour = 0xDD7777;

}  // namespace

void UpdateLumpPanel(Form1& f) {
  const GameState& s = f.State;
  // Empty, fading and not yet labelled cells all read as a lump of 0 blocks.
  const int size = LumpSizeAt(s, CellIndex(s.CursorCol, s.CursorRow));
  // A count of 0 takes the singular too.
  f.MOJI[MojiBlocks].Caption = size >= 2 ? "blocks" : "block";
  if (size >= PopSize) {
    f.Label1.Caption = std::to_string(PopScore(size));
    f.MOJI[MojiBlockScore].Visible = true;
  } else {
    f.Label1.Caption = "";
    f.MOJI[MojiBlockScore].Visible = false;
  }
  f.Label2[BlockCountLabel].Caption = std::to_string(size);
  if (f.Label2CopyExists) f.Label2[BlockCountShadow].Caption = f.Label2[BlockCountLabel].Caption;
  f.Label2[BlockCountLabel].ForeColor = size == 0        ? NoLumpColour
                                        : size < PopSize ? SmallLumpColour
                                                         : PoppingLumpColour;
}
