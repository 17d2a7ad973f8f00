/*
 * Alternates between messages and frames on one thread: a frame is made only when the queue is
 * empty and the application is active. Input is polled before the frame routine, and the picture
 * is presented after it.
 */
#include "app/application.h"
#include "platform/windows_services.h"

namespace {

// The devices go before the object that made them.
void ReleaseInput(InputDevices& input) {
  if (input.keyboard.device != nullptr) {
    input.keyboard.device->Unacquire();
    input.keyboard.device->Release();
  }
  if (input.mouse.device != nullptr) {
    input.mouse.device->Unacquire();
    input.mouse.device->Release();
  }
  if (input.directInput != nullptr) input.directInput->Release();
}

}  // namespace

int Application::RunLoop(FrameRoutine frame) {
  MSG message = {};
  running = 1;
  SetFocus(mainWindow);
  while (running == 1) {
    // One message per pass: every waiting message is handled before the
    // next frame.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Leaving before dispatch keeps the quit message in message, so its wParam is still there to
      // return as the exit code.
      if (message.message == WM_QUIT) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else if (active != 0) {
      inputDevices.keyboard.PollKeyboard();
      inputDevices.mouse.PollMouse();
      graphicsContext.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000,
                                    1.0f, 0);
      frame(frameContext);
      graphicsContext.device->Present(nullptr, nullptr, nullptr, nullptr);
    } else {
      // While inactive, sleeps until a message arrives instead of spinning; WM_ACTIVATEAPP is what
      // sets active again.
      WaitMessage();
    }
  }
  ReleaseInput(inputDevices);
  return static_cast<int>(message.wParam);
}
