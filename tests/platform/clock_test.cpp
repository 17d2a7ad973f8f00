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
  // Each change goes up by one, so the lowest bit alternates. A busy machine
  // takes the processor away now and then, and a change seen after such a
  // pause is larger; so wait, for a bounded time, until enough changes of
  // exactly one have been seen, which a coarser clock never gives.
  constexpr int kSingleStepsWanted = 15;
  constexpr uint64_t kGiveUpMilliseconds = 5000;
  const uint64_t start = MonotonicMilliseconds();
  DWORD previous = timeGetTime();
  int changes = 0;
  int singleSteps = 0;
  while (singleSteps < kSingleStepsWanted &&
         MonotonicMilliseconds() - start < kGiveUpMilliseconds) {
    const DWORD now = timeGetTime();
    if (now == previous) continue;
    ++changes;
    if (now - previous == 1) ++singleSteps;
    previous = now;
  }
  EXPECT_GE(singleSteps, kSingleStepsWanted)
      << "waited " << kGiveUpMilliseconds << " ms for changes of one millisecond; saw "
      << singleSteps << " among " << changes << " changes";
}

// Most reads are answered from the processor's counter without asking the
// system. Whatever the clock answers must still be the system's monotonic
// clock: every value lies between the system's readings just before and just
// after it, so the lowest bit changes every millisecond.
TEST(MillisecondClock, EveryReadIsTheSystemsMillisecondWhileAnsweredFromTheCounter) {
  // Long enough for the clock to have learnt the counter's rate and to be
  // answering from it for most of the run.
  constexpr uint64_t kRunMilliseconds = 400;
  const uint64_t start = MonotonicMilliseconds();
  uint32_t reads = 0;
  while (MonotonicMilliseconds() - start < kRunMilliseconds) {
    for (int read = 0; read < 1000; ++read) {
      const auto before = static_cast<DWORD>(MonotonicMilliseconds());
      const DWORD value = timeGetTime();
      const auto after = static_cast<DWORD>(MonotonicMilliseconds());
      ++reads;
      ASSERT_LE(value - before, after - before)
          << "read " << reads << ": " << value << " outside [" << before << ", " << after << "]";
    }
  }
}

}  // namespace
