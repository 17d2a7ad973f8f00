// The millisecond clock.
#include <gtest/gtest.h>
#include <time.h>

#include "platform/test_seam.h"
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

// Inside a pass most reads give the value an earlier read of the pass found.
// Each must still be one the system's count held since the pass began: not
// older than the pass (the first read after a pause included), not newer
// than the read, never going backwards; and the pass must follow the count
// one millisecond at a time. After the pass every read is exact again.
TEST(MillisecondClock, InAPassEveryReadIsAValueTheCountHeldSinceThePassBegan) {
  constexpr int kLeastPasses = 10;
  constexpr uint64_t kPassMilliseconds = 50;
  // A busy machine takes the processor away now and then, and a change seen
  // after such a pause is larger; so passes go on, for a bounded time, until
  // enough changes of exactly one have been seen.
  constexpr int kSingleStepsWanted = 15;
  constexpr uint64_t kGiveUpMilliseconds = 5000;
  const uint64_t start = MonotonicMilliseconds();
  int passes = 0;
  int changes = 0;
  int singleSteps = 0;
  while (passes < kLeastPasses || (singleSteps < kSingleStepsWanted &&
                                   MonotonicMilliseconds() - start < kGiveUpMilliseconds)) {
    // A few milliseconds since the last pass's last look.
    const timespec pause = {0, 3'000'000};
    nanosleep(&pause, nullptr);
    const auto begun = static_cast<DWORD>(MonotonicMilliseconds());
    BeginClockPass();
    DWORD previous = begun;
    uint32_t reads = 0;
    while (static_cast<DWORD>(MonotonicMilliseconds()) - begun < kPassMilliseconds) {
      for (int read = 0; read < 100; ++read) {
        const DWORD value = timeGetTime();
        const auto after = static_cast<DWORD>(MonotonicMilliseconds());
        ++reads;
        ASSERT_LE(value - begun, after - begun)
            << "pass " << passes << ", read " << reads << ": " << value << " outside [" << begun
            << ", " << after << "]";
        ASSERT_GE(value - begun, previous - begun)
            << "pass " << passes << ", read " << reads << ": went back from " << previous;
        if (value != previous && reads > 1) {
          ++changes;
          if (value - previous == 1) ++singleSteps;
        }
        previous = value;
      }
    }
    EndClockPass();
    const uint64_t before = MonotonicMilliseconds();
    const DWORD reading = timeGetTime();
    const uint64_t after = MonotonicMilliseconds();
    ASSERT_GE(reading, static_cast<DWORD>(before)) << "after pass " << passes;
    ASSERT_LE(reading, static_cast<DWORD>(after)) << "after pass " << passes;
    ++passes;
  }
  EXPECT_GE(singleSteps, kSingleStepsWanted)
      << "waited " << kGiveUpMilliseconds << " ms for changes of one millisecond in passes; saw "
      << singleSteps << " among " << changes << " changes in " << passes << " passes";
}

// A pass looks at the time on its first read and then on every 32nd: N
// reads look ceil(N / 32) times.
TEST(MillisecondClock, APassLooksOnceEveryThirtyTwoReads) {
  for (const uint32_t reads : {1u, 2u, 31u, 32u, 33u, 63u, 64u, 65u, 1000u}) {
    BeginClockPass();
    const uint32_t before = SeamClockLooks();
    for (uint32_t read = 0; read < reads; ++read) timeGetTime();
    EXPECT_EQ(SeamClockLooks() - before, (reads + 31) / 32) << reads << " reads in a pass";
    EndClockPass();
  }
}

// The pass's countdown ends with it: a read some milliseconds after the pass
// ended mid-countdown is the count at that moment, not the pass's last look.
TEST(MillisecondClock, AReadAfterAPassIsTheCountAtThatMoment) {
  for (const uint32_t reads : {1u, 5u, 31u, 33u}) {
    BeginClockPass();
    for (uint32_t read = 0; read < reads; ++read) timeGetTime();
    EndClockPass();
    const timespec pause = {0, 3'000'000};
    nanosleep(&pause, nullptr);
    const uint64_t before = MonotonicMilliseconds();
    const DWORD reading = timeGetTime();
    const uint64_t after = MonotonicMilliseconds();
    EXPECT_GE(reading, static_cast<DWORD>(before)) << "after a pass of " << reads << " reads";
    EXPECT_LE(reading, static_cast<DWORD>(after)) << "after a pass of " << reads << " reads";
  }
}

}  // namespace
