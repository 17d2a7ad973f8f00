// Whether a window of a true-colour screen of any depth shows a frame, read
// back from the X server as the screen's own pixels: each channel must hold
// the top bits of the frame's channel that the screen's masks have room for
// (all 8 on a 24-bit screen, 5 or 6 on a 15- or 16-bit one).
//   window_shows_frame WINDOW_ID FRAME.rgb   (8-bit RGB, the window's size)
// Exit 0 when every pixel matches, 1 with the count of those that differ.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The frame's 8-bit channel cut to the mask's width and put in its place.
unsigned long Placed(unsigned value, unsigned long mask) {
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  int width = 0;
  while (((mask >> (shift + width)) & 1u) != 0) ++width;
  return width >= 8 ? static_cast<unsigned long>(value) << (shift + width - 8)
                    : static_cast<unsigned long>(value >> (8 - width)) << shift;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_shows_frame WINDOW_ID FRAME.rgb\n");
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  const std::string frame((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_shows_frame: cannot open the display\n");
    return 2;
  }
  const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      frame.size() != static_cast<std::size_t>(attributes.width) * attributes.height * 3) {
    std::fprintf(stderr, "window_shows_frame: no window of the frame's size\n");
    return 2;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "window_shows_frame: the window cannot be read\n");
    return 2;
  }
  const Visual& visual = *attributes.visual;
  const unsigned long colour = visual.red_mask | visual.green_mask | visual.blue_mask;
  long different = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const auto* rgb = reinterpret_cast<const unsigned char*>(
          frame.data() + (static_cast<std::size_t>(y) * attributes.width + x) * 3);
      const unsigned long expected = Placed(rgb[0], visual.red_mask) |
                                     Placed(rgb[1], visual.green_mask) |
                                     Placed(rgb[2], visual.blue_mask);
      if ((XGetPixel(image, x, y) & colour) != expected) ++different;
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (different == 0) return 0;
  std::printf("%ld pixels differ\n", different);
  return 1;
}
