#include "x11/window_icon.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace {

// Written by the build from packaging/icons/: icon16, icon32, icon48 and
// icon64, each a PNG file's bytes.
#include "window_icon_files.h"

struct IconFile {
  const unsigned char* bytes;
  std::size_t size;
};

const IconFile kIconFiles[] = {{icon16, sizeof icon16},
                               {icon32, sizeof icon32},
                               {icon48, sizeof icon48},
                               {icon64, sizeof icon64}};

// One icon after another, each its width, its height and its pixels as
// 0xAARRGGBB, one to a `long` as Xlib takes 32-bit properties.
bool AppendIcon(const IconFile& file, std::vector<unsigned long>* property) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.bytes, file.size)) return false;
  image.format = PNG_FORMAT_ARGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  property->push_back(image.width);
  property->push_back(image.height);
  using Word = unsigned long;
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    property->push_back((Word{pixels[i]} << 24) | (Word{pixels[i + 1]} << 16) |
                        (Word{pixels[i + 2]} << 8) | pixels[i + 3]);
  }
  return true;
}

}  // namespace

void SetX11WindowIcon(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  std::vector<unsigned long> property;
  for (const IconFile& file : kIconFiles) {
    if (!AppendIcon(file, &property)) return;
  }
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
}
