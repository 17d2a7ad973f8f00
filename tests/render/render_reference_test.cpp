// The composition takes a branch-free road at level 4, where visible and
// invisible particles are mixed at random. Both roads must give exactly the
// picture of the plain rule: every particle with 0 < x < 800 and 0 < y < 600
// stored at x + y * (pitch / 4), in array order, nothing else touched.
#include <climits>
#include <string>
#include <vector>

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

}  // namespace
