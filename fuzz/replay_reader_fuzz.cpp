// libFuzzer entry for the replay reader: the input is read as a whole file, and (so that the
// fuzzer gets past the check value) its tail is also framed as a body of its own.
#include <cstddef>
#include <cstdint>
#include <span>

#include "replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  (void)DecodeReplay(input);
  if (size > 0) (void)DecodeReplay(FrameReplayBody(input.subspan(1)));
  return 0;
}
