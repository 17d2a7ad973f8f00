// The program releases its graphics objects from a handler registered with
// atexit before the platform first starts its video system, and may leave
// its window to the end of the process. Both must work out at exit: nothing
// released twice or used after the video system went, nothing left behind (LeakSanitizer checks
// the child in the sanitizer build).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/d3dx_font.h"
#include "platform/direct3d9.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"

namespace {

struct ProgramObjects {
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  ID3DXFont* font = nullptr;
};
ProgramObjects objects;

void ReleaseAtExit() {
  if (objects.font) objects.font->Release();
  if (objects.backBuffer) objects.backBuffer->Release();
  if (objects.device) objects.device->Release();
  if (objects.direct3D) objects.direct3D->Release();
  for (const std::string& line : SeamJournal()) std::fprintf(stderr, "%s|", line.c_str());
}

// As far as `steps` gets: 1 the Direct3D object, 2 the device, 3 the back
// buffer and the font. The window stays, as on the program's failure paths.
void StartAndExit(int steps) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::atexit(ReleaseAtExit);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "EXIT_TEST";
  RegisterClassExA(&windowClass);
  HWND window = CreateWindowExA(0, "EXIT_TEST", "EXIT_TEST", 0, 0, 0, 32, 32, nullptr, nullptr,
                                nullptr, nullptr);
  if (window == nullptr) std::_Exit(3);
  ShowWindow(window, SW_SHOW);
  objects.direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (steps >= 2) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.Windowed = TRUE;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    objects.direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &objects.device);
  }
  if (steps >= 3) {
    objects.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &objects.backBuffer);
    D3DXCreateFontA(objects.device, -12, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &objects.font);
  }
  std::exit(0);
}

TEST(ExitOrder, EverythingReleasedAtExitInTheProgramsOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAndExit(3), testing::ExitedWithCode(0),
              "^Release font\\|Release back buffer\\|Release device\\|Release Direct3D\\|$");
}

TEST(ExitOrder, OnlyTheDirect3DObjectWhenTheDeviceFailed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAndExit(1), testing::ExitedWithCode(0), "^Release Direct3D\\|$");
}

}  // namespace
