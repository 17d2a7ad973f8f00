/*
 * Remembers the surface presented last and turns it into canvas pixels only when the page asks.
 * PresentFrame stores the pointer and requests a paint; ShowNewestFrame converts the frame once,
 * then returns null until the next present. The surface is borrowed, so ForgetFrame must run
 * before it goes.
 */
#include "web/canvas_presenter.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "platform/direct3d9.h"
#include "web/page.h"

namespace {

const IDirect3DSurface9* newest = nullptr;
bool shown = true;
uint32_t presented = 0;
std::vector<uint32_t> canvasPixels;

// 0xAARRGGBB words, bytes blue, green, red, alpha in memory, into the
// canvas's red, green, blue, alpha; always opaque, as a screen shows them.
uint32_t CanvasPixel(uint32_t pixel) {
  // Red and blue change places, green stays: 0x00102030 becomes 0xFF302010.
  return 0xFF000000u | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

}  // namespace

void PresentFrame(const IDirect3DSurface9& frame) {
  newest = &frame;
  shown = false;
  ++presented;
  PageRequestPaint();
}

void ForgetFrame(const IDirect3DSurface9& frame) {
  if (newest == &frame) newest = nullptr;
}

EMSCRIPTEN_KEEPALIVE uint8_t* ShowNewestFrame() {
  if (newest == nullptr || shown) return nullptr;
  shown = true;
  const UINT width = newest->Width();
  const UINT height = newest->Height();
  canvasPixels.resize(std::size_t{width} * height);
  const auto* source = reinterpret_cast<const uint8_t*>(newest->Pixels());
  uint32_t* target = canvasPixels.data();
  for (UINT y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(source + std::size_t{y} * newest->Pitch());
    for (UINT x = 0; x < width; ++x) *target++ = CanvasPixel(row[x]);
  }
  // The buffer stays owned here and is overwritten by the next conversion.
  return reinterpret_cast<uint8_t*>(canvasPixels.data());
}

EMSCRIPTEN_KEEPALIVE uint32_t FramesPresented() { return presented; }
