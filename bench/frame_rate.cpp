// Frames per second of the program's own window, device and run loop, for
// each key's motion in turn: every measurement starts from the seeded field
// (Enter, then the key) and lasts three seconds. Needs a display; run it
// through tools/frame-rate.
#include <chrono>
#include <cstdio>

#include "app/application.h"
#include "app/key_binding.h"
#include "app/main_window.h"
#include "platform/windows_services.h"
#include "render/render_frame.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kKeys[] = {'9', '1', '2', '3', '4', '5'};
constexpr auto kMeasureTime = std::chrono::seconds(3);

size_t phase = 0;
long frames = 0;
Clock::time_point phaseStart;

void StartPhase() {
  ApplyKeyBinding(VK_RETURN);
  ApplyKeyBinding(static_cast<WPARAM>(kKeys[phase]));
  frames = 0;
  phaseStart = Clock::now();
}

void CountingFrame(void* context) {
  RenderFrame(context);
  ++frames;
  const std::chrono::duration<double> elapsed = Clock::now() - phaseStart;
  if (elapsed < kMeasureTime) return;
  std::printf("key %c: %.0f frames per second (%ld frames in %.2f s)\n", kKeys[phase],
              static_cast<double>(frames) / elapsed.count(), frames, elapsed.count());
  std::fflush(stdout);
  if (++phase == sizeof kKeys) {
    PostQuitMessage(0);
    return;
  }
  StartPhase();
}

}  // namespace

int main() {
  millisecondClock = timeGetTime;
  clockPassMarks = {BeginClockPass, EndClockPass};
  if (!application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, MainWndProc,
                                    LoadIconA(nullptr, IDI_APPLICATION)) ||
      !application.InitGraphics(0, 32)) {
    return 1;
  }
  particleField.SeedParticles();
  StartPhase();
  return application.RunLoop(CountingFrame);
}
