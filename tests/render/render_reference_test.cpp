// The composition takes a branch-free road at level 4, where visible and
// invisible particles are mixed at random, and at the other levels stores
// each particle in the same pass that moves it. Every road must give exactly
// the picture of the plain rule: every particle with 0 < x < 800 and
// 0 < y < 600 stored at x + y * (pitch / 4), in array order, nothing else
// touched; and a frame must leave exactly the field, random sequence and
// clock reads of the plain motion followed by the plain drawing.
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reference_motion.h"
#include "surface_fixture.h"

namespace {

using RenderReferenceTest = SurfaceTest;

uint32_t OddClock() { return 1; }

// Positions that catch a wrong bound, a wrong stride or a store where none
// belongs, plus many particles sharing a few pixels.
void MakeMixedField() {
  const int32_t awkward[][2] = {
      {0, 0},         {1, 1},           {799, 599},     {800, 599},
      {799, 600},     {0, 300},         {400, 0},       {-1, 300},
      {400, -1},      {INT32_MIN, 1},   {1, INT32_MIN}, {INT32_MAX, 1},
      {1, INT32_MAX}, {-2000000, 5000}, {5, 1 << 30},   {INT32_MIN, INT32_MIN},
  };
  RandomSequence scatter{777};
  for (int32_t index = 0; index < kParticleCount; ++index) {
    Particle& particle = particleField.particles[index];
    particle.color = 0xFF000000u | static_cast<uint32_t>(index);
    const int32_t pick = scatter.NextRandom() % 4;
    if (pick == 0) {
      const auto& position = awkward[scatter.NextRandom() % std::size(awkward)];
      particle.x = position[0];
      particle.y = position[1];
    } else if (pick == 1) {
      // A handful of shared pixels: the latest particle must win each.
      particle.x = 10 + scatter.NextRandom() % 3;
      particle.y = 20 + scatter.NextRandom() % 3;
    } else {
      particle.x = scatter.NextRandom() % 1000 - 100;
      particle.y = scatter.NextRandom() % 800 - 100;
    }
  }
}

// The plain rule, into a copy of the surface's memory.
std::vector<uint32_t> ReferencePicture(size_t words, int32_t pitch) {
  std::vector<uint32_t> picture(words, kMarker);
  for (const Particle& particle : particleField.particles) {
    if (particle.x > 0 && particle.y > 0 && particle.x < kFieldWidth && particle.y < kFieldHeight) {
      picture[static_cast<size_t>(particle.y) * static_cast<size_t>(pitch / 4) +
              static_cast<size_t>(particle.x)] = particle.color;
    }
  }
  return picture;
}

TEST_F(RenderReferenceTest, EveryLevelDrawsThePlainRulesPicture) {
  // An odd clock keeps level 4 from moving, so every level composes the
  // same field; levels 1 to 3 move it by their steps first.
  for (const INT pitch : {0, 800 * 4 + 12, 1024 * 4}) {
    for (const int32_t level : {4, 9, 3, 1}) {
      SCOPED_TRACE("pitch " + std::to_string(pitch) + ", level " + std::to_string(level));
      Connect(pitch);
      millisecondClock = OddClock;
      MakeMixedField();
      particleField.SetLevel(level);
      RenderFrame(nullptr);
      const std::vector<uint32_t> expected =
          ReferencePicture(Words(), graphics.backBuffer->Pitch());
      size_t differences = 0;
      for (size_t word = 0; word < Words(); ++word) differences += Memory()[word] != expected[word];
      EXPECT_EQ(differences, 0u);
      EXPECT_EQ(Pixel(799, 599), expected[599 * (graphics.backBuffer->Pitch() / 4) + 799]);
    }
  }
}

// One frame the old way, as plainly as it reads: the whole motion first,
// then every visible particle stored in array order.
void DrawPlainly(const Particle* particles, uint32_t* picture, int32_t pitch) {
  for (int32_t index = 0; index < kParticleCount; ++index) {
    const Particle& particle = particles[index];
    if (particle.x > 0 && particle.y > 0 && particle.x < kFieldWidth && particle.y < kFieldHeight) {
      picture[static_cast<size_t>(particle.y) * static_cast<size_t>(pitch / 4) +
              static_cast<size_t>(particle.x)] = particle.color;
    }
  }
}

enum class Then { kFrames, kReset, kFailedLock };

struct ScheduleStep {
  Then what;
  int32_t level;
  int frames;
};

// Every level, with resets between and frames whose lock fails; the levels
// also follow each other without a reset, so each starts from a field the
// others have moved.
const ScheduleStep kSchedule[] = {
    {Then::kFrames, 0, 5},     {Then::kFrames, 1, 3},     {Then::kReset, 9, 0},
    {Then::kFrames, 2, 3},     {Then::kFrames, 3, 3},     {Then::kFailedLock, 3, 1},
    {Then::kFrames, 4, 4},     {Then::kFrames, 9, 2},     {Then::kReset, 9, 0},
    {Then::kFrames, 0, 3},     {Then::kFailedLock, 0, 1}, {Then::kFrames, 3, 2},
    {Then::kFailedLock, 4, 1}, {Then::kFrames, 1, 2},     {Then::kFailedLock, 9, 1},
    {Then::kFrames, 2, 2},
};

class FrameComparisonTest : public SurfaceTest {
 protected:
  // Copies the field and the random sequence into the plain side and gives
  // both the same clock, 0, 1, 2, ... one tick per read.
  void StartBothWays() {
    plainParticles_ = std::make_unique<Particle[]>(kParticleCount);
    std::memcpy(plainParticles_.get(), particleField.particles, sizeof particleField.particles);
    plain_ = {plainParticles_.get(), randomSequence};
    plainPicture_.assign(Words(), kMarker);
    ScriptedClock::reads = 0;
    millisecondClock = [] { return static_cast<uint32_t>(ScriptedClock::reads++); };
  }

  // One frame both ways, on surfaces that start with the same marker; the
  // first difference in the picture, the field, the random sequence or the
  // clock reads is reported.
  ::testing::AssertionResult Frame(int32_t level, bool lockFails, const std::string& where) {
    for (size_t word = 0; word < Words(); ++word) Memory()[word] = kMarker;
    std::fill(plainPicture_.begin(), plainPicture_.end(), kMarker);
    D3DLOCKED_RECT elsewhere;
    if (lockFails && graphics.backBuffer->LockRect(&elsewhere, nullptr, 0) != D3D_OK) {
      return ::testing::AssertionFailure() << where << ": the surface could not be held";
    }
    RenderFrame(nullptr);
    if (lockFails) graphics.backBuffer->UnlockRect();
    plain_.Pass(level);
    if (!lockFails) DrawPlainly(plainParticles_.get(), plainPicture_.data(), Pitch());
    for (size_t word = 0; word < Words(); ++word) {
      if (Memory()[word] != plainPicture_[word]) {
        return ::testing::AssertionFailure()
               << where << ": word " << word << " is " << Memory()[word] << " instead of "
               << plainPicture_[word];
      }
    }
    for (int32_t index = 0; index < kParticleCount; ++index) {
      const Particle& fast = particleField.particles[index];
      const Particle& plain = plainParticles_[index];
      if (std::memcmp(&fast, &plain, sizeof fast) != 0) {
        return ::testing::AssertionFailure()
               << where << ", index " << index << ": (" << fast.x << ", " << fast.y << ", "
               << std::hex << fast.color << std::dec << ", " << fast.angle << ") instead of ("
               << plain.x << ", " << plain.y << ", " << std::hex << plain.color << std::dec << ", "
               << plain.angle << ")";
      }
    }
    if (randomSequence.state != plain_.random.state) {
      return ::testing::AssertionFailure() << where << ": the random sequence went another way";
    }
    if (ScriptedClock::reads != plain_.clockReads) {
      return ::testing::AssertionFailure() << where << ": " << ScriptedClock::reads
                                           << " clock reads instead of " << plain_.clockReads;
    }
    return ::testing::AssertionSuccess();
  }

  // The whole schedule, both ways.
  void RunSchedule() {
    StartBothWays();
    int frame = 0;
    for (const ScheduleStep& step : kSchedule) {
      if (step.what == Then::kReset) {
        particleField.ResetParticles();
        plain_.Reset();
        continue;
      }
      particleField.SetLevel(step.level);
      const int frames = step.what == Then::kFailedLock ? 1 : step.frames;
      for (int count = 0; count < frames; ++count, ++frame) {
        const std::string where = "frame " + std::to_string(frame) + ", level " +
                                  std::to_string(step.level) +
                                  (step.what == Then::kFailedLock ? " (lock failed)" : "");
        ASSERT_TRUE(Frame(step.level, step.what == Then::kFailedLock, where));
      }
    }
  }

  int32_t Pitch() const { return graphics.backBuffer->Pitch(); }

  std::unique_ptr<Particle[]> plainParticles_;
  ReferenceMotion plain_{nullptr, {}};
  std::vector<uint32_t> plainPicture_;
};

TEST_F(FrameComparisonTest, EveryLevelDrawsAndMovesAsMovingThenDrawingDoesFromTheSeededField) {
  for (const INT pitch : {0, 800 * 4 + 12}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    Connect(pitch);
    particleField.SeedParticles();
    RunSchedule();
  }
}

TEST_F(FrameComparisonTest, EveryLevelDrawsAndMovesAsMovingThenDrawingDoesAtThe32BitLimits) {
  for (const INT pitch : {0, 1024 * 4}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    Connect(pitch);
    MakeAwkwardField();
    RunSchedule();
  }
}

}  // namespace
