#include "render/render_frame.h"

#include "sim/particle_field.h"

SurfaceWriter* frameWriter = nullptr;

namespace {

// 0 < value < limit, as one unsigned comparison.
bool Inside(int32_t value, int32_t limit) {
  return static_cast<uint32_t>(value) - 1u < static_cast<uint32_t>(limit) - 1u;
}

}  // namespace

void RenderFrame(void* /*context*/) {
  particleField.UpdateParticles();
  SurfaceWriter& writer = *frameWriter;
  if (!writer.LockSurface()) return;
  const int32_t pitch = writer.lockedRect.Pitch;
  for (const Particle& particle : particleField.particles) {
    if (Inside(particle.x, kFieldWidth) && Inside(particle.y, kFieldHeight)) {
      writer.PutPixel(particle.x, particle.y, pitch, particle.color);
    }
  }
  writer.UnlockSurface();
}
