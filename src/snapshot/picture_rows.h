// The pixels a picture is made of: 0xAARRGGBB words in rows pitch bytes
// apart, as a locked surface holds them. The alpha byte is never written out.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureRows {
  const uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;

  const uint32_t* Row(int32_t row) const {
    return pixels + static_cast<ptrdiff_t>(row) * (pitch / 4);
  }
};
