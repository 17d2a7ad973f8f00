#include "common/pixel_conversion.h"

#include <cstring>
#include <vector>

namespace {

bool PlaceOf(uint32_t mask, ChannelPlace* place) {
  if (mask == 0) return false;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const uint32_t ones = mask >> shift;
  if ((ones & (ones + 1)) != 0) return false;
  int width = 0;
  while ((ones >> width) != 0) ++width;
  if (width > 16) return false;
  *place = {shift, width};
  return true;
}

// A channel's 8 bits to its place by shifts alone, the same for every pixel
// (so that the loops vectorise): widened, (v << up) | (v >> fill) repeats
// the top bits below; narrowed, v >> drop. Then up to its place.
struct Shifts {
  uint32_t up, drop, fill, place;
};

Shifts ShiftsOf(const ChannelPlace& channel) {
  if (channel.width >= 8) {
    return {static_cast<uint32_t>(channel.width - 8), 0u, static_cast<uint32_t>(16 - channel.width),
            static_cast<uint32_t>(channel.shift)};
  }
  // v >> 8 is 0 for any 8-bit v: nothing to fill.
  return {0u, static_cast<uint32_t>(8 - channel.width), 8u, static_cast<uint32_t>(channel.shift)};
}

inline uint32_t Placed(uint32_t value, Shifts shifts) {
  return ((((value << shifts.up) >> shifts.drop) | (value >> shifts.fill)) << shifts.place);
}

struct Converter {
  Shifts red, green, blue;
  uint32_t operator()(uint32_t pixel) const {
    return Placed((pixel >> 16) & 0xFF, red) | Placed((pixel >> 8) & 0xFF, green) |
           Placed(pixel & 0xFF, blue);
  }
};

const uint32_t* Row(const PixelRect& rect, int y) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(rect.pixels) +
                                           static_cast<std::size_t>(y) * rect.pitch);
}

uint32_t* Row(PixelRect& rect, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(rect.pixels) +
                                     static_cast<std::size_t>(y) * rect.pitch);
}

}  // namespace

bool LayoutForMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask, PixelLayout* layout) {
  return PlaceOf(redMask, &layout->red) && PlaceOf(greenMask, &layout->green) &&
         PlaceOf(blueMask, &layout->blue);
}

void ConvertPixels(const PixelRect& source, const PixelRect& target, const PixelLayout& layout) {
  ConvertPixelsPart(source, target, layout, target.width, target.height);
}

void ConvertPixelsPart(const PixelRect& source, const PixelRect& target, const PixelLayout& layout,
                       int fullWidth, int fullHeight) {
  // Held here, not read through the arguments, which the stores might alias.
  const Converter converted{ShiftsOf(layout.red), ShiftsOf(layout.green), ShiftsOf(layout.blue)};
  const int width = target.width;
  const int height = target.height;
  if (source.width <= 0 || source.height <= 0 || width <= 0 || fullWidth < width ||
      fullHeight < height) {
    return;
  }
  PixelRect to = target;
  const bool whole = fullWidth == width && fullHeight == height;
  if (whole && source.width == width && source.height == height) {
    for (int y = 0; y < height; ++y) {
      const uint32_t* from = Row(source, y);
      uint32_t* into = Row(to, y);
      for (int x = 0; x < width; ++x) into[x] = converted(from[x]);
    }
    return;
  }
  // A whole multiple each way (a high-density screen): each source row is
  // converted once (as above, where the loop vectorises), then each pixel
  // written `factor` times into the first of its rows, which the others copy.
  // The same pixels as the general way below, several times faster.
  const int factor = width / source.width;
  if (whole && factor > 1 && width == source.width * factor && height == source.height * factor) {
    std::vector<uint32_t> convertedRow(static_cast<std::size_t>(source.width));
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < source.height; ++y) {
      const uint32_t* from = Row(source, y);
      uint32_t* __restrict line = convertedRow.data();
      for (int x = 0; x < source.width; ++x) line[x] = converted(from[x]);
      uint32_t* __restrict into = Row(to, y * factor);
      if (factor == 2) {  // the usual factor, which vectorises written out
        for (int x = 0; x < source.width; ++x) {
          into[2 * x] = line[x];
          into[2 * x + 1] = line[x];
        }
      } else {
        for (int x = 0; x < source.width; ++x) {
          for (int copy = 0; copy < factor; ++copy) into[x * factor + copy] = line[x];
        }
      }
      for (int copy = 1; copy < factor; ++copy) {
        std::memcpy(Row(to, y * factor + copy), into, rowBytes);
      }
    }
    return;
  }
  std::vector<int> columns(width);
  for (int x = 0; x < width; ++x) {
    columns[x] = static_cast<int>(int64_t{x} * source.width / fullWidth);
  }
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = Row(source, static_cast<int>(int64_t{y} * source.height / fullHeight));
    uint32_t* into = Row(to, y);
    for (int x = 0; x < width; ++x) into[x] = converted(from[columns[x]]);
  }
}
