#include "render/render_frame.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "render/pixel_offset.h"
#include "sim/motion_passes.h"
#include "sim/particle_field.h"

SurfaceWriter* frameWriter = nullptr;

namespace {

// 0 < value < limit, as one unsigned comparison.
bool Inside(int32_t value, int32_t limit) {
  return static_cast<uint32_t>(value) - 1u < static_cast<uint32_t>(limit) - 1u;
}

// Moves every particle and stores each visible one through PutPixel right
// after its move, in array order, so the later of two particles on one
// pixel shows and the stores are those of moving first and drawing after.
void MoveAndDrawVisible(SurfaceWriter& writer) {
  const int32_t pitch = writer.lockedRect.Pitch;
  motion::MoveVisiting(particleField, [&writer, pitch](const Particle& particle) {
    if (Inside(particle.x, kFieldWidth) && Inside(particle.y, kFieldHeight)) {
      writer.PutPixel(particle.x, particle.y, pitch, particle.color);
    }
  });
}

// The same pixels without a branch per particle. Level 4's random jumps
// leave visible and invisible particles mixed at random along the array, so
// a branch on visibility is guessed wrong for a large share of them; here
// every particle makes PutPixel's store (word x + y * (pitch / 4)), an
// invisible one into a word of its own that nobody reads.
constexpr int32_t kParticlesPerLine = 64 / sizeof(Particle);
constexpr int32_t kPrefetchAhead = 64;

void DrawVisibleWithoutBranches(SurfaceWriter& writer) {
  const ptrdiff_t stride = writer.lockedRect.Pitch / 4;
  uint32_t discarded = 0;
  uint32_t* const targets[2] = {&discarded, writer.pixels};
  for (int32_t index = 0; index < kParticleCount; ++index) {
#if defined(__SSE__)
    // The array passes through once a frame: each line is fetched a little
    // ahead without a place in the core's second-level cache, which keeps
    // the frame's lines that the scattered stores go to.
    if (index % kParticlesPerLine == 0) {
      const int32_t ahead = std::min(index + kPrefetchAhead, kParticleCount - 1);
      _mm_prefetch(reinterpret_cast<const char*>(&particleField.particles[ahead]), _MM_HINT_NTA);
    }
#endif
    const Particle& particle = particleField.particles[index];
    const uint32_t visible = static_cast<uint32_t>(Inside(particle.x, kFieldWidth)) &
                             static_cast<uint32_t>(Inside(particle.y, kFieldHeight));
    targets[visible][MaskedPixelOffset(particle.x, particle.y, stride, visible)] = particle.color;
  }
}

}  // namespace

void RenderFrame(void* /*context*/) {
  SurfaceWriter& writer = *frameWriter;
  if (particleField.level == motion::kScatteringLevel) {
    // Level 4 reads the clock while it moves, so its motion comes before
    // the lock, as a whole.
    particleField.UpdateParticles();
    if (!writer.LockSurface()) return;
    DrawVisibleWithoutBranches(writer);
    writer.UnlockSurface();
    return;
  }
  // The other levels call nothing outside the program while they move, so
  // the move can wait for the lock and share its pass with the stores.
  if (!writer.LockSurface()) {
    particleField.UpdateParticles();
    return;
  }
  MoveAndDrawVisible(writer);
  writer.UnlockSurface();
}
