/*
 * Sets up the shared particle field, runs one or two whole frames through RenderFrame and reads
 * the back buffer to see which words changed. Words the frame leaves alone still hold kMarker, so
 * the tests can check both what was drawn and what was not. A frame moves the particles first and
 * draws them afterwards, which is why the expected pixels depend on the level set before it.
 * Field, writer, graphics and random sequence are shared state, so a test that draws several
 * independent pictures reconnects the surface and puts back what the last frame changed.
 */
#include <climits>
#include <cstring>
#include <memory>

#include "surface_fixture.h"

namespace {

using RenderFrameTest = SurfaceTest;

constexpr uint32_t kColour = 0xFFABCDEF;
constexpr int32_t kSomeIndex = 123;

struct BoundsRow {
  int32_t x;
  int32_t y;
  bool drawn;
};

TEST_F(RenderFrameTest, OnlyParticlesStrictlyInsideTheGridAreDrawn) {
  // Both bounds are strict on both axes: 0 < x < 800 and 0 < y < 600. The pairs 799/800 and
  // 599/600 pin the upper edges, and the extreme values would overflow a 32-bit offset if it were
  // computed before the bounds check.
  const BoundsRow rows[] = {
      {1, 1, true},          {799, 599, true},      {400, 300, true},
      {799, 1, true},        {1, 599, true},        {0, 5, false},
      {5, 0, false},         {0, 0, false},         {800, 5, false},
      {5, 600, false},       {800, 600, false},     {-1, 5, false},
      {5, -1, false},        {-800, -600, false},   {INT32_MIN, INT32_MIN, false},
      {INT32_MAX, 3, false}, {3, INT32_MAX, false}, {1000000, 1000000, false},
  };
  for (const BoundsRow& row : rows) {
    SCOPED_TRACE("particle at (" + std::to_string(row.x) + ", " + std::to_string(row.y) + ")");
    // A newly connected surface holds only the marker, so ChangedWords counts this row's pixel
    // alone.
    Connect(0);
    // Every other particle sits at (0, 0), which is never drawn.
    particleField.particles[kSomeIndex] = {row.x, row.y, kColour, 0.0f};
    RenderFrame(nullptr);
    EXPECT_FALSE(graphics.backBuffer->IsLocked());
    // The count also catches strays that land inside the surface: with rows of 800 words, (800, 5)
    // would be word 800 + 5 * 800 = 4800, the start of row 6.
    EXPECT_EQ(ChangedWords(), row.drawn ? 1u : 0u);
    if (row.drawn) {
      EXPECT_EQ(Pixel(row.x, row.y), kColour);
    }
  }
}

TEST_F(RenderFrameTest, SeededFieldShowsEveryHomePixelButTheFirstRowAndColumn) {
  particleField.SeedParticles();
  RenderFrame(nullptr);
  for (int32_t y = 0; y < kFieldHeight; ++y) {
    for (int32_t x = 0; x < kFieldWidth; ++x) {
      // Particles are stored column by column, so the one at home on (x, y) has index x * 600 + y;
      // (2, 3) belongs to index 1203.
      const uint32_t expected =
          x == 0 || y == 0 ? kMarker : particleField.particles[x * kFieldHeight + y].color;
      ASSERT_EQ(Pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
  // The loop takes its colours from the field itself and would not notice a change in the seeding;
  // this fixed value for the last particle, index 479999, does.
  EXPECT_EQ(Pixel(799, 599), 0xFF0E3997u);
}

TEST_F(RenderFrameTest, ParticlesAreDrawnWhereThisFramesMotionLeavesThem) {
  particleField.SeedParticles();
  particleField.SetLevel(3);
  RenderFrame(nullptr);
  // One row down: row 1 shows home row 0, and row 0 and column 0 stay untouched.
  for (int32_t x = 1; x < kFieldWidth; ++x) {
    // Index x * 600 starts at (x, 0), and level 3 adds 1 to y before the drawing. The particles of
    // row 599 reach y = 600 and drop out of the picture.
    ASSERT_EQ(Pixel(x, 1), particleField.particles[x * kFieldHeight].color) << "column " << x;
    ASSERT_EQ(Pixel(x, 0), kMarker) << "column " << x;
  }
  for (int32_t y = 0; y < kFieldHeight; ++y) ASSERT_EQ(Pixel(0, y), kMarker) << "row " << y;
}

TEST_F(RenderFrameTest, TheLaterParticleInArrayOrderWinsASharedPixel) {
  // The higher index is assigned first, so the expected winner follows from the array order and
  // not from the order of these assignments.
  particleField.particles[300000] = {50, 60, 0xFF000002, 0.0f};
  particleField.particles[5] = {50, 60, 0xFF000001, 0.0f};
  particleField.particles[479999] = {70, 80, 0xFF000004, 0.0f};
  particleField.particles[479998] = {70, 80, 0xFF000003, 0.0f};
  RenderFrame(nullptr);
  EXPECT_EQ(Pixel(50, 60), 0xFF000002u);
  EXPECT_EQ(Pixel(70, 80), 0xFF000004u);
  EXPECT_EQ(ChangedWords(), 2u);
}

TEST_F(RenderFrameTest, WidePitchLeavesTheRowPaddingUntouched) {
  // 3240 bytes are 810 words a row, which leaves 10 words of padding after the 800 pixels.
  constexpr INT kPitch = 800 * 4 + 40;
  Connect(kPitch);
  particleField.SeedParticles();
  RenderFrame(nullptr);
  const uint32_t* memory = Memory();
  for (int32_t y = 0; y < kFieldHeight; ++y) {
    const uint32_t* row = memory + y * (kPitch / 4);
    for (int32_t x = 0; x < kPitch / 4; ++x) {
      // No upper bound for y is needed, as the loop ends at row 599; x runs on to 809 to cover the
      // padding.
      const bool onGrid = x > 0 && y > 0 && x < kFieldWidth;
      const uint32_t expected =
          onGrid ? particleField.particles[x * kFieldHeight + y].color : kMarker;
      ASSERT_EQ(row[x], expected) << "word " << x << " of row " << y;
    }
  }
}

TEST_F(RenderFrameTest, FailedLockDrawsNothingAndLeavesTheSurfaceAlone) {
  particleField.SeedParticles();
  particleField.SetLevel(3);
  D3DLOCKED_RECT elsewhere;
  // While the test holds this lock, the frame's own attempt to lock the surface fails.
  ASSERT_EQ(graphics.backBuffer->LockRect(&elsewhere, nullptr, 0), D3D_OK);
  RenderFrame(nullptr);
  EXPECT_EQ(ChangedWords(), 0u);
  EXPECT_EQ(writer.pixels, nullptr);
  // Not unlocked on the holder's behalf.
  EXPECT_TRUE(graphics.backBuffer->IsLocked());
  // The particles moved all the same.
  EXPECT_EQ(particleField.particles[0].y, 1);
  // It started at home in row 599, so one step of level 3 takes it to 600.
  EXPECT_EQ(particleField.particles[479999].y, 600);
  // The next frame tries again.
  graphics.backBuffer->UnlockRect();
  RenderFrame(nullptr);
  // Index 601 started at (1, 1) and has moved in both frames, the failed one included, so it is
  // drawn at y = 3.
  EXPECT_EQ(Pixel(1, 3), particleField.particles[1 * kFieldHeight + 1].color);
}

TEST_F(RenderFrameTest, TheContextArgumentChangesNothing) {
  particleField.SeedParticles();
  particleField.SetLevel(0);
  const auto start = CopyParticles();
  // Level 0 draws random numbers, so each repeat must start from this state as well as from the
  // same particles.
  const uint32_t state = randomSequence.state;

  RenderFrame(nullptr);
  const auto expectedField = CopyParticles();
  auto expectedPicture = std::make_unique<uint32_t[]>(Words());
  std::memcpy(expectedPicture.get(), Memory(), Words() * 4);

  int something = 42;
  // The contexts are an int that would show a write, an address that cannot be expected to be
  // readable, and an object the frame itself uses.
  for (void* context : {static_cast<void*>(&something), reinterpret_cast<void*>(0x1234),
                        static_cast<void*>(&writer)}) {
    // Surface, particles, level and random state all go back to where the first frame found them,
    // which leaves the context as the only difference.
    Connect(0);
    std::memcpy(particleField.particles, start.get(), sizeof particleField.particles);
    particleField.SetLevel(0);
    randomSequence.state = state;
    RenderFrame(context);
    EXPECT_TRUE(FieldEquals(expectedField.get()));
    EXPECT_EQ(std::memcmp(expectedPicture.get(), Memory(), Words() * 4), 0);
    EXPECT_EQ(something, 42);
  }
}

}  // namespace
