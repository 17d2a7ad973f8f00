/*
 * Builds the whole binary PPM in memory: a text header, then three bytes per pixel, row 0 first.
 */
#include "snapshot/ppm_encoding.h"

#include <string>

std::vector<uint8_t> EncodePpm(const PictureRows& rows) {
  const std::string header =
      "P6\n" + std::to_string(rows.width) + " " + std::to_string(rows.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  // For 800 x 600 this is 15 + 1,440,000 bytes, so the loop never reallocates.
  bytes.reserve(header.size() + static_cast<size_t>(rows.width) * rows.height * 3);
  for (int32_t row = 0; row < rows.height; ++row) {
    const uint32_t* line = rows.Row(row);
    for (int32_t column = 0; column < rows.width; ++column) {
      const uint32_t color = line[column];
      // Narrowing keeps the low byte: 0xFF123456 gives 0x12, 0x34, 0x56.
      bytes.push_back(static_cast<uint8_t>(color >> 16));
      bytes.push_back(static_cast<uint8_t>(color >> 8));
      bytes.push_back(static_cast<uint8_t>(color));
    }
  }
  return bytes;
}
