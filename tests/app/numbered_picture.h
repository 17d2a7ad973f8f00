// The pictures shown-again presents, for the test that checks what the
// compositor shows afterwards: diagonal bands whose colours differ from
// picture to picture, none black.
#pragma once

#include <cstdint>

inline uint32_t NumberedPicturePixel(int index, int x, int y) {
  const auto band = static_cast<uint32_t>((x + y) / 40 + index * 3);
  return 0xFF000000u | (band * 0x1F3D5Bu & 0xFFFFFFu) | 0x404040u;
}
