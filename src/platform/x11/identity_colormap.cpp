/*
 * Creates a colormap with writable cells (AllocAll) and stores an even ramp from black to white in
 * them; the caller frees it.
 */
#include "x11/identity_colormap.h"

#include <bit>
#include <vector>

Colormap MakeIdentityColormap(Display* display, Visual* visual) {
  const Colormap colormap = XCreateColormap(display, DefaultRootWindow(display), visual, AllocAll);
  const int entries = visual->map_entries;
  std::vector<XColor> colors(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // With 256 entries, index 1 gives 257 and 255 gives 65535; a single entry gives 0, which
    // avoids dividing by zero.
    const auto level = static_cast<unsigned short>(entries > 1 ? i * 65535 / (entries - 1) : 0);
    const auto shift = [](unsigned long mask) { return std::countr_zero(mask); };
    XColor& color = colors[static_cast<std::size_t>(i)];
    // The server looks each channel up by its own bits, so the index goes into all three fields.
    color.pixel =
        (static_cast<unsigned long>(i) << shift(visual->red_mask) & visual->red_mask) |
        (static_cast<unsigned long>(i) << shift(visual->green_mask) & visual->green_mask) |
        (static_cast<unsigned long>(i) << shift(visual->blue_mask) & visual->blue_mask);
    color.red = color.green = color.blue = level;
    color.flags = DoRed | DoGreen | DoBlue;
  }
  XStoreColors(display, colormap, colors.data(), entries);
  return colormap;
}
