// PNG through libpng: 8-bit RGB, no interlacing, and every choice that
// shapes the bytes fixed here (compression, filters, no time or text
// chunks), so the same frame always gives the same file with the same
// libpng and zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/picture_rows.h"

// On failure returns false with libpng's reason in problem.
bool EncodePng(const PictureRows& rows, std::vector<uint8_t>& bytes, std::string& problem);
