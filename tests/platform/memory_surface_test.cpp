// Pixels that move without their values: the presenter moves the back buffer
// into a new place at once and leaves the old values where the X server reads
// them. Whatever first touches the pixels must find the old values, unless
// the whole surface was overwritten first.
#include "common/memory_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// Checks the deferred half of moving a surface's pixels, by watching plain vectors that stand in
// for the places the pixels live in. Moved leaves a surface whose pixels are in `second` while the
// values are still in `first`. A test then touches the surface in one way and looks at both
// vectors, or at a third, to see whether a copy took place. Looking at a vector directly disturbs
// nothing, whereas asking the surface for its pixels is itself a touch.
constexpr UINT Width = 5;
constexpr UINT Height = 3;
constexpr INT Pitch = 24;  // one spare word a row
// 3 rows of 24 bytes make 18 words, the spare word of each row included.
constexpr std::size_t Words = Height * Pitch / 4;
constexpr uint32_t Stale = 0xDEADBEEFu;

// The top byte is 0xFF and that of Stale is 0xDE, so a word that was not copied can never pass for
// a pattern word. Pattern(1) is 0xFF3779B1.
uint32_t Pattern(std::size_t i) { return 0xFF000000u | static_cast<uint32_t>(i * 2654435761u); }

struct Moved {
  IDirect3DSurface9* surface = nullptr;
  std::vector<uint32_t> first = std::vector<uint32_t>(Words, Stale);
  std::vector<uint32_t> second = std::vector<uint32_t>(Words, Stale);

  // The pattern written into `first`, then the pixels moved on to `second`
  // without their values.
  Moved() {
    EXPECT_EQ(CreateMemorySurface(Width, Height, D3DFMT_A8R8G8B8, Pitch, &surface), D3D_OK);
    // This move has to come before the lock, so that the pattern lands in `first`, where a test
    // can look at it without going through the surface.
    MoveSurfacePixels(*surface, first.data());
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    for (std::size_t i = 0; i < Words; ++i) static_cast<uint32_t*>(locked.pBits)[i] = Pattern(i);
    surface->UnlockRect();
    MoveSurfacePixelsLater(*surface, second.data());
  }
  // The destructor's body runs before the members are destroyed, so `first` and `second` still
  // exist when the surface is released.
  ~Moved() { surface->Release(); }

  // Compares all 18 words, so the spare word at the end of each row must have been carried over
  // too.
  static bool HasPattern(const uint32_t* pixels) {
    for (std::size_t i = 0; i < Words; ++i) {
      if (pixels[i] != Pattern(i)) return false;
    }
    return true;
  }
};

TEST(PixelsMovedLater, NothingIsCopiedUntilThePixelsAreTouched) {
  Moved moved;
  EXPECT_EQ(moved.second, std::vector<uint32_t>(Words, Stale));
  EXPECT_TRUE(Moved::HasPattern(moved.first.data())) << "the old place keeps its values";
}

struct Touch {
  const char* name;
  // Touches the pixels and says where they are now.
  std::function<const uint32_t*(IDirect3DSurface9&, std::vector<uint32_t>& elsewhere)> touch;
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter by its name.
void PrintTo(const Touch& touch, std::ostream* out) { *out << touch.name; }

class PixelsMovedLaterTouched : public ::testing::TestWithParam<Touch> {};

TEST_P(PixelsMovedLaterTouched, FindsTheOldValues) {
  Moved moved;
  std::vector<uint32_t> elsewhere(Words, Stale);
  const uint32_t* now = GetParam().touch(*moved.surface, elsewhere);
  // The reported place is checked before the surface is asked for its pixels, as that call could
  // itself bring the values over.
  EXPECT_TRUE(Moved::HasPattern(now));
  EXPECT_TRUE(Moved::HasPattern(moved.surface->Pixels()));
}

// The last argument turns each name into part of a test name, so names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    EachWay, PixelsMovedLaterTouched,
    ::testing::Values(Touch{"Lock",
                            [](IDirect3DSurface9& surface, std::vector<uint32_t>&) {
                              D3DLOCKED_RECT locked{};
                              EXPECT_EQ(surface.LockRect(&locked, nullptr, 0), D3D_OK);
                              surface.UnlockRect();
                              return static_cast<const uint32_t*>(locked.pBits);
                            }},
                      Touch{"Read",
                            [](IDirect3DSurface9& surface, std::vector<uint32_t>&) {
                              const IDirect3DSurface9& reader = surface;
                              return reader.Pixels();
                            }},
                      Touch{"MoveHome",
                            [](IDirect3DSurface9& surface, std::vector<uint32_t>&) {
                              MoveSurfacePixels(surface, nullptr);
                              return const_cast<const IDirect3DSurface9&>(surface).Pixels();
                            }},
                      Touch{"MoveElsewhere",
                            [](IDirect3DSurface9& surface, std::vector<uint32_t>& elsewhere) {
                              MoveSurfacePixels(surface, elsewhere.data());
                              // Returns the vector itself rather than asking the surface, so the
                              // values must have arrived by the time the move returns.
                              return static_cast<const uint32_t*>(elsewhere.data());
                            }},
                      Touch{"MoveLaterAgain",
                            [](IDirect3DSurface9& surface, std::vector<uint32_t>& elsewhere) {
                              // The values are still in the first place, not the second.
                              MoveSurfacePixelsLater(surface, elsewhere.data());
                              return static_cast<const uint32_t*>(surface.Pixels());
                            }}),
    [](const ::testing::TestParamInfo<Touch>& info) { return info.param.name; });

TEST(PixelsMovedLater, BackToWhereTheValuesAreCopiesNothing) {
  Moved moved;
  MoveSurfacePixelsLater(*moved.surface, moved.first.data());
  EXPECT_EQ(moved.surface->Pixels(), moved.first.data());
  // A copy from `second` would have put Stale here, and a copy the other way would show in the
  // next check.
  EXPECT_TRUE(Moved::HasPattern(moved.first.data()));
  EXPECT_EQ(moved.second, std::vector<uint32_t>(Words, Stale));
}

TEST(PixelsMovedLater, OverwrittenFirstTheOldValuesAreNotNeeded) {
  Moved moved;
  OverwriteSurface(*moved.surface);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(moved.surface->LockRect(&locked, nullptr, 0), D3D_OK);
  moved.surface->UnlockRect();
  EXPECT_EQ(locked.pBits, moved.second.data());
  // The test writes no pixels after the overwrite call, so a late copy would show up here as the
  // pattern.
  EXPECT_EQ(moved.second, std::vector<uint32_t>(Words, Stale))
      << "no late copy over what was written";
}

}  // namespace
