#include "common/frame_copy.h"

#include <cstring>
#include <vector>

void CopyRows(const IDirect3DSurface9& source, const FrameTarget& target) {
  const auto* from = reinterpret_cast<const uint8_t*>(source.Pixels());
  const std::size_t rowBytes = std::size_t{source.Width()} * 4;
  for (UINT row = 0; row < source.Height(); ++row) {
    std::memcpy(target.pixels + std::size_t{row} * static_cast<std::size_t>(target.pitch),
                from + std::size_t{row} * static_cast<std::size_t>(source.Pitch()), rowBytes);
  }
}

void ScaleNearest(const IDirect3DSurface9& source, const FrameTarget& target) {
  const auto width = static_cast<uint64_t>(target.width);
  const auto height = static_cast<uint64_t>(target.height);
  std::vector<uint32_t> columns(width);
  for (uint64_t x = 0; x < width; ++x)
    columns[x] = static_cast<uint32_t>(x * source.Width() / width);
  const auto* from = reinterpret_cast<const uint8_t*>(source.Pixels());
  for (uint64_t y = 0; y < height; ++y) {
    const auto* sourceRow = reinterpret_cast<const uint32_t*>(
        from + (y * source.Height() / height) * static_cast<uint64_t>(source.Pitch()));
    auto* targetRow =
        reinterpret_cast<uint32_t*>(target.pixels + y * static_cast<uint64_t>(target.pitch));
    for (uint64_t x = 0; x < width; ++x) targetRow[x] = sourceRow[columns[x]];
  }
}
