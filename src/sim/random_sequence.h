// The one process-wide pseudo-random sequence. Every random draw of the
// program takes the next value of it, in program order; it is never reseeded,
// so the seeded colours and the random motions are the same on every run.
#pragma once

#include <cstdint>

struct RandomSequence {
  uint32_t state = 1;

  // The next value, 0 to 32767. Defined here so that the motion passes,
  // which draw up to four values per particle, need no call for it.
  int32_t NextRandom() {
    state = state * kMultiplier + kIncrement;
    return Drawn(state);
  }
  // An opaque colour from three draws: red, green, blue, each 0 to 254.
  uint32_t RandomColor();

  static constexpr uint32_t kMultiplier = 214013u;
  static constexpr uint32_t kIncrement = 2531011u;
  static int32_t Drawn(uint32_t state) { return static_cast<int32_t>((state >> 16) & 0x7FFFu); }
};

extern RandomSequence randomSequence;
