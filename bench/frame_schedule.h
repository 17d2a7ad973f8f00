// The schedule every frame benchmark keeps, natively and in the browser:
// each starts from a freshly seeded field (random sequence from its start,
// every angle 0, every particle at home) and presses the level's key; every
// 300 frames it presses Enter and the level's key again, as a user would, so
// colours and angles carry on while the positions start over. 600 frames are
// timed one by one.
#pragma once

#include <algorithm>
#include <cstdint>

#include "device/graphics_context.h"
#include "platform/direct3d9.h"
#include "render/render_frame.h"
#include "render/surface_writer.h"
#include "sim/particle_field.h"
#include "sim/random_sequence.h"

inline constexpr int kFramesPerCycle = 300;
inline constexpr int kFramesTimed = 2 * kFramesPerCycle;
inline constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The field as the program has it right after start-up, then the level's key.
inline void StartField(int level) {
  randomSequence = RandomSequence{};
  for (Particle& particle : particleField.particles) particle.angle = 0.0f;
  particleField.SeedParticles();
  particleField.SetLevel(level);
}

// Enter, then the level's key again, every kFramesPerCycle frames.
inline void KeepSchedule(int frame, int level) {
  if (frame % kFramesPerCycle != 0 || frame == 0) return;
  particleField.ResetParticles();
  particleField.SetLevel(level);
}

// A memory surface like the back buffer, connected to frameWriter.
struct MemoryFrame {
  GraphicsContext graphics;
  SurfaceWriter writer;

  MemoryFrame() {
    CreateMemorySurface(kFieldWidth, kFieldHeight, D3DFMT_A8R8G8B8, 0, &graphics.backBuffer);
    writer.graphics = &graphics;
    frameWriter = &writer;
  }
  ~MemoryFrame() {
    frameWriter = nullptr;
    graphics.backBuffer->Release();
  }
  uint32_t* Pixels() { return graphics.backBuffer->Pixels(); }
  // What the run loop's Clear leaves: the whole frame opaque black.
  void Clear() { std::fill_n(Pixels(), kParticleCount, kOpaqueBlack); }
};
