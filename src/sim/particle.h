// One particle of the field: where it is, how it looks, and how far its
// rotation steps have turned it.
#pragma once

#include <cstdint>

struct Particle {
  int32_t x;       // column; 0 is the left edge, unbounded
  int32_t y;       // row; 0 is the top edge, unbounded
  uint32_t color;  // 0xAARRGGBB
  float angle;     // radians, advanced only by the rotation steps of level 0
};
