// The video system: the window system of the display the user chose
// (common/window_system.h), started when the first window or Direct3D
// object needs it, shut down when the last one is gone. At process exit the program
// releases its objects from an exit handler; windows it leaves are taken away
// once nothing else holds the video system.
#pragma once

#include <string>

// Window creation and Direct3DCreate9: one more holder. False, holding
// nothing, when the video system cannot start; the reason is then in
// VideoFailure().
bool HoldVideo(bool forWindow);
// Window destruction and the Direct3D object's end: one holder fewer; the last
// one stops the video system.
void LetGoVideo(bool forWindow);
// Window creation, before it holds the video system: `discard` takes every
// window left at process exit away (without messages) once nothing but
// windows holds the video system.
void DiscardWindowsAtExitWith(void (*discard)());
// The message pump, device reads and the cursor: true while the video
// system is up (the window system is asked only then).
bool VideoRunning();
// Message boxes: true while the video system runs on Wayland.
bool VideoOnWayland();
// Direct3DCreate9 and window creation, after HoldVideo failed: why.
std::string VideoFailure();
// Message boxes: true when SDL_VIDEODRIVER names windows without a screen
// (offscreen, dummy), or the display was refused for having no keyboard:
// nothing the user could see or answer can be shown.
bool HeadlessVideo();
