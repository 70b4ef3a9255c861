/*
 * Prints outlined text on a surface and blocks the caller in loops that keep pumping platform
 * events until a time has passed or a key state changes.
 */
#include "presentation/text_and_waits.h"

#include "platform/platform.h"
#include "presentation/surface.h"

void PrintOutlined(Surface& s, std::int16_t x, std::int16_t y, const std::string& text,
                   Rgb outlineColour, Rgb faceColour) {
  s.ForeColor = outlineColour;
  const int offsets[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
  for (const auto& offset : offsets) {
    s.CurrentX = x + offset[0];
    s.CurrentY = y + offset[1];
    PrintAt(s, text);
  }
  // The face goes last, centred at +1,+1, so it covers the middle of the four outline copies.
  s.ForeColor = faceColour;
  s.CurrentX = x + 1;
  s.CurrentY = y + 1;
  PrintAt(s, text);
}

// The window build sleeps through the wait in one pump, waking only for what comes meanwhile.
void PumpUntilPast(Platform& platform, std::uint32_t start, std::int32_t ms) {
  // The loop runs on while the elapsed time equals ms, so the target is one tick later: start 1000
  // and ms 50 give 1051.
  const std::uint32_t past = start + static_cast<std::uint32_t>(ms) + 1;
  do {
    platform.PumpUntil(past);
  } while (static_cast<std::int32_t>(platform.GetTickCount() - start) <= ms);
}

void Wait(Platform& platform, std::int16_t ms) {
  PumpUntilPast(platform, platform.GetTickCount(), ms);
}

void PumpWhileDown(Platform& platform, const std::function<bool()>& down) {
  do {
    platform.PumpEvents();
  } while (down());
}

void PumpUntilDown(Platform& platform, const std::function<bool()>& down) {
  do {
    platform.PumpEvents();
  } while (!down());
}
