// The system mouse, read once per frame.
#pragma once

#include "platform/direct_input8.h"

struct MouseDevice {
  IDirectInputDevice8A* device;  // owning; null when never created or released in set-up
  DIMOUSESTATE state;            // the last reading in which the mouse moved
  POINT cursor;                  // the cursor position when that reading was stored

  // Creates the device and sets its data format and cooperative level. Each
  // failure is shown; a device whose format or level was refused is released.
  void InitMouse(HWND window, IDirectInput8A* directInput);
  // Reads the state, acquiring the device when a read fails, and stores the
  // reading only when the mouse moved.
  void PollMouse();
};
