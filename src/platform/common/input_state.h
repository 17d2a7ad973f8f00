// Keyboard and mouse state as the events report it, read by the input
// devices.
#pragma once

#include <cstdint>

struct InputState {
  uint8_t keys[256];  // by DirectInput key code, 0x80 while held
  int32_t moveX;      // movement and wheel since the last mouse read
  int32_t moveY;
  int32_t wheel;
  uint8_t buttons[4];
};

// Event intake, the test seam and the input devices: the one state all of
// them read and write (single-threaded, like every platform call).
InputState& SharedInput();

// Activation, when the focus leaves a window: keys and buttons count as
// released.
void ForgetHeldInput();
