#include "playfield/pop_texts.h"

#include <cmath>
#include <string>

namespace {
constexpr float PopRiseStep = 3.0f;
constexpr float PopRiseEnd = 40;
}  // namespace

void StartPopText(GameState& state, int column, int size) {
  const int k = state.PopSlot;
  // A new text starts at the bottom of its flight, also in a slot that an earlier text left
  // partway up: otherwise it would flash once at the old height or expire early.
  state.PopRise[k] = 0.0f;
  PopText& score = state.PopScoreText[k];
  score.Active = true;
  score.Text = std::to_string(PopScore(size));
  score.X = (10 - static_cast<int>(score.Text.size())) * column * 3;
  score.Y = PopScoreStartY;
  PopText& count = state.PopCountText[k];
  count.Active = true;
  count.Text = std::to_string(size);
  count.X = score.X;
  count.Y = PopCountStartY;
  state.PopSlot = static_cast<std::uint8_t>((k + 1) % PopSlotCount);
  // The slot after the newest is freed, so at most seven texts float at once.
  state.PopScoreText[state.PopSlot].Active = false;
  state.PopCountText[state.PopSlot].Active = false;
}

void RaisePopTexts(GameState& state) {
  for (int k = 0; k < PopSlotCount; ++k) {
    if (state.PopScoreText[k].Active) state.PopRise[k] += PopRiseStep;
  }
}

void AdvancePopTexts(GameState& state) {
  for (int k = 0; k < PopSlotCount; ++k) {
    PopText& score = state.PopScoreText[k];
    PopText& count = state.PopCountText[k];
    if (!score.Active) continue;
    const float r = state.PopRise[k];
    const int d = static_cast<int>(std::floor(static_cast<double>(r) * r / 10.0));
    score.Y = static_cast<std::int16_t>(PopScoreStartY - d);
    count.Y = static_cast<std::int16_t>(PopCountStartY - d);
    if (r >= PopRiseEnd) {
      score.Active = false;
      count.Active = false;
      state.PopRise[k] = 0;
    }
  }
}

void ClearPopTexts(GameState& state) {
  for (int k = 0; k < PopSlotCount; ++k) {
    state.PopScoreText[k].Active = false;
    state.PopCountText[k].Active = false;
  }
}
