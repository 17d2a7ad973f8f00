// The system keyboard, read once per frame.
#pragma once

#include "platform/direct_input8.h"

struct KeyboardDevice {
  IDirectInputDevice8A* device;  // owning; null when it was never created
  BYTE keys[256];                // state of the last successful read, by key code

  // Creates the device and sets its data format and cooperative level. Each
  // failure is shown; a device whose format or level was refused is kept.
  void InitKeyboard(IDirectInput8A* directInput, HWND window);
  // Reads the state into keys, acquiring the device when a read fails.
  void PollKeyboard();
};
