#include "device/input_devices.h"

#include "device/show_error.h"
#include "platform/windows_services.h"

void InputDevices::InitInput(HWND window) {
  // The object arrives as an untyped pointer; a local one keeps the store
  // well-typed.
  void* created = nullptr;
  const HRESULT result = DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                            IID_IDirectInput8A, &created, nullptr);
  if (FAILED(result)) {
    ShowError("Error DirectInput could not be initialized\n");
    return;
  }
  directInput = static_cast<IDirectInput8A*>(created);
  keyboard.InitKeyboard(directInput, window);
  mouse.InitMouse(window, directInput);
}
