#include "host/time_slices.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace {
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
