// Keyboard and mouse state as the events report it, read by the input
// devices.
#pragma once

#include <cstdint>

#include "platform/direct_input8.h"

struct InputState {
  uint8_t keys[256];  // by DirectInput key code, 0x80 while held
  int32_t moveX;      // movement and wheel since the last mouse read
  int32_t moveY;
  int32_t wheel;
  uint8_t buttons[4];
};

InputState& SharedInput();

// The focus left `window`'s application: keys and buttons count as released.
void ForgetHeldInput();

// Foreground devices lose their acquisition when the focus leaves their window.
void UnacquireForegroundDevices();

bool SameGuid(const GUID& a, const GUID& b);
