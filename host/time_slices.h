// How the system's scheduler shares a core between the game and what else runs there.
#pragma once

#include <cstdint>

// The scheduler's attributes of a thread, as the kernel's first version of them lays them out
// for `sched_getattr` and `sched_setattr` (the C library's headers and the kernel's clash over
// the parameters inside).
struct ThreadSchedule {
  std::uint32_t Size;
  std::uint32_t Policy;
  std::uint64_t Flags;
  std::int32_t Nice;
  std::uint32_t Priority;
  std::uint64_t Runtime;  // for the fair policies since Linux 6.12: the length of a turn
  std::uint64_t Deadline;
  std::uint64_t Period;
};
static_assert(sizeof(ThreadSchedule) == 48);

// Asks the scheduler for short turns on the core for the calling thread and the threads it
// starts after: a game that wakes for a timed step then takes the core from a busy program at
// once instead of at the end of that program's turn. The game's passes take a fraction of a
// millisecond, so short turns cost it nothing. Where the scheduler knows no such request (before
// Linux 6.12), nothing changes.
void AskForShortTimeSlices();
