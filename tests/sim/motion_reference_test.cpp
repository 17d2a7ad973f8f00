// The motion passes are written for speed: level 0 follows its counters as a
// cycle of 30 and remembers the last jump of each rotation class, levels 1 to
// 3 move the particles in groups, level 4 looks its sines and cosines up. This
// compares them bit for bit, over many frames, with a pass written as plainly
// as the rules read, from fields built to catch shortcuts: far outside the
// grid, near the 32-bit limits, and with angles that differ within a class.
#include <memory>

#include "field_fixture.h"
#include "reference_motion.h"

namespace {

using MotionReferenceTest = FieldTest;

class MotionComparison {
 public:
  MotionComparison() : reference_(std::make_unique<Particle[]>(kParticleCount)) {}

  // Copies the field and the random sequence into the reference and restarts
  // both clocks at 0.
  void Start() {
    std::copy(particleField.particles, particleField.particles + kParticleCount, reference_.get());
    motion_ = {reference_.get(), randomSequence};
    ScriptedClock::reads = 0;
    millisecondClock = [] { return static_cast<uint32_t>(ScriptedClock::reads++); };
  }

  // Enter on both sides.
  void Reset() {
    particleField.ResetParticles();
    motion_.Reset();
  }

  // Runs `frames` passes of `level` in both and reports the first difference.
  ::testing::AssertionResult Run(int32_t level, int frames) {
    particleField.SetLevel(level);
    for (int frame = 0; frame < frames; ++frame) {
      particleField.UpdateParticles();
      motion_.Pass(level);
      for (int32_t index = 0; index < kParticleCount; ++index) {
        const Particle& fast = particleField.particles[index];
        const Particle& plain = reference_[index];
        if (std::memcmp(&fast, &plain, sizeof fast) != 0) {
          return ::testing::AssertionFailure()
                 << "level " << level << ", frame " << frame << ", index " << index << ": ("
                 << fast.x << ", " << fast.y << ", " << std::hex << fast.color << std::dec << ", "
                 << fast.angle << ") instead of (" << plain.x << ", " << plain.y << ", " << std::hex
                 << plain.color << std::dec << ", " << plain.angle << ")";
        }
      }
      if (randomSequence.state != motion_.random.state) {
        return ::testing::AssertionFailure() << "level " << level << ", frame " << frame
                                             << ": the random sequence went another way";
      }
      if (ScriptedClock::reads != motion_.clockReads) {
        return ::testing::AssertionFailure()
               << "level " << level << ", frame " << frame << ": " << ScriptedClock::reads
               << " clock reads instead of " << motion_.clockReads;
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  std::unique_ptr<Particle[]> reference_;
  ReferenceMotion motion_{nullptr, {}};
};

TEST_F(MotionReferenceTest, EveryLevelMatchesThePlainPassFromTheSeededField) {
  particleField.SeedParticles();
  MotionComparison comparison;
  comparison.Start();
  for (const int32_t level : {0, 1, 2, 3, 4, 9, 0, 3, 1}) {
    ASSERT_TRUE(comparison.Run(level, 12));
  }
  // Enter puts the positions home and keeps colours and angles; every level
  // goes on from there as the plain pass does.
  for (const int32_t level : {0, 4, 2, 3, 1, 0}) {
    comparison.Reset();
    ASSERT_TRUE(comparison.Run(level, 4));
  }
}

TEST_F(MotionReferenceTest, EveryLevelMatchesThePlainPassFromAnAwkwardField) {
  MakeAwkwardField();
  MotionComparison comparison;
  comparison.Start();
  for (const int32_t level : {0, 4, 1, 2, 3, 0}) {
    ASSERT_TRUE(comparison.Run(level, 20));
  }
}

}  // namespace
