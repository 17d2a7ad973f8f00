// motefield-snapshot: the demo's motion without a window. Seeds the field as
// the program does, presses keys and composes frames as the run loop would,
// and writes the last frame as a PNG or PPM picture.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/key_binding.h"
#include "device/graphics_context.h"
#include "platform/direct3d9.h"
#include "platform/windows_services.h"
#include "render/render_frame.h"
#include "render/surface_writer.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "snapshot/output_file.h"
#include "snapshot/picture_format.h"
#include "snapshot/png_encoding.h"
#include "snapshot/ppm_encoding.h"
#include "snapshot/snapshot_clocks.h"
#include "snapshot/snapshot_options.h"
#include "snapshot/snapshot_progress.h"

namespace {

constexpr int kBadInput = 2;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

int Fail(const std::string& problem) {
  std::fprintf(stderr, "motefield-snapshot: %s\n", problem.c_str());
  return kBadInput;
}

// Short of memory, the run ends as every failed run does: a message, exit
// status 2, nothing left behind. It ends where the allocation failed, so the
// shortage never becomes an exception (none is caught, and one would have to
// cross libpng's C frames).
[[noreturn]] void OutOfMemory() {
  AbandonOutput();
  static const char message[] = "motefield-snapshot: out of memory\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(kBadInput);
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

void RunSteps(const SnapshotOptions& options, IDirect3DSurface9* surface) {
  SnapshotProgress progress;
  progress.Begin(options.TotalFrames());
  uint64_t done = 0;
  for (const SnapshotStep& step : options.steps) {
    if (step.frames == 0) {
      ApplyKeyBinding(step.key);
      continue;
    }
    for (uint32_t frame = 0; frame < step.frames; ++frame) {
      ClearToBlack(surface);
      RenderFrame(nullptr);
      progress.FrameDone(++done);
    }
  }
  progress.End();
}

bool Encode(const PictureRows& rows, PictureFormat format, std::vector<uint8_t>& bytes,
            std::string& problem) {
  if (format == PictureFormat::Png) return EncodePng(rows, bytes, problem);
  bytes = EncodePpm(rows);
  return true;
}

bool WriteFrame(IDirect3DSurface9* surface, const SnapshotOptions& options, PictureFormat format,
                std::string& problem) {
  D3DLOCKED_RECT locked;
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) {
    AbandonOutput();
    problem = "cannot read the composed frame";
    return false;
  }
  const SnapshotCrop& crop = options.crop;
  const PictureRows rows{static_cast<const uint32_t*>(locked.pBits) +
                             static_cast<ptrdiff_t>(crop.y) * (locked.Pitch / 4) + crop.x,
                         crop.width, crop.height, locked.Pitch};
  std::vector<uint8_t> bytes;
  const bool encoded = Encode(rows, format, bytes, problem);
  surface->UnlockRect();
  if (!encoded) {
    AbandonOutput();
    return false;
  }
  return FinishOutput(bytes, problem);
}

// The usage and the version go to stdout; one that cannot take them (a full
// disk, a closed descriptor) is an error like any other write.
int PrintText(const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is a write error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::set_new_handler(OutOfMemory);
  SnapshotOptions options;
  std::string problem;
  if (!ParseSnapshotOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
    return Fail(problem);
  }
  if (options.usage) {
    std::fputs(kSnapshotShortUsage, stderr);
    return kBadInput;
  }
  if (options.help) return PrintText(kSnapshotUsage);
  if (options.version) return PrintText("motefield-snapshot " MOTEFIELD_VERSION "\n");
  PictureFormat format = PictureFormat::Ppm;
  if (!ChoosePictureFormat(options.outPath, WrittenAsItIs(options.outPath), format, problem)) {
    return Fail(problem);
  }
  if (!BeginOutput(options.outPath, problem)) return Fail(problem);

  GraphicsContext graphics;
  if (FAILED(CreateMemorySurface(kFieldWidth, kFieldHeight, D3DFMT_A8R8G8B8, 0,
                                 &graphics.backBuffer))) {
    AbandonOutput();
    return Fail("cannot make the 800 x 600 frame surface");
  }
  SurfaceWriter writer;
  writer.graphics = &graphics;
  frameWriter = &writer;
  millisecondClock = SnapshotClockFunction(options.clock);
  if (options.clock == SnapshotClock::Real) clockPassMarks = {BeginClockPass, EndClockPass};

  particleField.SeedParticles();
  RunSteps(options, graphics.backBuffer);
  const bool written = WriteFrame(graphics.backBuffer, options, format, problem);
  // Only the surface exists here: there is no device or Direct3D object.
  graphics.backBuffer->Release();
  graphics.backBuffer = nullptr;
  return written ? 0 : Fail(problem);
}
