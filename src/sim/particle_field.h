// The whole state of the demo: one particle per pixel of the 800 x 600 grid
// and the level that selects how they move.
#pragma once

#include <cstdint>

#include "sim/particle.h"

inline constexpr int32_t kFieldWidth = 800;
inline constexpr int32_t kFieldHeight = 600;
inline constexpr int32_t kParticleCount = kFieldWidth * kFieldHeight;  // 480,000

struct ParticleField {
  // Column-major: home column i, home row j is at index i * kFieldHeight + j.
  Particle particles[kParticleCount];
  // 0 to 4 select a motion; any other value leaves the particles still.
  int32_t level = 9;

  // Start-up: every particle on its home pixel with a random colour (three
  // draws each, in array order). Angles and level are left alone.
  void SeedParticles();
  // Enter key: every particle back on its home pixel, and the field still.
  // Colours and angles stay; nothing is drawn from the random sequence.
  void ResetParticles();
  // Stores the level unchanged; any value is accepted.
  void SetLevel(int32_t newLevel);
  // One frame of motion by the current level (motion_levels.cpp).
  void UpdateParticles();
};

// The one field of the process, in static storage for the whole run.
extern ParticleField particleField;
