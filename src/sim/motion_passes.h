// The motion passes of levels 0 to 3, each handing every particle to a
// visitor right after its own move. UpdateParticles visits with nothing;
// the frame composition visits with its store, so a frame reads and writes
// the particle array once instead of moving it in one pass and reading it
// again in a second.
//
// Every frame moves all 480,000 particles, so each pass is written to do
// little more than stream the array through: the counters' patterns are
// fixed, so levels 0 to 2 follow them as cycles known in advance; work that
// gives the same answer for the same input (the jump of a rotation class) is
// done once.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "sim/particle_field.h"
#include "sim/random_sequence.h"

namespace motion {

// Positions wrap around at 32 bits, so the sum is formed in unsigned
// arithmetic and converted back.
inline int32_t Wrapped(int32_t position, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(step));
}

struct Step {
  int32_t dx;
  int32_t dy;
};

inline void Move(Particle& particle, Step step) {
  particle.x = Wrapped(particle.x, step.dx);
  particle.y = Wrapped(particle.y, step.dy);
}

inline constexpr float kRotationIncrement = 0.0005f;
inline constexpr double kRotationRadius = 150.0;

// The jump along a direction. cos and sin are taken in double of the float
// angle, and each product is rounded to float before it is truncated, so
// every build draws the same picture.
inline Step JumpAlong(float angle) {
  const double radians = angle;
  return {static_cast<int32_t>(static_cast<float>(kRotationRadius * std::cos(radians))),
          static_cast<int32_t>(static_cast<float>(kRotationRadius * std::sin(radians)))};
}

// The jump of the last angle seen by one rotation step of the cycle. The
// particles that take that step share their angle (they have taken the same
// steps since the start), so the cosine and sine are worked out about once
// per pass instead of once per particle; any other angle is simply computed.
struct RememberedJump {
  bool known = false;
  uint32_t angleBits = 0;
  Step jump = {};

  Step Of(float angle) {
    const uint32_t bits = std::bit_cast<uint32_t>(angle);
    if (!known || bits != angleBits) [[unlikely]] {
      known = true;
      angleBits = bits;
      jump = JumpAlong(angle);
    }
    return jump;
  }
};

// Turns the particle a little further and gives the jump along its new
// direction.
inline Step RotationStep(Particle& particle, RememberedJump& remembered) {
  particle.angle += kRotationIncrement;
  return remembered.Of(particle.angle);
}

// Level 0 moves every particle twice, by a counter of period 5 and one of
// period 6 that carry over from one particle to the next through the pass.
// From index 1 on the pair repeats every 30 particles; index 0 alone has
// the first counter at 0 and no first move.
inline constexpr int32_t kSwirlCycle = 30;

// What the particle at one place of the cycle does. The one-pixel moves of
// both counters are summed (wrapping sums commute); rotation step A (first
// counter at 5) comes before step B (second counter at 5), and the colour
// is drawn anew when the second counter is at 3.
struct SwirlPlace {
  Step pixelMoves;
  bool rotateA;
  bool rotateB;
  bool recolour;
};

// The particle at cycle place `place` of index k >= 1 has k mod 30 == place.
constexpr SwirlPlace SwirlPlaceOf(int32_t index, bool hasFirstMove) {
  constexpr Step kFirstMoves[6] = {{0, 0}, {1, 1}, {1, -1}, {1, -1}, {-1, -1}, {0, 0}};
  constexpr Step kSecondMoves[7] = {{0, 0}, {-1, -1}, {1, -1}, {1, -1}, {1, 1}, {0, 0}, {0, 0}};
  const int32_t firstCounter = hasFirstMove ? (index - 1) % 5 + 1 : 0;
  const int32_t secondCounter = index % 6 + 1;
  const Step first = kFirstMoves[firstCounter];
  const Step second = kSecondMoves[secondCounter];
  return {{first.dx + second.dx, first.dy + second.dy},
          firstCounter == 5,
          secondCounter == 5,
          secondCounter == 3};
}

struct SwirlCycle {
  SwirlPlace places[kSwirlCycle];
};

constexpr SwirlCycle MakeSwirlCycle() {
  SwirlCycle cycle{};
  // Index 30 stands for place 0: the first counter is 5 there, unlike at 0.
  for (int32_t place = 0; place < kSwirlCycle; ++place) {
    cycle.places[place] = SwirlPlaceOf(place == 0 ? kSwirlCycle : place, true);
  }
  return cycle;
}

inline constexpr SwirlCycle kSwirl = MakeSwirlCycle();
inline constexpr SwirlPlace kFirstSwirl = SwirlPlaceOf(0, false);

// One remembered jump per rotation step of the cycle.
struct SwirlJumps {
  RememberedJump a[kSwirlCycle];
  RememberedJump b[kSwirlCycle];
};

inline void Swirl(Particle& particle, const SwirlPlace& place, RememberedJump& a, RememberedJump& b,
                  RandomSequence& random) {
  Move(particle, place.pixelMoves);
  if (place.rotateA) {
    const Step jump = RotationStep(particle, a);
    Move(particle, {-jump.dx, jump.dy});
  }
  if (place.recolour) particle.color = random.RandomColor();
  if (place.rotateB) {
    const Step jump = RotationStep(particle, b);
    Move(particle, {jump.dx, -jump.dy});
  }
}

// The pass draws from a copy of the random sequence that no store can reach,
// so the visitor's stores into the frame do not make the compiler fetch the
// sequence again after each one; the copy goes back at the end. The visitor
// draws nothing.
template <typename Visit>
void SwirlPass(Particle* particles, Visit& visit) {
  SwirlJumps jumps;
  RandomSequence random = randomSequence;
  Swirl(particles[0], kFirstSwirl, jumps.a[0], jumps.b[0], random);
  visit(particles[0]);
  for (int32_t index = 1; index < kSwirlCycle; ++index) {
    Swirl(particles[index], kSwirl.places[index], jumps.a[index], jumps.b[index], random);
    visit(particles[index]);
  }
  // 480,000 is a multiple of 30, so the rest is whole cycles; unrolled, each
  // place's rule is known to the compiler.
  for (int32_t start = kSwirlCycle; start < kParticleCount; start += kSwirlCycle) {
#pragma GCC unroll 30
    for (int32_t place = 0; place < kSwirlCycle; ++place) {
      Particle& particle = particles[start + place];
      Swirl(particle, kSwirl.places[place], jumps.a[place], jumps.b[place], random);
      visit(particle);
    }
  }
  randomSequence = random;
}

// Levels 1 and 2: one-pixel steps chosen by a counter of period 4 that
// carries over from one particle to the next. It is 0 only for index 0; from
// index 1 on it runs 1, 2, 3, 4, so the particles take steps 1 to 4 of their
// table in turn, the same in every pass.
template <const Step (&kSteps)[5], typename Visit>
void SteppingPass(Particle* particles, Visit& visit) {
  Move(particles[0], kSteps[0]);
  visit(particles[0]);
  int32_t index = 1;
  for (; index + 4 <= kParticleCount; index += 4) {
    for (int32_t place = 0; place < 4; ++place) {
      Particle& particle = particles[index + place];
      Move(particle, kSteps[place + 1]);
      visit(particle);
    }
  }
  for (int32_t place = 0; index < kParticleCount; ++index, ++place) {
    Move(particles[index], kSteps[place + 1]);
    visit(particles[index]);
  }
}

inline constexpr Step kClimbSteps[5] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, 0}};
inline constexpr Step kWanderSteps[5] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 0}};

// Level 3: every particle one row down, the same step whatever the counter.
inline constexpr Step kFallSteps[5] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};

// Level 4 reads the clock; its pass is not offered here.
inline constexpr int32_t kScatteringLevel = 4;

// One frame of motion at any level but 4, with visit(particle) called for
// every particle right after its move, in array order; a still field is
// only visited.
template <typename Visit>
void MoveVisiting(ParticleField& field, Visit visit) {
  switch (field.level) {
    case 0:
      SwirlPass(field.particles, visit);
      break;
    case 1:
      SteppingPass<kClimbSteps>(field.particles, visit);
      break;
    case 2:
      SteppingPass<kWanderSteps>(field.particles, visit);
      break;
    case 3:
      SteppingPass<kFallSteps>(field.particles, visit);
      break;
    default:
      for (Particle& particle : field.particles) visit(particle);
      break;
  }
}

}  // namespace motion
