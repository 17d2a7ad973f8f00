// The input object with the system keyboard and mouse it creates.
#pragma once

#include "device/keyboard_device.h"
#include "device/mouse_device.h"
#include "platform/direct_input8.h"

struct InputDevices {
  IDirectInput8A* directInput;  // owning; null when its creation failed
  KeyboardDevice keyboard;
  MouseDevice mouse;

  // Creates the input object, then the keyboard and the mouse for window.
  // Failures are shown and set-up goes on; only the pointers tell the outcome.
  void InitInput(HWND window);
};
