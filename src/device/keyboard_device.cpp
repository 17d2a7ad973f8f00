#include "device/keyboard_device.h"

#include <cstring>

#include "device/show_error.h"
#include "platform/windows_services.h"

void KeyboardDevice::InitKeyboard(IDirectInput8A* directInput, HWND window) {
  if (FAILED(directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr))) {
    ShowError("Error couldnt create the keyboard device.");
    return;
  }
  if (FAILED(device->SetDataFormat(&c_dfDIKeyboard))) {
    ShowError("Couldnt set the data format!\n");
    return;
  }
  if (FAILED(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
    ShowError("Failed to set cooperative level!\n");
  }
}

void KeyboardDevice::PollKeyboard() {
  if (device == nullptr) return;
  device->Poll();
  // Read into a local buffer so that a failed read leaves keys as they were.
  BYTE reading[sizeof keys] = {};
  if (FAILED(device->GetDeviceState(sizeof reading, reading))) {
    // The device is not acquired at first, nor after the window lost the
    // foreground: acquire it and read once more.
    if (FAILED(device->Acquire())) {
      OutputDebugStringA("Failed to aquire keyboard.\n");
      return;
    }
    device->Poll();
    if (FAILED(device->GetDeviceState(sizeof reading, reading))) {
      OutputDebugStringA("Failed to get Device State.\n");
      return;
    }
  }
  std::memcpy(keys, reading, sizeof keys);
}
