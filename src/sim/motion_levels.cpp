// The five motions of the field, one pass over every particle per frame.
#include <cmath>

#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "sim/random_sequence.h"

namespace {

// Positions wrap around at 32 bits, so the sum is formed in unsigned
// arithmetic and converted back.
int32_t Wrapped(int32_t position, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(step));
}

void Move(Particle& particle, int32_t dx, int32_t dy) {
  particle.x = Wrapped(particle.x, dx);
  particle.y = Wrapped(particle.y, dy);
}

constexpr float kRotationIncrement = 0.0005f;
constexpr double kRotationRadius = 150.0;

struct Jump {
  int32_t dx;
  int32_t dy;
};

// Turns the particle a little further and gives the jump along its new
// direction. The angle grows in single precision, cos and sin are taken in
// double of that float, and each product is rounded to float before it is
// truncated, so every build draws the same picture.
Jump RotationStep(Particle& particle) {
  particle.angle += kRotationIncrement;
  const double angle = particle.angle;
  return {static_cast<int32_t>(static_cast<float>(kRotationRadius * std::cos(angle))),
          static_cast<int32_t>(static_cast<float>(kRotationRadius * std::sin(angle)))};
}

// Two moves per particle, chosen by counters of period 5 and 6 that carry
// over from one particle to the next through the whole pass.
void SwirlPass(Particle* particles) {
  int32_t firstCounter = 0;
  int32_t secondCounter = 0;
  for (int32_t index = 0; index < kParticleCount; ++index) {
    Particle& particle = particles[index];
    ++secondCounter;
    switch (firstCounter) {
      case 1:
        Move(particle, 1, 1);
        break;
      case 2:
      case 3:
        Move(particle, 1, -1);
        break;
      case 4:
        Move(particle, -1, -1);
        break;
      case 5: {
        const Jump jump = RotationStep(particle);
        Move(particle, -jump.dx, jump.dy);
        firstCounter = 0;
        break;
      }
      default:
        break;
    }
    ++firstCounter;
    switch (secondCounter) {
      case 1:
        Move(particle, -1, -1);
        break;
      case 2:
        Move(particle, 1, -1);
        break;
      case 3:
        Move(particle, 1, -1);
        particle.color = randomSequence.RandomColor();
        break;
      case 4:
        Move(particle, 1, 1);
        break;
      case 5: {
        const Jump jump = RotationStep(particle);
        Move(particle, jump.dx, -jump.dy);
        break;
      }
      default:
        secondCounter = 0;
        break;
    }
  }
}

struct Step {
  int32_t dx;
  int32_t dy;
};

// One-pixel steps chosen by a counter of period 4 (0 only for index 0),
// carried over from one particle to the next through the whole pass.
void SteppingPass(Particle* particles, const Step (&steps)[5]) {
  int32_t firstCounter = 0;
  for (int32_t index = 0; index < kParticleCount; ++index) {
    const Step step = steps[firstCounter];
    Move(particles[index], step.dx, step.dy);
    if (firstCounter == 4) firstCounter = 0;
    ++firstCounter;
  }
}

constexpr Step kClimbSteps[5] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, 0}};
constexpr Step kWanderSteps[5] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 0}};

void FallPass(Particle* particles) {
  for (int32_t index = 0; index < kParticleCount; ++index) Move(particles[index], 0, 1);
}

// Random jumps. A particle moves only while the clock reads even, so runs of
// neighbours move or rest together; a second read picks the column rule.
void ScatterPass(Particle* particles) {
  for (int32_t index = 0; index < kParticleCount; ++index) {
    if ((millisecondClock() & 1u) != 0) continue;
    int32_t dx;
    if ((millisecondClock() & 1u) != 0) {
      dx = -(randomSequence.NextRandom() % 5);
    } else {
      const int32_t r1 = randomSequence.NextRandom();
      const int32_t r2 = randomSequence.NextRandom();
      dx = static_cast<int32_t>((r2 % 120) * std::sin(static_cast<double>(r1 % 180)));
    }
    const int32_t r3 = randomSequence.NextRandom();
    const int32_t r4 = randomSequence.NextRandom();
    const int32_t dy = static_cast<int32_t>((r4 % 180) * std::cos(static_cast<double>(r3 % 180)));
    Move(particles[index], dx, dy);
  }
}

}  // namespace

void ParticleField::UpdateParticles() {
  switch (level) {
    case 0:
      SwirlPass(particles);
      break;
    case 1:
      SteppingPass(particles, kClimbSteps);
      break;
    case 2:
      SteppingPass(particles, kWanderSteps);
      break;
    case 3:
      FallPass(particles);
      break;
    case 4:
      ScatterPass(particles);
      break;
    default:
      break;
  }
}
