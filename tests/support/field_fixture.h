// Every test starts from, and leaves behind, the state of a fresh process:
// the field all zero and still, the random sequence at its first state, and
// the real clock. The field and the sequence are process-wide, so without
// this one test's motion would leak into the next.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "sim/random_sequence.h"

// A clock that returns the values it is given, in order, then `afterwards`
// for every further read, and counts the reads.
struct ScriptedClock {
  static inline std::vector<uint32_t> values;
  static inline uint32_t afterwards = 1;
  static inline size_t reads = 0;

  static void Install(std::vector<uint32_t> script, uint32_t then) {
    values = std::move(script);
    afterwards = then;
    reads = 0;
    millisecondClock = Read;
  }
  static uint32_t Read() {
    const size_t read = reads++;
    return read < values.size() ? values[read] : afterwards;
  }
};

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override { RestoreFreshState(); }
  void TearDown() override { RestoreFreshState(); }

  static void RestoreFreshState() {
    for (Particle& particle : particleField.particles) particle = Particle{};
    particleField.level = 9;
    randomSequence.state = 1;
    millisecondClock = SteadyMilliseconds;
  }

  // A copy of the whole field, for checking what an operation changed.
  static std::unique_ptr<Particle[]> CopyParticles() {
    auto copy = std::make_unique<Particle[]>(kParticleCount);
    std::memcpy(copy.get(), particleField.particles, sizeof particleField.particles);
    return copy;
  }
  static bool FieldEquals(const Particle* copy) {
    return std::memcmp(copy, particleField.particles, sizeof particleField.particles) == 0;
  }

  // The state the random sequence reaches from `state` after `draws` draws.
  static uint32_t StateAfterDraws(uint32_t state, int64_t draws) {
    RandomSequence sequence{state};
    for (int64_t draw = 0; draw < draws; ++draw) sequence.NextRandom();
    return sequence.state;
  }
};
