// The one application object: the main window and its state, the graphics
// objects, the font, the surface writer and the input devices.
#pragma once

#include "device/graphics_context.h"
#include "device/input_devices.h"
#include "device/text_font.h"
#include "platform/windows_types.h"
#include "render/surface_writer.h"

// Called by the run loop once per frame with the application's frame context.
using FrameRoutine = void (*)(void* context);

struct Application {
  void* frameContext;  // handed to every frame; nothing sets it
  BYTE running;        // 1 from the start of the run loop on
  HWND mainWindow;
  WPARAM active;  // the wParam of the last WM_ACTIVATEAPP: non-zero while active
  int width;      // of the main window as created
  int height;
  GraphicsContext graphicsContext;
  RECT screenRect;  // the whole back buffer
  TextFont textFont;
  SurfaceWriter surfaceWriter;
  InputDevices inputDevices;

  // Sets the window and the objects that are released at exit to null and
  // zero; everything else is already zero in static storage.
  Application();
  // Process exit: the font, then the back buffer, the device and the
  // Direct3D object.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Registers the class and creates and shows the main window. On failure
  // the error is shown and the result is false.
  bool CreateMainWindow(const char* className, BYTE fullScreen, int x, int y, int width, int height,
                        WNDPROC windowProcedure, HICON icon);
  // The device with its back buffer, then the font, the surface writer and
  // the input. False, after showing the error, when the Direct3D object, the
  // device or the back buffer cannot be made.
  bool InitGraphics(BYTE fullScreen, int bitsPerPixel);
  // Pumps messages and makes frames while active until WM_QUIT, then
  // releases the input. Returns the quit code.
  int RunLoop(FrameRoutine frame);
};

// The one instance, in static storage for the whole process.
extern Application application;
