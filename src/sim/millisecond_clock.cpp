/*
 * Supplies defaults that let level 4 call all three pointers without null checks.
 */
#include "sim/millisecond_clock.h"

#include <chrono>

uint32_t SteadyMilliseconds() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // Keeps the low 32 bits, parity included: 4294967297 ms becomes 1.
  return static_cast<uint32_t>(
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

MillisecondClock millisecondClock = SteadyMilliseconds;

namespace {

void NoMark() {}

}  // namespace

ClockPassMarks clockPassMarks = {NoMark, NoMark};
