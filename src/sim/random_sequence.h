// The one process-wide pseudo-random sequence. Every random draw of the
// program takes the next value of it, in program order; it is never reseeded,
// so the seeded colours and the random motions are the same on every run.
//
// Both operations are defined here: level 0 draws 240,000 values a frame and
// level 4 up to four per particle, and they should cost no call.
#pragma once

#include <cstdint>

struct RandomSequence {
  static constexpr uint32_t kMultiplier = 214013u;
  static constexpr uint32_t kIncrement = 2531011u;

  uint32_t state = 1;

  // The next value, 0 to 32767.
  int32_t NextRandom() {
    state = state * kMultiplier + kIncrement;
    return Drawn(state);
  }

  // An opaque colour from three draws: red, green, blue, each 0 to 254. The
  // states of the three draws are each worked out straight from the current
  // one, so they do not wait on each other; the values are those of three
  // calls of NextRandom.
  uint32_t RandomColor() {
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

 private:
  // Two and three steps of the generator, each as one multiply and add.
  static constexpr uint32_t kMultiplier2 = kMultiplier * kMultiplier;
  static constexpr uint32_t kIncrement2 = kIncrement * (kMultiplier + 1u);
  static constexpr uint32_t kMultiplier3 = kMultiplier2 * kMultiplier;
  static constexpr uint32_t kIncrement3 = kIncrement2 * kMultiplier + kIncrement;

  // A draw's value: bits 16 to 30 of the state.
  static int32_t Drawn(uint32_t drawnState) {
    return static_cast<int32_t>((drawnState >> 16) & 0x7FFFu);
  }
};

extern RandomSequence randomSequence;
