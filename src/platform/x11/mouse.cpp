/*
 * Turns X pointer events into the shared input state: buttons are set to 0x80 or 0, while wheel
 * and movement are added to running sums. Movement stays in device pixels; only the noted cursor
 * place is scaled.
 */
#include "x11/mouse.h"

#include <cstdint>

#include "common/input_state.h"
#include "common/message_queue.h"
#include "x11/x11_window.h"

namespace {

// The wheel moves this much per notch in the mouse state, as on the original.
constexpr int32_t WheelStep = 120;

// X counts the middle button as 2 and the right as 3; here right is 1 and middle 2. Buttons
// without a slot give -1.
int ButtonIndex(unsigned button) {
  switch (button) {
    case Button1:
      return 0;
    case Button3:
      return 1;
    case Button2:
      return 2;
    case 8:  // the first side button
      return 3;
    default:
      return -1;
  }
}

}  // namespace

int ShrunkToProgramPixels(int offset, int scale) {
  const int quotient = offset / scale;
  // Division truncates towards zero: at scale 2, -1 / 2 is 0, which exceeds -1 and so becomes -1,
  // while -2 gives -1 directly.
  return quotient * scale > offset ? quotient - 1 : quotient;
}

void TakeX11Button(const XButtonEvent& button) {
  const bool pressed = button.type == ButtonPress;
  if (button.button == Button4 || button.button == Button5) {
    // A notch arrives as a press and a release, so only the press counts.
    if (pressed) SharedInput().wheel += (button.button == Button4 ? 1 : -1) * WheelStep;
    return;
  }
  const int index = ButtonIndex(button.button);
  if (index >= 0) SharedInput().buttons[index] = pressed ? 0x80 : 0;
}

void TakeX11Pointer(X11Window& window, int x, int y, int rootX, int rootY, bool moved) {
  if (moved && window.pointerKnown) {
    InputState& input = SharedInput();
    input.moveX += x - window.pointerX;
    input.moveY += y - window.pointerY;
  }
  window.pointerKnown = true;
  window.pointerX = x;
  window.pointerY = y;
  // The client area's corner on the screen stays in device pixels; the offset from it is shrunk.
  const int left = rootX - x;
  const int top = rootY - y;
  NoteCursor({left + ShrunkToProgramPixels(x, window.scale),
              top + ShrunkToProgramPixels(y, window.scale)});
}
