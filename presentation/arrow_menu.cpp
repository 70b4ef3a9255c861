#include "presentation/arrow_menu.h"

#include <algorithm>
#include <cstdlib>

#include "platform/key_groups.h"
#include "playfield/game_state.h"
#include "presentation/surface.h"
#include "presentation/text_and_waits.h"

namespace {
constexpr std::int16_t MenuPassWaitMs = 3;
}  // namespace

void RunArrowMenu(Platform& sys, const HappeningChannel& news, const ArrowMenu& menu, int& choice,
                  const std::function<bool(int)>& choose,
                  const std::function<void(int, std::int16_t, std::int16_t)>& drawArrow) {
  std::int16_t slide = 0;
  std::int16_t drift = 0;
  for (;;) {
    sys.PumpEvents();
    Wait(sys, MenuPassWaitMs);
    if (slide < 0) {
      ++slide;
    } else if (slide > 0) {
      --slide;
    }
    if (++drift == menu.DriftPeriod) drift = 0;

    if (AnyPressed(sys, ChooseKeys)) {
      news.Tell({GameEvent::MenuChoice});
      if (choose(choice)) return;
    }
    // A press while the arrow still glides is used up and dropped.
    if (AnyPressed(sys, UpKeys) && slide == 0 && choice > 0) {
      --choice;
      slide = static_cast<std::int16_t>(-menu.SlideSteps);
      news.Tell({GameEvent::MenuMove});
    }
    if (AnyPressed(sys, DownKeys) && slide == 0 && choice < menu.ItemCount - 1) {
      ++choice;
      slide = menu.SlideSteps;
      news.Tell({GameEvent::MenuMove});
    }
    drawArrow(choice, slide, drift);
  }
}

namespace {
// Every part drawn after the column's clear lies inside it: drawn again, the clear wipes it all
// first, so the same parts come out as they were. Texts drawn over their own antialiased edges
// would darken them.
bool ClearedFirst(const DrawnParts& parts) {
  return !parts.empty() && std::all_of(parts.begin() + 1, parts.end(), [&](const DrawnPart& p) {
    return parts.front().Box.contains(p.Box);
  });
}
}  // namespace

void DrawGlidingArrow(Surface& s, const GlidingArrow& a, int item, std::int16_t slide,
                      std::int16_t drift) {
  const auto squared = static_cast<std::int16_t>(slide * std::abs(slide));
  const std::int16_t x = RoundToInt16(a.Left + drift / 10.0);
  const std::int16_t y =
      RoundToInt16(a.FirstTop + a.Pitch * item - squared / static_cast<double>(a.SlideSteps));
  auto draw = [&] {
    FillBox(s, a.ColumnLeft, a.ColumnTop - a.Raise, a.ColumnWidth, a.ColumnHeight, a.ColumnColour);
    // A narrower arrow stays inside a column that a full-width one would reach past.
    s.Font.Stretch = a.Stretch;
    PrintOutlined(s, x, static_cast<std::int16_t>(y - a.Raise), "⇒", a.Outline, a.Face);
    s.Font.Stretch = SurfaceFont{}.Stretch;
  };
  // The surface's last drawings are this very column and arrow: drawn again, the column's clear
  // wipes all the rest first, so the same pixels come out.
  DrawnParts parts;
  s.NoteInto(&parts);
  draw();
  s.NoteInto(nullptr);
  if (ClearedFirst(parts) && s.DrewLast(parts)) return;
  draw();
}
