#include "snapshot/png_encoding.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace {

struct Encoding {
  std::vector<uint8_t>* bytes;
  std::string* problem;
};

// libpng's errors end in a jump back to EncodePng's setjmp.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  *static_cast<Encoding*>(png_get_error_ptr(png))->problem = std::string("PNG: ") + message;
  png_longjmp(png, 1);
}

// Warnings change nothing in the file; the tool's stderr stays for its own lines.
void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, size_t length) {
  std::vector<uint8_t>& bytes = *static_cast<Encoding*>(png_get_io_ptr(png))->bytes;
  bytes.insert(bytes.end(), data, data + length);
}

void OnFlush(png_structp) {}

}  // namespace

bool EncodePng(const PictureRows& rows, std::vector<uint8_t>& bytes, std::string& problem) {
  Encoding encoding{&bytes, &problem};
  // Everything with a destructor exists before the setjmp, so the jump skips none.
  std::vector<png_byte> line(static_cast<size_t>(rows.width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnError, OnWarning);
  if (png == nullptr) {
    problem = "PNG: cannot start the encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (info == nullptr) problem = "PNG: cannot start the encoder";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &encoding, OnWrite, OnFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width),
               static_cast<png_uint_32>(rows.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, Z_BEST_COMPRESSION);
  png_set_compression_mem_level(png, 8);
  png_set_compression_window_bits(png, 15);
  // These frames are runs of one byte (black, and what the filters make of
  // repeated pixels) and noise: zlib's run-length matching finds the runs at
  // a small share of the cost of its full search, and the files come out no
  // larger.
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  for (int32_t row = 0; row < rows.height; ++row) {
    const uint32_t* pixels = rows.Row(row);
    for (int32_t column = 0; column < rows.width; ++column) {
      line[column * 3 + 0] = static_cast<png_byte>(pixels[column] >> 16);
      line[column * 3 + 1] = static_cast<png_byte>(pixels[column] >> 8);
      line[column * 3 + 2] = static_cast<png_byte>(pixels[column]);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
