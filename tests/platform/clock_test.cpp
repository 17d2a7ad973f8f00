// The millisecond clock.
#include <gtest/gtest.h>
#include <time.h>

#include "platform/windows_services.h"

namespace {

uint64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

TEST(MillisecondClock, CountsMillisecondsOfTheMonotonicClockIn32Bits) {
  const uint64_t before = MonotonicMilliseconds();
  const DWORD reading = timeGetTime();
  const uint64_t after = MonotonicMilliseconds();
  EXPECT_GE(reading, static_cast<DWORD>(before));
  EXPECT_LE(reading, static_cast<DWORD>(after));
}

TEST(MillisecondClock, StepsOneMillisecondAtATime) {
  // Watch a few changes: each goes up by one, so the lowest bit alternates.
  DWORD previous = timeGetTime();
  int changes = 0;
  int singleSteps = 0;
  while (changes < 20) {
    const DWORD now = timeGetTime();
    if (now == previous) continue;
    ++changes;
    if (now - previous == 1) ++singleSteps;
    previous = now;
  }
  EXPECT_GE(singleSteps, 15) << "a busy machine may skip a few";
}

}  // namespace
