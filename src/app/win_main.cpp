#include "app/win_main.h"

#include "app/application.h"
#include "app/main_window.h"
#include "platform/windows_services.h"
#include "render/render_frame.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"

namespace {

// A program that could not start must not report success.
constexpr int kStartFailed = 1;

// The multimedia timer's count (the layer's clock on Linux), in the
// simulation's clock type.
uint32_t PlatformMilliseconds() { return timeGetTime(); }

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, char* /*commandLine*/,
                   int /*showCommand*/) {
  // Installed here, where both the system's runtime and main arrive.
  millisecondClock = PlatformMilliseconds;
  clockPassMarks = {BeginClockPass, EndClockPass};
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  if (!application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, MainWndProc, icon)) {
    return kStartFailed;
  }
  if (!application.InitGraphics(0, 32)) return kStartFailed;
  particleField.SeedParticles();
  SendMessageA(application.mainWindow, WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>("Motefield press 1-5 keys to change level"));
  return application.RunLoop(RenderFrame);
}
