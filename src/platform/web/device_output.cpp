// The device's frames go into the page's canvas, through its 2D context.
#include <cstdio>

#include "common/device_presenter.h"
#include "web/canvas_presenter.h"
#include "web/page.h"
#include "web/window_record.h"

bool HoldFrameOutput() {
  if (PageHasCanvas2D()) return true;
  std::fprintf(stderr, "The page's canvas offers no 2D context to show frames in\n");
  return false;
}

void LetGoFrameOutput() {}

void ClientSize(WindowRecord&, int* width, int* height) { PageCanvasSize(width, height); }

void SetFullScreen(WindowRecord&, bool) {}

HRESULT PresentSurface(WindowRecord& window, IDirect3DSurface9& surface) {
  // As a minimised window, a hidden page shows nothing.
  if (window.activity.shown) PresentFrame(surface);
  return D3D_OK;
}

void BackBufferEnds(WindowRecord&, IDirect3DSurface9& backBuffer) { ForgetFrame(backBuffer); }
