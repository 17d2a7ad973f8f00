#include "sim/millisecond_clock.h"

#include <chrono>

uint32_t SteadyMilliseconds() {
  const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

MillisecondClock millisecondClock = SteadyMilliseconds;
