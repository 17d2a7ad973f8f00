// What the device needs of the window system: its hold on the video
// system, and its frames and window through the window system.
#include <cstdio>

#include "common/device_presenter.h"
#include "common/video_system.h"
#include "common/window_system.h"

bool HoldFrameOutput() {
  if (HoldVideo(false)) return true;
  std::fprintf(stderr, "Cannot start the video system: %s\n", VideoFailure().c_str());
  return false;
}

void LetGoFrameOutput() { LetGoVideo(false); }

HRESULT PresentSurface(WindowRecord& window, IDirect3DSurface9& surface) {
  return RunningWindowSystem()->Present(window, surface);
}

void BackBufferEnds(WindowRecord& window, IDirect3DSurface9& backBuffer) {
  RunningWindowSystem()->BackBufferEnds(window, backBuffer);
}

void ClientSize(WindowRecord& window, int* width, int* height) {
  RunningWindowSystem()->ClientSize(window, width, height);
}

void SetFullScreen(WindowRecord& window, bool fullScreen) {
  RunningWindowSystem()->SetFullScreen(window, fullScreen);
}
