/*
 * Runs single motion passes with UpdateParticles and compares the resulting moves, angles,
 * colours, random draws and clock reads with tables worked out beforehand. The field, the random
 * sequence and the clock are global, so a table-driven test calls RestoreFreshState where its rows
 * need a common start, and only then places particles, installs a clock and sets the level. The
 * random state shows how many draws a pass made, and ScriptedClock::reads how often it asked for
 * the time. Positions are checked as differences from the start, except where the wrap at 32 bits
 * is itself the subject.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "field_fixture.h"

namespace {

using MotionLevelsTest = FieldTest;

struct Displacement {
  int32_t dx;
  int32_t dy;
};

// Expected moves of one particle, with byLevel indexed by level 0 to 3. At levels 1 and 2 the rows
// repeat by index modulo 4, and multiples of 4 stand still, except index 0, which moves: (-1, 0)
// at level 1 and (0, 1) at level 2. A rewrite that treats index 0 like 4 or 8 fails here.
struct FirstPassRow {
  int32_t index;
  Displacement byLevel[4];
  bool recoloured;  // by level 0
};

// The first pass after seeding, all angles 0.
const FirstPassRow kFirstPass[] = {
    {0, {{-1, -1}, {-1, 0}, {0, 1}, {0, 1}}, false},
    {1, {{2, 0}, {0, -1}, {-1, 0}, {0, 1}}, false},
    {2, {{2, -2}, {1, 0}, {0, -1}, {0, 1}}, true},
    {3, {{2, 0}, {0, 1}, {1, 0}, {0, 1}}, false},
    {4, {{148, -1}, {0, 0}, {0, 0}, {0, 1}}, false},
    {5, {{-149, 0}, {0, -1}, {-1, 0}, {0, 1}}, false},
    {6, {{0, 0}, {1, 0}, {0, -1}, {0, 1}}, false},
    {7, {{2, -2}, {0, 1}, {1, 0}, {0, 1}}, false},
    {8, {{2, -2}, {0, 0}, {0, 0}, {0, 1}}, true},
    {9, {{0, 0}, {0, -1}, {-1, 0}, {0, 1}}, false},
    {10, {{0, 0}, {1, 0}, {0, -1}, {0, 1}}, false},
    {11, {{1, 1}, {0, 1}, {1, 0}, {0, 1}}, false},
    {12, {{0, -2}, {0, 0}, {0, 0}, {0, 1}}, false},
    {13, {{2, -2}, {0, -1}, {-1, 0}, {0, 1}}, false},
    {598, {{150, -1}, {1, 0}, {0, -1}, {0, 1}}, false},
    {599, {{-1, -1}, {0, 1}, {1, 0}, {0, 1}}, false},
    {600, {{-150, -1}, {0, 0}, {0, 0}, {0, 1}}, false},
    {601, {{2, 0}, {0, -1}, {-1, 0}, {0, 1}}, false},
    {602, {{2, -2}, {1, 0}, {0, -1}, {0, 1}}, true},
};

TEST_F(MotionLevelsTest, FirstPassDisplacementsOfLevelsZeroToThree) {
  for (int32_t level = 0; level < 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Level 0 uses the random sequence, so its row values hold only from the fresh state.
    RestoreFreshState();
    particleField.SeedParticles();
    particleField.SetLevel(level);
    auto before = CopyParticles();
    // Levels 1 to 3 repeat the same step in every pass; level 0 is checked
    // on its first pass only, as its rotation steps grow with the angle.
    const int passes = level == 0 ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
      particleField.UpdateParticles();
      for (const FirstPassRow& row : kFirstPass) {
        const Particle& after = particleField.particles[row.index];
        const Particle& start = before[row.index];
        EXPECT_EQ(after.x - start.x, row.byLevel[level].dx) << "index " << row.index;
        EXPECT_EQ(after.y - start.y, row.byLevel[level].dy) << "index " << row.index;
        // Only level 0 may change a colour, and of the listed particles only 2, 8 and 602; at the
        // other levels a changed colour is a failure for every row.
        EXPECT_EQ(after.color != start.color, level == 0 && row.recoloured)
            << "index " << row.index;
      }
      // The next pass is measured from here, so that the table's single step applies to it too and
      // not a sum of two.
      before = CopyParticles();
    }
  }
}

TEST_F(MotionLevelsTest, LevelZeroAnglesGrowByOneIncrementPerRotationStep) {
  particleField.SeedParticles();
  particleField.SetLevel(0);
  // The angles are compared exactly, so the expected values are built by the same repeated float
  // additions as the pass makes; a product such as 4 * 0.0005f may round differently.
  const float one = 0.0f + 0.0005f;
  const float two = one + 0.0005f;
  const float three = two + 0.0005f;
  const float four = three + 0.0005f;
  struct AngleRow {
    int32_t index;
    float afterFirst;
    float afterSecond;
  };
  // 10 takes both rotation steps, 4 only the second, 5 only the first; 0 to 3 none.
  const AngleRow rows[] = {{10, two, four}, {4, one, two},   {5, one, two},  {0, 0.0f, 0.0f},
                           {1, 0.0f, 0.0f}, {2, 0.0f, 0.0f}, {3, 0.0f, 0.0f}};
  particleField.UpdateParticles();
  for (const AngleRow& row : rows) {
    EXPECT_EQ(particleField.particles[row.index].angle, row.afterFirst) << "index " << row.index;
  }
  // The second pass goes on from the angles of the first, so index 10, with two steps a pass, now
  // stands at four increments.
  particleField.UpdateParticles();
  for (const AngleRow& row : rows) {
    EXPECT_EQ(particleField.particles[row.index].angle, row.afterSecond) << "index " << row.index;
  }
}

// Index 5 takes only the first rotation step in every pass: x - dx, y + dy.
constexpr int32_t kFirstStepOnly = 5;

TEST_F(MotionLevelsTest, NthRotationStepUsesSinglePrecisionAngleAndRoundedProducts) {
  struct StepRow {
    int step;
    int32_t dx;
    int32_t dy;
  };
  // The jump is 150 cos and 150 sin of the angle, cut toward zero. At step 13 the angle is about
  // 0.0065 and 150 sin gives 0.975, so dy is 0; at step 14 it is about 0.007 and gives 1.05, so dy
  // is 1. Near a quarter turn, at step 3142, the product rounds up to a full 150, with 149 on
  // either side.
  const StepRow rows[] = {{1, 149, 0},  {13, 149, 0},   {14, 149, 1},   {26, 149, 1},
                          {27, 149, 2}, {3141, 0, 149}, {3142, 0, 150}, {3143, 0, 149}};
  for (const StepRow& row : rows) {
    float angle = 0.0f;
    // One addition short of the step number, because the pass adds the increment before it uses
    // the angle: for step 14 this loop adds 13 times. Adding one by one also keeps the rounding
    // that a particle would have gathered over that many passes.
    for (int step = 1; step < row.step; ++step) angle += 0.0005f;
    particleField.particles[kFirstStepOnly] = {1000, 1000, 0xFF000001, angle};
    particleField.SetLevel(0);
    particleField.UpdateParticles();
    const Particle& particle = particleField.particles[kFirstStepOnly];
    EXPECT_EQ(particle.angle, angle + 0.0005f) << "step " << row.step;
    // The first rotation step subtracts dx and adds dy, hence the opposite order of the two
    // differences.
    EXPECT_EQ(1000 - particle.x, row.dx) << "step " << row.step;
    EXPECT_EQ(particle.y - 1000, row.dy) << "step " << row.step;
  }
}

TEST_F(MotionLevelsTest, AngleStopsGrowingAt16384AndTheJumpRepeats) {
  // From 16384 upward neighbouring floats are 1/512 apart, about 0.00195. An increment of 0.0005
  // is less than half of that, so the sum rounds back to 16384 and each pass makes the same jump.
  particleField.particles[kFirstStepOnly] = {0, 0, 0xFF000001, 16384.0f};
  particleField.SetLevel(0);
  for (int pass = 1; pass <= 3; ++pass) {
    particleField.UpdateParticles();
    const Particle& particle = particleField.particles[kFirstStepOnly];
    EXPECT_EQ(particle.angle, 16384.0f);
    // 150 cos(16384) is -124.4..., 150 sin(16384) is -83.4...
    EXPECT_EQ(particle.x, pass * 124);
    EXPECT_EQ(particle.y, pass * -83);
  }
}

// One case for particle 0: the values its clock reads return, the resulting move and the random
// numbers it uses. An odd first read leaves it still after one read and no draws. An even first
// read leads to a second one, whose lowest bit chooses between the rule with four draws and the
// rule with three.
struct ScatterRow {
  std::vector<uint32_t> clockReads;  // for particle 0; every later read is odd
  Displacement move;
  int draws;
};

TEST_F(MotionLevelsTest, LevelFourFollowsTheLowestBitOfTheClock) {
  // From the first state the draws are 41, 18467, 6334, 26500.
  const ScatterRow rows[] = {
      {{0, 0}, {-16, -33}, 4}, {{4, 2}, {-16, -33}, 4}, {{0, 1}, {-1, 33}, 3},
      {{6, 3}, {-1, 33}, 3},   {{1}, {0, 0}, 0},        {{3}, {0, 0}, 0},
  };
  for (const ScatterRow& row : rows) {
    SCOPED_TRACE("first read " + std::to_string(row.clockReads[0]));
    RestoreFreshState();
    particleField.particles[0] = {100, 100, 0xFF000001, 0.0f};
    particleField.particles[1] = {200, 200, 0xFF000002, 0.0f};
    // Once the listed reads are used up the clock returns 1, so particle 0 alone can move and the
    // draws counted below are all its own.
    ScriptedClock::Install(row.clockReads, 1);
    particleField.SetLevel(4);
    particleField.UpdateParticles();
    EXPECT_EQ(particleField.particles[0].x, 100 + row.move.dx);
    EXPECT_EQ(particleField.particles[0].y, 100 + row.move.dy);
    EXPECT_EQ(particleField.particles[1].x, 200);
    EXPECT_EQ(particleField.particles[1].y, 200);
    EXPECT_EQ(randomSequence.state, StateAfterDraws(1, row.draws));
    // Particle 0 makes the listed reads and each of the other 479999 makes one. With two listed
    // reads that is 480001, with one it is 480000.
    EXPECT_EQ(ScriptedClock::reads, row.clockReads.size() + kParticleCount - 1);
  }
}

struct PassCostRow {
  int32_t level;
  uint32_t clock;  // what every clock read returns
  int64_t draws;
  size_t clockReads;
};

TEST_F(MotionLevelsTest, DrawsAndClockReadsPerPass) {
  // Level 0 makes 240000 draws for 480000 particles, half a draw each on average. Level 4 with an
  // even clock takes two reads and four draws for each particle, 960000 reads and 1920000 draws in
  // all; with an odd clock it stops at one read each.
  const PassCostRow rows[] = {
      {0, 0, 240'000, 0},
      {1, 0, 0, 0},
      {2, 0, 0, 0},
      {3, 0, 0, 0},
      {4, 1, 0, kParticleCount},                       // every particle skipped
      {4, 0, 4 * kParticleCount, 2 * kParticleCount},  // every particle moved, even rule
      {9, 0, 0, 0},
      {5, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const PassCostRow& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + ", clock " + std::to_string(row.clock));
    RestoreFreshState();
    particleField.SeedParticles();
    // Draws are counted from the state after seeding, so anything the seeding itself uses does not
    // enter the count.
    const uint32_t seeded = randomSequence.state;
    ScriptedClock::Install({}, row.clock);
    particleField.SetLevel(row.level);
    particleField.UpdateParticles();
    EXPECT_EQ(randomSequence.state, StateAfterDraws(seeded, row.draws));
    EXPECT_EQ(ScriptedClock::reads, row.clockReads);
  }
}

// The clock is told where a level-4 pass begins and ends, around all of its
// reads and only then: the platform's clock answers from what it last found
// only between the two.
struct PassJournal {
  // The clock and its marks are plain functions with no object to write to, so the journal is
  // static and has to be cleared before each use.
  static inline std::string events;
  static void Begin() { events += 'B'; }
  static void End() { events += 'E'; }
  static uint32_t Read() {
    events += 'r';
    // The length after the append is the time. After the opening B the first read gives 2 and the
    // second 3, so at level 4 each particle sees an even and then an odd value, moves, and reads
    // twice.
    return static_cast<uint32_t>(events.size());  // even and odd by turns
  }
};

TEST_F(MotionLevelsTest, LevelFourMarksWhereItsPassBeginsAndEnds) {
  // The marks are global, so the ones found here are put back after the last level.
  const ClockPassMarks before = clockPassMarks;
  for (const int32_t level : {4, 0, 1, 2, 3, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    RestoreFreshState();
    particleField.SeedParticles();
    PassJournal::events.clear();
    millisecondClock = PassJournal::Read;
    clockPassMarks = {PassJournal::Begin, PassJournal::End};
    particleField.SetLevel(level);
    particleField.UpdateParticles();
    particleField.UpdateParticles();
    const std::string& events = PassJournal::events;
    if (level != 4) {
      // An empty journal means that the level called neither mark and never read the clock.
      EXPECT_EQ(events, "");
      continue;
    }
    // Two passes: B, reads, E, B, reads, E.
    const size_t firstEnd = events.find('E');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(events.front(), 'B');
    EXPECT_EQ(events.back(), 'E');
    // With B first, E last and this B directly after the first E, the counts of two below leave
    // nothing but reads between each pair of marks.
    EXPECT_EQ(events[firstEnd + 1], 'B');
    EXPECT_EQ(std::count(events.begin(), events.end(), 'B'), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), 'E'), 2);
    // The opening B is at position 0, so firstEnd - 1 is the number of reads in the first pass;
    // each particle needs at least one.
    EXPECT_GE(firstEnd - 1, static_cast<size_t>(kParticleCount)) << "reads in the first pass";
  }
  clockPassMarks = before;
}

TEST_F(MotionLevelsTest, StillLevelsMoveNothing) {
  particleField.SeedParticles();
  const auto seeded = CopyParticles();
  // Seeding once is enough, because every level listed must leave the field as it was for the next
  // one.
  for (const int32_t level : {9, 5, -1, 100}) {
    particleField.SetLevel(level);
    particleField.UpdateParticles();
    EXPECT_TRUE(FieldEquals(seeded.get())) << "level " << level;
  }
}

struct WrapRow {
  int32_t level;
  int32_t index;
  int32_t startX;
  int32_t startY;
  int32_t endX;
  int32_t endY;
};

TEST_F(MotionLevelsTest, PositionsWrapAroundAt32Bits) {
  // Each end value is the start plus the move, modulo 2^32. INT32_MIN + 100 - 149 is 49 below the
  // minimum and comes out at INT32_MAX - 48; INT32_MAX - 100 + 148 is 48 above the maximum and
  // comes out at INT32_MIN + 47.
  const WrapRow rows[] = {
      {3, 0, 0, INT32_MAX, 0, INT32_MIN},                                    // y + 1
      {1, 2, INT32_MAX, 7, INT32_MIN, 7},                                    // x + 1
      {1, 0, INT32_MIN, 7, INT32_MAX, 7},                                    // x - 1
      {2, 2, 7, INT32_MIN, 7, INT32_MAX},                                    // y - 1
      {0, 5, INT32_MIN + 100, 0, INT32_MAX - 48, 0},                         // x - 149
      {0, 4, INT32_MAX - 100, INT32_MIN, INT32_MIN + 47, INT32_MAX},         // x - 1 + 149, y - 1
      {4, 0, INT32_MIN + 5, INT32_MIN + 5, INT32_MAX - 10, INT32_MAX - 27},  // (-16, -33)
  };
  for (const WrapRow& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + ", index " + std::to_string(row.index));
    RestoreFreshState();
    // Only the level 4 row needs the clock: two even reads give particle 0 the move (-16, -33),
    // and the odd reads after them keep all other particles still.
    ScriptedClock::Install({0, 0}, 1);
    particleField.particles[row.index] = {row.startX, row.startY, 0xFF000001, 0.0f};
    particleField.SetLevel(row.level);
    particleField.UpdateParticles();
    EXPECT_EQ(particleField.particles[row.index].x, row.endX);
    EXPECT_EQ(particleField.particles[row.index].y, row.endY);
    // The field keeps working from the wrapped position.
    particleField.UpdateParticles();
  }
}

}  // namespace
