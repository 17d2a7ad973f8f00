// The program's main window and device, made by the program's own start-up
// steps (Application::CreateMainWindow and InitGraphics on the one
// application object) on the video driver named, and taken down again: for
// benchmarks that time the program's frame path. One at a time.
#pragma once

#include "device/graphics_context.h"

class ProgramDevice {
 public:
  explicit ProgramDevice(const char* videoDriver);
  ~ProgramDevice();
  ProgramDevice(const ProgramDevice&) = delete;
  ProgramDevice& operator=(const ProgramDevice&) = delete;

  // False when the window, the device or the back buffer could not be made.
  bool Ready() const { return ready; }
  // What the run loop does between frames: every waiting message handled.
  void Pump();
  // The run loop's clear to opaque black, and its present.
  void Clear();
  void Present();

 private:
  bool ready = false;
};
