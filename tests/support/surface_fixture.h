// A field test with a memory surface standing in for the back buffer, the
// frame writer connected to it, and every pixel (padding included) set to a
// marker so that any store shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/graphics_context.h"
#include "field_fixture.h"
#include "platform/direct3d9.h"
#include "render/render_frame.h"
#include "render/surface_writer.h"

inline constexpr uint32_t kMarker = 0x5A5A5A5Au;

class SurfaceTest : public FieldTest {
 protected:
  void SetUp() override { Connect(0); }
  void TearDown() override {
    frameWriter = nullptr;
    if (graphics.backBuffer != nullptr) graphics.backBuffer->Release();
    graphics.backBuffer = nullptr;
    FieldTest::TearDown();
  }

  // Replaces the surface with one whose rows are `pitch` bytes apart (0: 800 x 4).
  void Connect(INT pitch) {
    FieldTest::SetUp();
    if (graphics.backBuffer != nullptr) graphics.backBuffer->Release();
    graphics.backBuffer = nullptr;
    ASSERT_EQ(CreateMemorySurface(kFieldWidth, kFieldHeight, D3DFMT_A8R8G8B8, pitch,
                                  &graphics.backBuffer),
              D3D_OK);
    writer = SurfaceWriter{};
    writer.graphics = &graphics;
    frameWriter = &writer;
    for (size_t word = 0; word < Words(); ++word) Memory()[word] = kMarker;
  }

  size_t Words() const {
    return static_cast<size_t>(graphics.backBuffer->Pitch()) / 4 * kFieldHeight;
  }
  uint32_t* Memory() { return graphics.backBuffer->Pixels(); }
  uint32_t Pixel(int32_t x, int32_t y) {
    return Memory()[static_cast<size_t>(y) * (graphics.backBuffer->Pitch() / 4) + x];
  }
  size_t ChangedWords() {
    size_t changed = 0;
    for (size_t word = 0; word < Words(); ++word) changed += Memory()[word] != kMarker;
    return changed;
  }

  GraphicsContext graphics;
  SurfaceWriter writer;
};
