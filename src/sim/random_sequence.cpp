#include "sim/random_sequence.h"

RandomSequence randomSequence;

namespace {

// The states two and three draws ahead, each one multiply and add away from
// the current one, so the three draws of a colour do not wait on each other.
constexpr uint32_t kMultiplier2 = RandomSequence::kMultiplier * RandomSequence::kMultiplier;
constexpr uint32_t kIncrement2 = RandomSequence::kIncrement * (RandomSequence::kMultiplier + 1u);
constexpr uint32_t kMultiplier3 = kMultiplier2 * RandomSequence::kMultiplier;
constexpr uint32_t kIncrement3 =
    kIncrement2 * RandomSequence::kMultiplier + RandomSequence::kIncrement;

}  // namespace

uint32_t RandomSequence::RandomColor() {
  // The same three draws as three calls of NextRandom: red, green, blue.
  const uint32_t start = state;
  const uint32_t redState = start * kMultiplier + kIncrement;
  const uint32_t greenState = start * kMultiplier2 + kIncrement2;
  const uint32_t blueState = start * kMultiplier3 + kIncrement3;
  state = blueState;
  const uint32_t red = static_cast<uint32_t>(Drawn(redState) % 255);
  const uint32_t green = static_cast<uint32_t>(Drawn(greenState) % 255);
  const uint32_t blue = static_cast<uint32_t>(Drawn(blueState) % 255);
  return 0xFF000000u | red << 16 | green << 8 | blue;
}
