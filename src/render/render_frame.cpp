#include "render/render_frame.h"

#include "sim/particle_field.h"

SurfaceWriter* frameWriter = nullptr;

void RenderFrame(void* /*context*/) {
  particleField.UpdateParticles();
  if (!frameWriter->LockSurface()) return;
  const int32_t pitch = frameWriter->lockedRect.Pitch;
  for (const Particle& particle : particleField.particles) {
    if (particle.x > 0 && particle.y > 0 && particle.x < kFieldWidth && particle.y < kFieldHeight) {
      frameWriter->PutPixel(particle.x, particle.y, pitch, particle.color);
    }
  }
  frameWriter->UnlockSurface();
}
