// The millisecond clock: the system's monotonic clock in milliseconds, cut
// to 32 bits so that it wraps like the original's.
#include <time.h>

#include "platform/test_seam.h"
#include "platform/windows_services.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

uint32_t MillisecondsOf(int64_t nanoseconds) {
  return static_cast<uint32_t>(static_cast<uint64_t>(nanoseconds / kNanosecondsPerMillisecond));
}

#if defined(__x86_64__)

// Level 4 reads the clock up to twice per particle, close to a million times
// a frame, where asking the system each time costs more than the rest of the
// motion together. The value given is always the system's monotonic clock in
// milliseconds; the processor's time-stamp counter, far cheaper to read, only
// tells how long that value must still hold, and the system is asked again
// as soon as the next millisecond may have begun.
struct MillisecondForecast {
  bool started = false;
  bool counterUsable = false;  // the counter runs at a constant rate on every core
  uint64_t firstCounter = 0;
  int64_t firstNanoseconds = 0;
  uint64_t askedAt = 0;   // the counter when the system was last asked
  uint64_t holdsFor = 0;  // counter ticks after askedAt during which the value holds
  uint32_t milliseconds = 0;
};

// The rate is measured over at least this long before it is relied on, and
// the forecast then ends a little early, so that neither the measurement's
// error nor the system clock's slewing can make a value outlive its
// millisecond.
constexpr int64_t kCalibrationNanoseconds = 100 * kNanosecondsPerMillisecond;
constexpr double kForecastShare = 1.0 - 1.0 / 256;

MillisecondForecast forecast;

bool CounterIsInvariant() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000007u) return false;
  __cpuid(0x80000007u, eax, ebx, ecx, edx);
  return (edx & (1u << 8)) != 0;
}

uint32_t AskSystem(uint64_t counter) {
  const int64_t nanoseconds = MonotonicNanoseconds();
  forecast.milliseconds = MillisecondsOf(nanoseconds);
  forecast.askedAt = counter;
  forecast.holdsFor = 0;
  if (!forecast.started) {
    forecast.started = true;
    forecast.counterUsable = CounterIsInvariant();
    forecast.firstCounter = counter;
    forecast.firstNanoseconds = nanoseconds;
    return forecast.milliseconds;
  }
  const int64_t elapsed = nanoseconds - forecast.firstNanoseconds;
  if (!forecast.counterUsable || elapsed < kCalibrationNanoseconds) return forecast.milliseconds;
  // The counter was read before the system clock, so the forecast starts a
  // little early: it errs towards asking again, never towards a stale value.
  const double ticksPerNanosecond =
      static_cast<double>(counter - forecast.firstCounter) / static_cast<double>(elapsed);
  const int64_t untilNext = kNanosecondsPerMillisecond - nanoseconds % kNanosecondsPerMillisecond;
  forecast.holdsFor =
      static_cast<uint64_t>(static_cast<double>(untilNext) * ticksPerNanosecond * kForecastShare);
  return forecast.milliseconds;
}

// The exact count: what the clock holds at this moment.
uint32_t Look() {
  const uint64_t counter = __rdtsc();
  // A counter that went backwards wraps to a large difference: ask again.
  if (counter - forecast.askedAt < forecast.holdsFor) return forecast.milliseconds;
  return AskSystem(counter);
}

#else

uint32_t Look() { return MillisecondsOf(MonotonicNanoseconds()); }

#endif

// Within a pass even the counter costs more than the rest of a skipped
// particle (one read): so only every kReadsPerLook-th read looks, and the
// reads between give the value that look found. A pass spends a few
// nanoseconds on each read, so the value given is behind the count by well
// under a microsecond, never a whole millisecond: the lowest bit still
// changes every millisecond. Outside a pass readsUntilLook stays 0 and every
// read looks.
constexpr uint32_t kReadsPerLook = 32;

struct PassReads {
  bool open = false;
  uint32_t readsUntilLook = 0;
  uint32_t found = 0;  // what the pass's last look found
};

PassReads pass;

uint32_t looks = 0;  // for the test seam

}  // namespace

DWORD timeGetTime() {
  if (pass.readsUntilLook != 0) {
    --pass.readsUntilLook;
    return pass.found;
  }
  pass.found = Look();
  ++looks;
  if (pass.open) pass.readsUntilLook = kReadsPerLook - 1;
  return pass.found;
}

// The pass's first read looks, so no value from before the pass is given.
void BeginClockPass() {
  pass.open = true;
  pass.readsUntilLook = 0;
}

void EndClockPass() {
  pass.open = false;
  pass.readsUntilLook = 0;
}

uint32_t SeamClockLooks() { return looks; }
