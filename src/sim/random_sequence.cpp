#include "sim/random_sequence.h"

RandomSequence randomSequence;

int32_t RandomSequence::NextRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

uint32_t RandomSequence::RandomColor() {
  // Separate statements fix the order of the draws: red, green, blue.
  const uint32_t red = static_cast<uint32_t>(NextRandom() % 255);
  const uint32_t green = static_cast<uint32_t>(NextRandom() % 255);
  const uint32_t blue = static_cast<uint32_t>(NextRandom() % 255);
  return 0xFF000000u | red << 16 | green << 8 | blue;
}
