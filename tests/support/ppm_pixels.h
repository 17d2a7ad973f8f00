// Binary PPM pictures, as the snapshot tool writes them, read back for
// comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pixels of a binary PPM of width x height as 0xRRGGBB words, after
// checking the header; empty when the header or the size is wrong.
inline std::vector<uint32_t> PpmPixels(const std::string& bytes, int width = 800,
                                       int height = 600) {
  const std::string header =
      "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const size_t size = header.size() + static_cast<size_t>(width) * height * 3;
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(bytes.size(), size);
  std::vector<uint32_t> picture;
  if (bytes.size() != size || bytes.substr(0, header.size()) != header) return picture;
  for (size_t at = header.size(); at < bytes.size(); at += 3) {
    picture.push_back(static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 16 |
                      static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
                      static_cast<uint8_t>(bytes[at + 2]));
  }
  return picture;
}
