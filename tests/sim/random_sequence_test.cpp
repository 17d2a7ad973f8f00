/*
 * Pins the random sequence to exact values, first as bare draws, then as colours, then through
 * seeding, which takes three draws per particle. An extra, missing or reordered draw shifts what
 * follows, so the end state and the next draw are checked as well as the colours.
 */
#include <cstdint>

#include "field_fixture.h"

namespace {

using RandomSequenceTest = FieldTest;

TEST_F(RandomSequenceTest, FirstDrawsFromTheInitialState) {
  const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
  for (const int32_t draw : expected) EXPECT_EQ(randomSequence.NextRandom(), draw);
}

TEST_F(RandomSequenceTest, ColoursAreOpaqueAndNoChannelReaches255) {
  // No channel may be 255, yet 254 must turn up among the 600,000 channels drawn, which pins the
  // upper bound from both sides.
  uint32_t brightest = 0;
  for (int colour = 0; colour < 200000; ++colour) {
    const uint32_t value = randomSequence.RandomColor();
    ASSERT_EQ(value >> 24, 0xFFu);
    for (const int shift : {16, 8, 0}) {
      const uint32_t channel = (value >> shift) & 0xFFu;
      ASSERT_NE(channel, 0xFFu);
      if (channel > brightest) brightest = channel;
    }
  }
  EXPECT_EQ(brightest, 254u);
}

struct SeededColour {
  int32_t index;
  uint32_t color;
};

TEST_F(RandomSequenceTest, SeedingGivesTheKnownColoursAndConsumesThreeDrawsPerParticle) {
  particleField.SeedParticles();
  // Index 600 is the top of column 1, and 479999 = 799 * 600 + 599 is the last particle, so a slip
  // in the draws before it shows there.
  const SeededColour expected[] = {{0, 0xFF296BD6}, {1, 0xFFEB2CA9},   {2, 0xFF0321BB},
                                   {3, 0xFFEF5F5F}, {600, 0xFF1BC956}, {479999, 0xFF0E3997}};
  for (const SeededColour& row : expected) {
    EXPECT_EQ(particleField.particles[row.index].color, row.color) << "index " << row.index;
  }
  // 800 * 600 particles at three draws each make 1,440,000.
  EXPECT_EQ(randomSequence.state, StateAfterDraws(1, 1'440'000));
  EXPECT_EQ(randomSequence.NextRandom(), 12396);
}

TEST_F(RandomSequenceTest, SeedingPlacesEveryParticleOnItsHomePixelAndKeepsAnglesAndLevel) {
  particleField.particles[1234].angle = 2.5f;
  particleField.SetLevel(3);
  particleField.SeedParticles();
  for (int32_t index = 0; index < kParticleCount; ++index) {
    const Particle& particle = particleField.particles[index];
    ASSERT_EQ(particle.x, index / 600) << "index " << index;
    ASSERT_EQ(particle.y, index % 600) << "index " << index;
    ASSERT_NE(particle.color, 0u) << "index " << index;
    if (index != 1234) {
      ASSERT_EQ(particle.angle, 0.0f) << "index " << index;
    }
  }
  EXPECT_EQ(particleField.particles[1234].angle, 2.5f);
  EXPECT_EQ(particleField.level, 3);
}

}  // namespace
