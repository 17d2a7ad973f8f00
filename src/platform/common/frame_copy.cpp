/*
 * Copies a surface's 32-bit pixels into a target, row by row at the same size or by nearest pixel
 * at another. ScaleNearest sends exact multiples of two or more to ScaleByWholeFactor, which
 * leaves doubling to DoubleRow; other sizes go through a table of source columns. Pitches count
 * bytes, so rows are found with byte pointers before pixels are addressed.
 */
#include "common/frame_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <vector>

// The target's width and height are not consulted: it must have room for every source row.
void CopyRows(const IDirect3DSurface9& source, const FrameTarget& target) {
  const auto* from = reinterpret_cast<const uint8_t*>(source.Pixels());
  const std::size_t rowBytes = std::size_t{source.Width()} * 4;
  for (UINT row = 0; row < source.Height(); ++row) {
    std::memcpy(target.pixels + std::size_t{row} * static_cast<std::size_t>(target.pitch),
                from + std::size_t{row} * static_cast<std::size_t>(source.Pitch()), rowBytes);
  }
}

namespace {

// Each pixel twice, into two rows. Ordinary stores: the doubled frame
// (7.68 MB) fits in the shared last-level cache, where the window system
// reads it next, and stores past the caches measured half as fast.
void DoubleRow(const uint32_t* from, UINT width, uint8_t* first, uint8_t* second) {
  UINT x = 0;
#if defined(__SSE2__)
  // Pixels A B C D become A A B B in low and C C D D in high, so each step writes 32 bytes to each
  // row. The unaligned loads and stores ask nothing of the pitch.
  for (; x + 4 <= width; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    const __m128i low = _mm_unpacklo_epi32(four, four);
    const __m128i high = _mm_unpackhi_epi32(four, four);
    auto* a = reinterpret_cast<__m128i*>(first + std::size_t{x} * 8);
    auto* b = reinterpret_cast<__m128i*>(second + std::size_t{x} * 8);
    _mm_storeu_si128(a, low);
    _mm_storeu_si128(a + 1, high);
    _mm_storeu_si128(b, low);
    _mm_storeu_si128(b + 1, high);
  }
#endif
  // Takes the last 0 to 3 pixels, or the whole row without SSE2.
  for (; x < width; ++x) {
    // The product repeats the pixel in both halves: 0x11223344 becomes 0x1122334411223344, which
    // is right in either byte order.
    const uint64_t pair = uint64_t{from[x]} * 0x100000001u;
    std::memcpy(first + std::size_t{x} * 8, &pair, 8);
    std::memcpy(second + std::size_t{x} * 8, &pair, 8);
  }
}

// A whole multiple of the source each way (a high-density screen): each
// source pixel fills a factor x factor block. The same pixels as the general
// way, several times faster.
void ScaleByWholeFactor(const IDirect3DSurface9& source, const FrameTarget& target, UINT factor) {
  const auto* from = reinterpret_cast<const uint8_t*>(source.Pixels());
  const std::size_t rowBytes = std::size_t{source.Width()} * factor * 4;
  const auto pitch = static_cast<std::size_t>(target.pitch);
  for (UINT row = 0; row < source.Height(); ++row) {
    const auto* sourceRow =
        reinterpret_cast<const uint32_t*>(from + std::size_t{row} * source.Pitch());
    uint8_t* first = target.pixels + std::size_t{row} * factor * pitch;
    if (factor == 2) {
      DoubleRow(sourceRow, source.Width(), first, first + pitch);
      continue;
    }
    auto* targetRow = reinterpret_cast<uint32_t*>(first);
    for (UINT x = 0; x < source.Width(); ++x) {
      for (UINT copy = 0; copy < factor; ++copy) *targetRow++ = sourceRow[x];
    }
    // The block's other rows are copies of the finished first one; copying rowBytes rather than
    // the pitch leaves the bytes past each row alone.
    for (UINT copy = 1; copy < factor; ++copy) std::memcpy(first + copy * pitch, first, rowBytes);
  }
}

}  // namespace

void ScaleNearest(const IDirect3DSurface9& source, const FrameTarget& target) {
  // A 640x480 source into 1920x1440 gives factor 3 and passes both checks; into 1920x1200 the
  // height check fails and the general way runs. Factor 0 stands for an empty source or a narrower
  // target.
  const UINT factor = source.Width() > 0 ? static_cast<UINT>(target.width) / source.Width() : 0;
  if (factor > 1 && static_cast<UINT>(target.width) == source.Width() * factor &&
      static_cast<UINT>(target.height) == source.Height() * factor) {
    ScaleByWholeFactor(source, target, factor);
    return;
  }
  const auto width = static_cast<uint64_t>(target.width);
  const auto height = static_cast<uint64_t>(target.height);
  // The column divisions are done once here instead of for every row. Three source columns into
  // four give 0, 0, 1, 2; since x stays below width, the result stays below the source's width.
  std::vector<uint32_t> columns(width);
  for (uint64_t x = 0; x < width; ++x)
    columns[x] = static_cast<uint32_t>(x * source.Width() / width);
  const auto* from = reinterpret_cast<const uint8_t*>(source.Pixels());
  for (uint64_t y = 0; y < height; ++y) {
    const auto* __restrict sourceRow = reinterpret_cast<const uint32_t*>(
        from + (y * source.Height() / height) * static_cast<uint64_t>(source.Pitch()));
    auto* targetRow =
        reinterpret_cast<uint32_t*>(target.pixels + y * static_cast<uint64_t>(target.pitch));
    for (uint64_t x = 0; x < width; ++x) targetRow[x] = sourceRow[columns[x]];
  }
}
