/*
 * Builds the Direct3D object, the device and the back buffer in that order, since each is obtained
 * from the one before, and a failure in any of them ends set-up with false. Font and input
 * failures do not change the result. The main window must exist first, because its handle and
 * stored size go into the device parameters.
 */
#include "app/application.h"
#include "device/show_error.h"
#include "render/render_frame.h"

namespace {

// A depth outside these three, such as 8, shows a message and yields D3DFMT_UNKNOWN; the caller
// still goes on to create the device.
D3DFORMAT BackBufferFormat(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16:
      return D3DFMT_R5G6B5;
    case 24:
      return D3DFMT_X8R8G8B8;
    case 32:
      return D3DFMT_A8R8G8B8;
    default:
      ShowError("Invalid Format for BackBuffer you choose %d", bitsPerPixel);
      return D3DFMT_UNKNOWN;
  }
}

}  // namespace

bool Application::InitGraphics(BYTE fullScreen, int bitsPerPixel) {
  graphicsContext.direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (graphicsContext.direct3D == nullptr) {
    ShowError("Error couldnt create Direct3D Device.");
    return false;
  }

  D3DPRESENT_PARAMETERS parameters = {};
  parameters.BackBufferWidth = static_cast<UINT>(width);
  parameters.BackBufferHeight = static_cast<UINT>(height);
  parameters.BackBufferFormat = BackBufferFormat(bitsPerPixel);
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
  parameters.MultiSampleQuality = 0;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  parameters.hDeviceWindow = mainWindow;
  // Only the exact value 1 asks for full screen; every other value gives a window.
  parameters.Windowed = fullScreen == 1 ? FALSE : TRUE;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  // Without this flag Direct3D refuses to lock the back buffer for direct pixel access.
  parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  parameters.FullScreen_RefreshRateInHz = 0;
  // Present does not wait for the vertical retrace, so the display's refresh rate does not cap the
  // frame rate.
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

  if (FAILED(graphicsContext.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mainWindow,
                                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                                    &parameters, &graphicsContext.device))) {
    ShowError("Error couldnt create Device.\n");
    return false;
  }

  screenRect = RECT{0, 0, width, height};

  // Only whether a surface arrived counts, not the result.
  graphicsContext.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &graphicsContext.backBuffer);
  if (graphicsContext.backBuffer == nullptr) {
    ShowError("Error couldnt retrive the back buffer!\n");
    return false;
  }

  textFont.CreateTextFont(&graphicsContext);

  surfaceWriter.graphics = &graphicsContext;
  surfaceWriter.pixels = nullptr;
  frameWriter = &surfaceWriter;

  inputDevices.InitInput(mainWindow);
  return true;
}
