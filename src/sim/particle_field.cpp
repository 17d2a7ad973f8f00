/*
 * Puts particles on their home pixels, drawing colours at start-up and keeping them on a reset.
 */
#include "sim/particle_field.h"

#include "sim/random_sequence.h"

ParticleField particleField;

void ParticleField::SeedParticles() {
  for (int32_t column = 0; column < kFieldWidth; ++column) {
    for (int32_t row = 0; row < kFieldHeight; ++row) {
      Particle& particle = particles[column * kFieldHeight + row];
      // Draws come from the shared sequence, so swapping the loops would change which pixel gets
      // which colour.
      particle.color = randomSequence.RandomColor();
      particle.x = column;
      particle.y = row;
    }
  }
}

void ParticleField::ResetParticles() {
  for (int32_t column = 0; column < kFieldWidth; ++column) {
    for (int32_t row = 0; row < kFieldHeight; ++row) {
      Particle& particle = particles[column * kFieldHeight + row];
      particle.x = column;
      particle.y = row;
    }
  }
  // Outside 0 to 4, so nothing moves.
  level = 9;
}

void ParticleField::SetLevel(int32_t newLevel) { level = newLevel; }
