#include "presentation/arrow_menu.h"

#include <algorithm>
#include <cstdlib>

#include "platform/key_groups.h"
#include "playfield/game_state.h"
#include "presentation/surface.h"
#include "presentation/text_and_waits.h"

namespace {

// A pass naps a millisecond for the window's events, then waits until its tick is past 3 ms
// from where the nap ended: the next pass begins a period after this one.
constexpr std::int16_t MenuPassWaitMs = 3;
constexpr std::uint32_t MenuPassMs = 1 + MenuPassWaitMs + 1;

// Where the arrow stands at a pass: the glide counts down to 0, the drift runs round its period.
struct ArrowMotion {
  std::int16_t Slide = 0;
  std::int16_t Drift = 0;
};

void PassOn(ArrowMotion& m, const ArrowMenu& menu) {
  if (m.Slide < 0) {
    ++m.Slide;
  } else if (m.Slide > 0) {
    --m.Slide;
  }
  if (++m.Drift == menu.DriftPeriod) m.Drift = 0;
}

QPoint ArrowAt(const GlidingArrow& a, int item, std::int16_t slide, std::int16_t drift) {
  const auto squared = static_cast<std::int16_t>(slide * std::abs(slide));
  return {RoundToInt16(a.Left + drift / 10.0),
          RoundToInt16(a.FirstTop + a.Pitch * item - squared / static_cast<double>(a.SlideSteps))};
}

// How many of the passes after this one draw the arrow just where it stands now, while no key
// comes: a glide and a whole drift period at most.
int PassesStill(const ArrowMenu& menu, const GlidingArrow& arrow, int item, ArrowMotion m) {
  const QPoint now = ArrowAt(arrow, item, m.Slide, m.Drift);
  const int most = std::abs(m.Slide) + menu.DriftPeriod;
  int still = 0;
  for (; still < most; ++still) {
    PassOn(m, menu);
    if (ArrowAt(arrow, item, m.Slide, m.Drift) != now) break;
  }
  return still;
}

// Every key of the group is polled, as AnyPressed does; `held` learns whether one is down.
template <std::size_t N>
bool AnyPressedOrHeld(Platform& sys, const std::array<int, N>& keys, bool& held) {
  bool pressed = false;
  for (int vk : keys) {
    const auto answer = static_cast<std::uint16_t>(sys.GetAsyncKeyState(vk));
    held = held || (answer & KeyDownBit) != 0;
    pressed = answer != 0 || pressed;
  }
  return pressed;
}

// Pumps through the passes up to the next one that is to be run, and gives how many passes that
// was. The passes that would draw the arrow where it stands (`still` of them) are slept through
// where the platform sleeps through quiet passes; a key wakes the menu for the pass it falls in.
int PumpToNextPass(Platform& sys, int still) {
  if (still == 0) {
    sys.PumpEvents();
    Wait(sys, MenuPassWaitMs);
    return 1;
  }
  const std::uint32_t start = sys.GetTickCount();
  const auto periods = static_cast<std::uint32_t>(still + 1);
  sys.PumpQuietlyUntil(start + MenuPassMs, start + MenuPassMs * periods);
  const std::uint32_t woke = sys.GetTickCount() - start;
  const std::uint32_t passes = std::clamp((woke + MenuPassMs - 1) / MenuPassMs, 1u, periods);
  const std::uint32_t due = passes * MenuPassMs;
  if (!IsDue(sys.GetTickCount(), start, static_cast<std::int32_t>(due)))
    PumpUntilPast(sys, start, static_cast<std::int32_t>(due) - 1);
  return static_cast<int>(passes);
}

}  // namespace

void RunArrowMenu(Platform& sys, const HappeningChannel& news, const ArrowMenu& menu, int& choice,
                  const std::function<bool(int)>& choose, Surface& s, const GlidingArrow& arrow) {
  ArrowMotion m;
  int still = 0;
  for (;;) {
    for (int passes = PumpToNextPass(sys, still); passes > 0; --passes) PassOn(m, menu);

    bool held = false;
    if (AnyPressedOrHeld(sys, ChooseKeys, held)) {
      news.Tell({GameEvent::MenuChoice});
      if (choose(choice)) return;
    }
    // A press while the arrow still glides is used up and dropped.
    if (AnyPressedOrHeld(sys, UpKeys, held) && m.Slide == 0 && choice > 0) {
      --choice;
      m.Slide = static_cast<std::int16_t>(-menu.SlideSteps);
      news.Tell({GameEvent::MenuMove});
    }
    if (AnyPressedOrHeld(sys, DownKeys, held) && m.Slide == 0 && choice < menu.ItemCount - 1) {
      ++choice;
      m.Slide = menu.SlideSteps;
      news.Tell({GameEvent::MenuMove});
    }
    DrawGlidingArrow(s, arrow, choice, m.Slide, m.Drift);
    // A key held down acts at every pass; else the passes until the arrow moves change nothing.
    still = held || sys.MenusRunEveryPass() ? 0 : PassesStill(menu, arrow, choice, m);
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
  const QPoint at = ArrowAt(a, item, slide, drift);
  auto draw = [&] {
    FillBox(s, a.ColumnLeft, a.ColumnTop - a.Raise, a.ColumnWidth, a.ColumnHeight, a.ColumnColour);
    // A narrower arrow stays inside a column that a full-width one would reach past.
    s.Font.Stretch = a.Stretch;
    PrintOutlined(s, static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y() - a.Raise),
                  "⇒", a.Outline, a.Face);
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
