/*
 * Checks how the field's level and its particles change apart from each other: setting a level
 * stores a number and touches no particle, while a reset sends each particle home, keeps colour
 * and angle, and leaves level 9, at which updates move nothing. The tests copy the particles and
 * the random state before the call under test and compare afterwards.
 */
#include <climits>

#include "field_fixture.h"

namespace {

using ParticleFieldTest = FieldTest;

TEST_F(ParticleFieldTest, ResetAfterLevelZeroKeepsColoursAndAnglesAndDrawsNothing) {
  particleField.SeedParticles();
  particleField.SetLevel(0);
  for (int pass = 0; pass < 3; ++pass) particleField.UpdateParticles();
  const auto moved = CopyParticles();
  const uint32_t state = randomSequence.state;

  particleField.ResetParticles();

  EXPECT_EQ(particleField.level, 9);
  EXPECT_EQ(randomSequence.state, state);
  for (int32_t index = 0; index < kParticleCount; ++index) {
    const Particle& particle = particleField.particles[index];
    ASSERT_EQ(particle.x, index / 600) << "index " << index;
    ASSERT_EQ(particle.y, index % 600) << "index " << index;
    ASSERT_EQ(particle.color, moved[index].color) << "index " << index;
    ASSERT_EQ(particle.angle, moved[index].angle) << "index " << index;
  }
  // Level 0 picks up from the angles it left: index 10 turns twice per pass.
  particleField.SetLevel(0);
  particleField.UpdateParticles();
  // Two separate float additions, as the turns happen one by one; adding 0.001f once could round
  // differently and fail this exact comparison.
  EXPECT_EQ(particleField.particles[10].angle, moved[10].angle + 0.0005f + 0.0005f);
}

TEST_F(ParticleFieldTest, ResetAlwaysLeavesTheFieldStill) {
  for (const int32_t level : {0, 1, 2, 3, 4, 9, -5, 12345}) {
    particleField.SetLevel(level);
    particleField.ResetParticles();
    EXPECT_EQ(particleField.level, 9) << "from level " << level;
  }
}

TEST_F(ParticleFieldTest, SetLevelStoresAnyValueAndTouchesNothingElse) {
  particleField.SeedParticles();
  // Seeding leaves angles alone and they start at 0, so one is set by hand; otherwise a call that
  // cleared angles would go unseen.
  particleField.particles[77].angle = 1.25f;
  const auto before = CopyParticles();
  const uint32_t state = randomSequence.state;
  for (const int32_t level : {0, 1, 2, 3, 4, 9, 9, -1, 5, INT32_MIN, INT32_MAX}) {
    particleField.SetLevel(level);
    EXPECT_EQ(particleField.level, level);
    EXPECT_TRUE(FieldEquals(before.get())) << "level " << level;
    EXPECT_EQ(randomSequence.state, state) << "level " << level;
  }
}

TEST_F(ParticleFieldTest, LevelNineFreezesEveryParticleEvenFarOutsideTheGrid) {
  particleField.SeedParticles();
  particleField.SetLevel(0);
  particleField.UpdateParticles();
  particleField.particles[4321] = {5'000'000, -5'000'000, 0xFF102030, 3.0f};
  particleField.SetLevel(9);
  const auto frozen = CopyParticles();
  for (int pass = 0; pass < 3; ++pass) particleField.UpdateParticles();
  EXPECT_TRUE(FieldEquals(frozen.get()));
}

}  // namespace
