// The X window system's own part of a window: the X window, its client
// area as the server last configured it, and the ways its frames go.
#pragma once

#include <X11/Xlib.h>

class IDirect3DSurface9;
struct WindowRecord;
struct X11Frame;
struct X11SharedFrames;

struct X11Window {
  WindowRecord* record = nullptr;
  Display* display = nullptr;
  Window window = 0;
  // The client area in device pixels, and its corner on the root window.
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  // Device pixels to a program pixel each way (a high-density desktop).
  int scale = 1;
  bool shown = false;  // ShowWindow made it shown, and nothing hid it since
  bool mapped = false;
  bool minimized = false;
  // The last pointer position in the window, for the mouse's movement.
  bool pointerKnown = false;
  int pointerX = 0;
  int pointerY = 0;
  // The shared images (null where the server cannot take them) and the
  // converted image, which takes every frame the images do not.
  X11SharedFrames* shared = nullptr;
  X11Frame* converted = nullptr;
  // The back buffer whose pixels live in the shared images, if any.
  IDirect3DSurface9* frameInImages = nullptr;
};
