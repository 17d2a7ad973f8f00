/*
 * Releases in reverse order of creation and nulls each pointer, so a repeated call does nothing.
 */
#include "device/graphics_context.h"

void GraphicsContext::ReleaseGraphics() {
  if (backBuffer != nullptr) {
    backBuffer->Release();
    backBuffer = nullptr;
  }
  if (device != nullptr) {
    device->Release();
    device = nullptr;
  }
  if (direct3D != nullptr) {
    direct3D->Release();
    direct3D = nullptr;
  }
}
