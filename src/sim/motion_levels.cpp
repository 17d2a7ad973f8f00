// The five motions of the field, one pass over every particle per frame.
// Levels 0 to 3 are in motion_passes.h, shared with the frame composition;
// level 4 reads the clock and is moved only here.
#include <cmath>

#include "sim/millisecond_clock.h"
#include "sim/motion_passes.h"
#include "sim/particle_field.h"
#include "sim/random_sequence.h"

namespace {

using motion::Move;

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
// The pass draws from a copy of the random sequence, which goes back at the
// end: a copy the clock cannot reach stays in a register across its calls,
// where the sequence itself would be stored and fetched again around each
// one. No clock draws from the sequence.
void ScatterPass(Particle* particles) {
  const MillisecondClock clock = millisecondClock;
  const ClockPassMarks marks = clockPassMarks;
  RandomSequence random = randomSequence;
  marks.begin();
  for (int32_t index = 0; index < kParticleCount; ++index) {
    if ((clock() & 1u) != 0) continue;
    int32_t dx;
    if ((clock() & 1u) != 0) {
      dx = -(random.NextRandom() % 5);
    } else {
      const int32_t r1 = random.NextRandom();
      const int32_t r2 = random.NextRandom();
      dx = static_cast<int32_t>((r2 % 120) * wholeTurns.sine[r1 % 180]);
    }
    const int32_t r3 = random.NextRandom();
    const int32_t r4 = random.NextRandom();
    const int32_t dy = static_cast<int32_t>((r4 % 180) * wholeTurns.cosine[r3 % 180]);
    Move(particles[index], {dx, dy});
  }
  marks.end();
  randomSequence = random;
}

}  // namespace

void ParticleField::UpdateParticles() {
  if (level == motion::kScatteringLevel) {
    ScatterPass(particles);
  } else {
    motion::MoveVisiting(*this, [](const Particle&) {});
  }
}
