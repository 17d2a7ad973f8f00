// Binary PPM (P6, 8 bits per channel), the format that needs no library.
#pragma once

#include <cstdint>
#include <vector>

#include "snapshot/picture_rows.h"

std::vector<uint8_t> EncodePpm(const PictureRows& rows);
