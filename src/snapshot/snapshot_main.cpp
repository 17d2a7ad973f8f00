// motefield-snapshot: the demo's motion without a window. Seeds the field as
// the program does, presses keys and composes frames as the run loop would,
// and writes the last frame as a PPM picture.
#include <cstdio>
#include <string>
#include <vector>

#include "app/key_binding.h"
#include "device/graphics_context.h"
#include "platform/direct3d9.h"
#include "render/render_frame.h"
#include "render/surface_writer.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "snapshot/output_file.h"
#include "snapshot/snapshot_clocks.h"
#include "snapshot/snapshot_options.h"

namespace {

constexpr int kBadInput = 2;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

int Fail(const std::string& problem) {
  std::fprintf(stderr, "motefield-snapshot: %s\n", problem.c_str());
  return kBadInput;
}

// What the run loop's Clear does to the back buffer before every frame.
void ClearToBlack(IDirect3DSurface9* surface) {
  D3DLOCKED_RECT locked;
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) return;
  for (int32_t row = 0; row < kFieldHeight; ++row) {
    uint32_t* line = static_cast<uint32_t*>(locked.pBits) + row * (locked.Pitch / 4);
    for (int32_t column = 0; column < kFieldWidth; ++column) line[column] = kOpaqueBlack;
  }
  surface->UnlockRect();
}

void RunSteps(const std::vector<SnapshotStep>& steps, IDirect3DSurface9* surface) {
  for (const SnapshotStep& step : steps) {
    if (step.frames == 0) {
      ApplyKeyBinding(step.key);
      continue;
    }
    for (uint32_t frame = 0; frame < step.frames; ++frame) {
      ClearToBlack(surface);
      RenderFrame(nullptr);
    }
  }
}

bool WriteFrame(IDirect3DSurface9* surface, std::string& problem) {
  D3DLOCKED_RECT locked;
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) {
    AbandonPpmFile();
    problem = "cannot read the composed frame";
    return false;
  }
  const bool written = FinishPpmFile(static_cast<const uint32_t*>(locked.pBits), kFieldWidth,
                                     kFieldHeight, locked.Pitch, problem);
  surface->UnlockRect();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  SnapshotOptions options;
  std::string problem;
  if (!ParseSnapshotOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
    return Fail(problem);
  }
  if (options.help) {
    std::fputs(kSnapshotUsage, stdout);
    return 0;
  }
  if (!BeginPpmFile(options.outPath, problem)) return Fail(problem);

  GraphicsContext graphics;
  if (FAILED(CreateMemorySurface(kFieldWidth, kFieldHeight, D3DFMT_A8R8G8B8, 0,
                                 &graphics.backBuffer))) {
    AbandonPpmFile();
    return Fail("cannot make the 800 x 600 frame surface");
  }
  SurfaceWriter writer;
  writer.graphics = &graphics;
  frameWriter = &writer;
  millisecondClock = SnapshotClockFunction(options.clock);

  particleField.SeedParticles();
  RunSteps(options.steps, graphics.backBuffer);
  const bool written = WriteFrame(graphics.backBuffer, problem);
  // Only the surface exists here: there is no device or Direct3D object.
  graphics.backBuffer->Release();
  graphics.backBuffer = nullptr;
  return written ? 0 : Fail(problem);
}
