/*
 * Sets up the system mouse and reads it by polling. A refused set-up step leaves device null,
 * which turns every later poll into a no-op, so callers need no check of their own.
 */
#include "device/mouse_device.h"

#include "device/show_error.h"
#include "platform/windows_services.h"

void MouseDevice::InitMouse(HWND window, IDirectInput8A* directInput) {
  if (FAILED(directInput->CreateDevice(GUID_SysMouse, &device, nullptr))) {
    ShowError("Error couldnt create mouse device!\n");
    return;
  }
  if (FAILED(device->SetDataFormat(&c_dfDIMouse))) {
    ShowError("Couldnt set the mouse data format!\n");
    device->Release();
    device = nullptr;
    return;
  }
  if (FAILED(device->SetCooperativeLevel(window,
                                         DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY))) {
    ShowError("Couldnt set the coorperative level!\n");
    device->Release();
    device = nullptr;
  }
  // Also reached after a refused cooperative level, so state starts from zero either way.
  state.lX = 0;
  state.lY = 0;
  state.lZ = 0;
  state.rgbButtons[0] = 0;
  state.rgbButtons[1] = 0;
  state.rgbButtons[2] = 0;
}

void MouseDevice::PollMouse() {
  if (device == nullptr) return;
  device->Poll();
  DIMOUSESTATE reading = {};
  if (FAILED(device->GetDeviceState(sizeof reading, &reading))) {
    // Not acquired at first, nor after the window lost the foreground.
    if (FAILED(device->Acquire())) {
      OutputDebugStringA("Error Aquire of Mouse Failed.\n");
      return;
    }
    device->Poll();
    if (FAILED(device->GetDeviceState(sizeof reading, &reading))) return;
  }
  // A reading without movement is dropped whole, wheel and buttons included.
  if (reading.lX == 0 && reading.lY == 0) return;
  // While the mouse rests, state keeps its last movement: after a reading of lX 3, lY 0, a
  // following 0, 0 leaves the 3 in place.
  state = reading;
  GetCursorPos(&cursor);
}
