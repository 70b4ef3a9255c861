#include "shell/time_slices.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace {
// The scheduler's attributes of a thread, as the kernel's first version of them lays them out
// (the C library's headers and the kernel's clash over the parameters inside).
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

// A turn no longer than the longest pass; the scheduler takes requests from 0.1 to 100 ms.
constexpr std::chrono::microseconds TimeSlice{1000};
}  // namespace

void AskForShortTimeSlices() {
  ThreadSchedule schedule{};
  // The thread's policy and niceness stay as they are; only the length of its turns changes.
  if (syscall(SYS_sched_getattr, 0, &schedule, sizeof schedule, 0) != 0) return;
  schedule.Size = sizeof schedule;
  schedule.Flags = 0;
  schedule.Runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(TimeSlice).count());
  syscall(SYS_sched_setattr, 0, &schedule, 0);
}
