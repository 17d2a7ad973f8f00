// The five motions of the field, one pass over every particle per frame.
//
// Every frame moves all 480,000 particles, so each pass is written to do
// little more than stream the array through: the counters' patterns are
// fixed, so levels 0 to 2 follow them as cycles known in advance; work that
// gives the same answer for the same input (the jump of a rotation class, the
// sine of a whole number) is done once.
#include <bit>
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

struct Step {
  int32_t dx;
  int32_t dy;
};

void Move(Particle& particle, Step step) {
  particle.x = Wrapped(particle.x, step.dx);
  particle.y = Wrapped(particle.y, step.dy);
}

constexpr float kRotationIncrement = 0.0005f;
constexpr double kRotationRadius = 150.0;

// The jump along a direction. cos and sin are taken in double of the float
// angle, and each product is rounded to float before it is truncated, so
// every build draws the same picture.
Step JumpAlong(float angle) {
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
    if (!known || bits != angleBits) {
      known = true;
      angleBits = bits;
      jump = JumpAlong(angle);
    }
    return jump;
  }
};

// Turns the particle a little further and gives the jump along its new
// direction.
Step RotationStep(Particle& particle, RememberedJump& remembered) {
  particle.angle += kRotationIncrement;
  return remembered.Of(particle.angle);
}

// Level 0 moves every particle twice, by a counter of period 5 and one of
// period 6 that carry over from one particle to the next through the pass.
// From index 1 on the pair repeats every 30 particles; index 0 alone has
// the first counter at 0 and no first move.
constexpr int32_t kSwirlCycle = 30;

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

constexpr SwirlCycle kSwirl = MakeSwirlCycle();
constexpr SwirlPlace kFirstSwirl = SwirlPlaceOf(0, false);

// One remembered jump per rotation step of the cycle.
struct SwirlJumps {
  RememberedJump a[kSwirlCycle];
  RememberedJump b[kSwirlCycle];
};

inline void Swirl(Particle& particle, const SwirlPlace& place, RememberedJump& a,
                  RememberedJump& b) {
  Move(particle, place.pixelMoves);
  if (place.rotateA) {
    const Step jump = RotationStep(particle, a);
    Move(particle, {-jump.dx, jump.dy});
  }
  if (place.recolour) particle.color = randomSequence.RandomColor();
  if (place.rotateB) {
    const Step jump = RotationStep(particle, b);
    Move(particle, {jump.dx, -jump.dy});
  }
}

void SwirlPass(Particle* particles) {
  SwirlJumps jumps;
  Swirl(particles[0], kFirstSwirl, jumps.a[0], jumps.b[0]);
  for (int32_t index = 1; index < kSwirlCycle; ++index) {
    Swirl(particles[index], kSwirl.places[index], jumps.a[index], jumps.b[index]);
  }
  // 480,000 is a multiple of 30, so the rest is whole cycles; unrolled, each
  // place's rule is known to the compiler.
  for (int32_t start = kSwirlCycle; start < kParticleCount; start += kSwirlCycle) {
#pragma GCC unroll 30
    for (int32_t place = 0; place < kSwirlCycle; ++place) {
      Swirl(particles[start + place], kSwirl.places[place], jumps.a[place], jumps.b[place]);
    }
  }
}

// Levels 1 and 2: one-pixel steps chosen by a counter of period 4 that
// carries over from one particle to the next. It is 0 only for index 0; from
// index 1 on it runs 1, 2, 3, 4, so the particles take steps 1 to 4 of their
// table in turn, the same in every pass.
template <const Step (&kSteps)[5]>
void SteppingPass(Particle* particles) {
  Move(particles[0], kSteps[0]);
  int32_t index = 1;
  for (; index + 4 <= kParticleCount; index += 4) {
    for (int32_t place = 0; place < 4; ++place) Move(particles[index + place], kSteps[place + 1]);
  }
  for (int32_t place = 0; index < kParticleCount; ++index, ++place) {
    Move(particles[index], kSteps[place + 1]);
  }
}

constexpr Step kClimbSteps[5] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, 0}};
constexpr Step kWanderSteps[5] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 0}};

// Level 3: every particle one row down, the same step whatever the counter.
constexpr Step kFallSteps[5] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};

// sin and cos of the whole numbers 0 to 179 as radians, the arguments of
// level 4; the same double values the library gives for each.
struct WholeTurns {
  double sine[180];
  double cosine[180];

  WholeTurns() {
    for (int32_t argument = 0; argument < 180; ++argument) {
      sine[argument] = std::sin(static_cast<double>(argument));
      cosine[argument] = std::cos(static_cast<double>(argument));
    }
  }
};

const WholeTurns wholeTurns;

// Random jumps. A particle moves only while the clock reads even, so runs of
// neighbours move or rest together; a second read picks the column rule.
void ScatterPass(Particle* particles) {
  const MillisecondClock clock = millisecondClock;
  for (int32_t index = 0; index < kParticleCount; ++index) {
    if ((clock() & 1u) != 0) continue;
    int32_t dx;
    if ((clock() & 1u) != 0) {
      dx = -(randomSequence.NextRandom() % 5);
    } else {
      const int32_t r1 = randomSequence.NextRandom();
      const int32_t r2 = randomSequence.NextRandom();
      dx = static_cast<int32_t>((r2 % 120) * wholeTurns.sine[r1 % 180]);
    }
    const int32_t r3 = randomSequence.NextRandom();
    const int32_t r4 = randomSequence.NextRandom();
    const int32_t dy = static_cast<int32_t>((r4 % 180) * wholeTurns.cosine[r3 % 180]);
    Move(particles[index], {dx, dy});
  }
}

}  // namespace

void ParticleField::UpdateParticles() {
  switch (level) {
    case 0:
      SwirlPass(particles);
      break;
    case 1:
      SteppingPass<kClimbSteps>(particles);
      break;
    case 2:
      SteppingPass<kWanderSteps>(particles);
      break;
    case 3:
      SteppingPass<kFallSteps>(particles);
      break;
    case 4:
      ScatterPass(particles);
      break;
    default:
      break;
  }
}
