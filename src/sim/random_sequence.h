// The one process-wide pseudo-random sequence. Every random draw of the
// program takes the next value of it, in program order; it is never reseeded,
// so the seeded colours and the random motions are the same on every run.
#pragma once

#include <cstdint>

struct RandomSequence {
  uint32_t state = 1;

  // The next value, 0 to 32767.
  int32_t NextRandom();
  // An opaque colour from three draws: red, green, blue, each 0 to 254.
  uint32_t RandomColor();
};

extern RandomSequence randomSequence;
