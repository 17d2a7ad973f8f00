// What the device needs of the backend that shows its frames. Each backend
// defines these for its own windows.
#pragma once

#include "platform/direct3d9.h"

struct WindowRecord;

// Direct3DCreate9: one more holder of what shows frames (the video system);
// false, holding nothing and with the reason on stderr, when nothing can.
bool HoldFrameOutput();
// The Direct3D object's end: one holder fewer.
void LetGoFrameOutput();
// Device creation: the client area's size in pixels, the back buffer's size
// when the program asks for 0.
void ClientSize(WindowRecord& window, int* width, int* height);
// The device's creation and end: full-screen on the current display mode, or
// back to a window.
void SetFullScreen(WindowRecord& window, bool fullScreen);
// The device's Present, for a live window: the whole surface into the whole
// client area, scaled by nearest pixel when the sizes differ. A hidden or
// minimised window shows nothing and succeeds.
HRESULT PresentSurface(WindowRecord& window, IDirect3DSurface9& surface);
// The device's end, while its window lives: the back buffer (which may be
// held longer than the device) is shown from no more.
void BackBufferEnds(WindowRecord& window, IDirect3DSurface9& backBuffer);
