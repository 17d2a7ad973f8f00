/*
 * Builds the window and graphics on the shared application object and releases them in the
 * destructor, whose null checks also cover a start-up that failed halfway. Clear and Present use
 * the device unchecked, so they need Ready to be true.
 */
#include "program_device.h"

#include <cstdlib>
#include <initializer_list>

#include "app/application.h"
#include "app/main_window.h"
#include "platform/windows_services.h"
#include "render/render_frame.h"

ProgramDevice::ProgramDevice(const char* videoDriver) {
  // Set before the window is made, since SDL reads the variable when its video starts; the 1
  // replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", videoDriver, 1);
  ready = application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, MainWndProc,
                                       LoadIconA(nullptr, IDI_APPLICATION)) &&
          application.InitGraphics(0, 32);
}

ProgramDevice::~ProgramDevice() {
  // The releases of the end of the run loop and of process exit, leaving
  // null pointers so that the exit's own releases find nothing left.
  frameWriter = nullptr;
  InputDevices& input = application.inputDevices;
  for (IDirectInputDevice8A** device : {&input.keyboard.device, &input.mouse.device}) {
    if (*device == nullptr) continue;
    (*device)->Unacquire();
    (*device)->Release();
    *device = nullptr;
  }
  // Released after the keyboard and mouse devices.
  if (input.directInput != nullptr) input.directInput->Release();
  input.directInput = nullptr;
  application.textFont.ReleaseFont();
  application.textFont.font = nullptr;
  application.graphicsContext.ReleaseGraphics();
  if (application.mainWindow != nullptr) DestroyWindow(application.mainWindow);
  application.mainWindow = nullptr;
  // Handles messages still queued after the window is destroyed, so they do not wait for a later
  // ProgramDevice's Pump.
  Pump();
}

void ProgramDevice::Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

void ProgramDevice::Clear() {
  application.graphicsContext.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                                            0xFF000000, 1.0f, 0);
}

void ProgramDevice::Present() {
  application.graphicsContext.device->Present(nullptr, nullptr, nullptr, nullptr);
}
