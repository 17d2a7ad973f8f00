// The program's own millisecond clock answers most reads from the processor's
// counter without asking the system. Whatever it answers must still be the
// system's monotonic clock: every value lies between the system's readings
// just before and just after it, so the lowest bit changes every millisecond.
#include "sim/millisecond_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>

namespace {

uint32_t SystemMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1'000'000u);
}

TEST(MillisecondClockTest, EveryReadIsTheSystemsMillisecondAndTheLowestBitKeepsChanging) {
  // Long enough for the clock to have learnt the counter's rate and to be
  // answering from it for most of the run.
  constexpr uint32_t kRunMilliseconds = 400;
  const uint32_t start = SystemMilliseconds();
  uint32_t reads = 0;
  while (SystemMilliseconds() - start < kRunMilliseconds) {
    for (int read = 0; read < 1000; ++read) {
      const uint32_t before = SystemMilliseconds();
      const uint32_t value = SteadyMilliseconds();
      const uint32_t after = SystemMilliseconds();
      ++reads;
      ASSERT_LE(value - before, after - before)
          << "read " << reads << ": " << value << " outside [" << before << ", " << after << "]";
    }
  }
  EXPECT_GE(SteadyMilliseconds() - start, kRunMilliseconds);
}

}  // namespace
