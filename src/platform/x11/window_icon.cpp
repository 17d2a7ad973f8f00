#include "x11/window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <array>
#include <cstdint>

namespace {

// Written by the build from packaging/icons/: icon16, icon32, icon48 and
// icon64, each a PNG file's bytes.
#include "window_icon_files.h"

struct IconFile {
  const unsigned char* bytes;
  std::size_t size;
  png_uint_32 side;  // pixels each way
};

const IconFile kIconFiles[] = {{icon16, sizeof icon16, 16},
                               {icon32, sizeof icon32, 32},
                               {icon48, sizeof icon48, 48},
                               {icon64, sizeof icon64, 64}};

constexpr png_uint_32 kLargestSide = 64;
// Each icon's width and height, then its pixels.
constexpr std::size_t kPropertyWords = 2 * 4 + 16 * 16 + 32 * 32 + 48 * 48 + 64 * 64;

// The icon's width, its height and its pixels as 0xAARRGGBB, one to a
// `long` as Xlib takes 32-bit properties, from `*words` on. Fixed places,
// so that a window made short of memory still gets its icon or none.
bool WriteIcon(const IconFile& file, unsigned long** words) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.bytes, file.size)) return false;
  if (image.width != file.side || image.height != file.side || file.side > kLargestSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_ARGB;
  std::array<uint8_t, kLargestSide * kLargestSide * 4> pixels;
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  unsigned long* word = *words;
  *word++ = image.width;
  *word++ = image.height;
  using Word = unsigned long;
  for (std::size_t i = 0; i + 3 < std::size_t{file.side} * file.side * 4; i += 4) {
    *word++ = (Word{pixels[i]} << 24) | (Word{pixels[i + 1]} << 16) | (Word{pixels[i + 2]} << 8) |
              pixels[i + 3];
  }
  *words = word;
  return true;
}

}  // namespace

void SetX11WindowIcon(Display* display, Window window) {
  static unsigned long property[kPropertyWords];
  unsigned long* end = property;
  for (const IconFile& file : kIconFiles) {
    if (!WriteIcon(file, &end)) return;
  }
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(property),
                  static_cast<int>(end - property));
}
