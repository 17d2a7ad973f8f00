// The motion as plainly as the rules read, one particle at a time, and a
// field built to catch shortcuts: the yardsticks for the fast passes of the
// motion and of the frame composition.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "sim/particle_field.h"
#include "sim/random_sequence.h"

// The plain pass: the counters as they are described, one particle at a time.
struct ReferenceMotion {
  Particle* particles;
  RandomSequence random;
  uint32_t clockReads = 0;  // the clock is 0, 1, 2, ... one per read

  uint32_t ReadClock() { return clockReads++; }

  static void Move(Particle& particle, int64_t dx, int64_t dy) {
    particle.x =
        static_cast<int32_t>(static_cast<uint32_t>(particle.x) + static_cast<uint32_t>(dx));
    particle.y =
        static_cast<int32_t>(static_cast<uint32_t>(particle.y) + static_cast<uint32_t>(dy));
  }

  static void Rotate(Particle& particle, int32_t sign) {
    particle.angle = particle.angle + 0.0005f;
    const double angle = particle.angle;  // sine and cosine in double precision
    const int32_t dx = static_cast<int32_t>(static_cast<float>(150.0 * std::cos(angle)));
    const int32_t dy = static_cast<int32_t>(static_cast<float>(150.0 * std::sin(angle)));
    Move(particle, -sign * dx, sign * dy);
  }

  // Enter: every particle on its home pixel, colour and angle kept.
  void Reset() {
    for (int32_t index = 0; index < kParticleCount; ++index) {
      particles[index].x = index / kFieldHeight;
      particles[index].y = index % kFieldHeight;
    }
  }

  void Pass(int32_t level) {
    int32_t firstCounter = 0;
    int32_t secondCounter = 0;
    for (int32_t index = 0; index < kParticleCount; ++index) {
      Particle& particle = particles[index];
      if (level == 0) {
        secondCounter = secondCounter + 1;
        if (firstCounter == 1) Move(particle, 1, 1);
        if (firstCounter == 2 || firstCounter == 3) Move(particle, 1, -1);
        if (firstCounter == 4) Move(particle, -1, -1);
        if (firstCounter == 5) {
          Rotate(particle, 1);
          firstCounter = 0;
        }
        firstCounter = firstCounter + 1;
        if (secondCounter == 1) Move(particle, -1, -1);
        if (secondCounter == 2 || secondCounter == 3) Move(particle, 1, -1);
        if (secondCounter == 3) particle.color = random.RandomColor();
        if (secondCounter == 4) Move(particle, 1, 1);
        if (secondCounter == 5) Rotate(particle, -1);
        if (secondCounter == 6) secondCounter = 0;
      } else if (level == 1 || level == 2) {
        const int32_t climb[5][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, 0}};
        const int32_t wander[5][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 0}};
        const int32_t(&steps)[5][2] = level == 1 ? climb : wander;
        Move(particle, steps[firstCounter][0], steps[firstCounter][1]);
        if (firstCounter == 4) firstCounter = 0;
        firstCounter = firstCounter + 1;
      } else if (level == 3) {
        Move(particle, 0, 1);
      } else if (level == 4) {
        if (ReadClock() % 2 == 1) continue;
        int32_t dx;
        if (ReadClock() % 2 == 1) {
          dx = -(random.NextRandom() % 5);
        } else {
          const int32_t r1 = random.NextRandom();
          const int32_t r2 = random.NextRandom();
          dx = static_cast<int32_t>((r2 % 120) * std::sin(static_cast<double>(r1 % 180)));
        }
        const int32_t r3 = random.NextRandom();
        const int32_t r4 = random.NextRandom();
        const int32_t dy =
            static_cast<int32_t>((r4 % 180) * std::cos(static_cast<double>(r3 % 180)));
        Move(particle, dx, dy);
      }
    }
  }
};

// A seeded field with particles moved where shortcuts break: near and past
// the 32-bit limits, far outside the grid, and with angles that differ from
// their neighbours' (and are near the point where they stop growing).
inline void MakeAwkwardField() {
  particleField.SeedParticles();
  RandomSequence scatter{12345};
  for (int32_t index = 0; index < kParticleCount; index += 7) {
    Particle& particle = particleField.particles[index];
    switch (scatter.NextRandom() % 6) {
      case 0:
        particle.x = INT32_MAX - scatter.NextRandom() % 200;
        break;
      case 1:
        particle.y = INT32_MIN + scatter.NextRandom() % 200;
        break;
      case 2:
        particle.x = -1'000'000 - scatter.NextRandom();
        particle.y = 1'000'000 + scatter.NextRandom();
        break;
      case 3:
        particle.angle = static_cast<float>(scatter.NextRandom()) / 1000.0f;
        break;
      case 4:
        particle.angle = 16383.99f;
        break;
      default:
        particle.x = INT32_MIN + scatter.NextRandom() % 3;
        particle.y = INT32_MAX - scatter.NextRandom() % 3;
        break;
    }
  }
}
