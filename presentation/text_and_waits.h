// Outlined text, and the timed wait that keeps the window alive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "presentation/colours.h"

class Surface;
class Platform;

// Four copies in the outline colour shifted by 2 px around one face copy give a 1-px outline.
void PrintOutlined(Surface& surface, std::int16_t x, std::int16_t y, const std::string& text,
                   Rgb outlineColour, Rgb faceColour);
// Pumps the window's events until the tick is strictly later than now + ms (at least once).
void Wait(Platform& platform, std::int16_t ms);
// Pumps until more than `ms` have passed since `start`; the settle waits after menu choices.
void PumpUntilPast(Platform& platform, std::uint32_t start, std::int32_t ms);
// Pumps the window's events at least once, and on as long as the key that `down` reads is down;
// or, for PumpUntilDown, until it is.
void PumpWhileDown(Platform& platform, const std::function<bool()>& down);
void PumpUntilDown(Platform& platform, const std::function<bool()>& down);
