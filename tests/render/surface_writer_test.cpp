/*
 * Checks how the writer takes and gives back the back buffer's memory, and which word PutPixel
 * stores to. LockSurface publishes the locked memory in writer.pixels, or null when the lock
 * fails, and PutPixel writes through that pointer. The addressing test can therefore aim the
 * pointer at plain memory and needs no lock.
 */
#include <algorithm>
#include <vector>

#include "surface_fixture.h"

namespace {

using SurfaceWriterTest = SurfaceTest;

TEST_F(SurfaceWriterTest, LockTakesTheWholeSurfaceAndUnlockGivesItBack) {
  Connect(800 * 4 + 64);
  ASSERT_TRUE(writer.LockSurface());
  EXPECT_TRUE(graphics.backBuffer->IsLocked());
  EXPECT_EQ(writer.pixels, graphics.backBuffer->Pixels());
  EXPECT_EQ(writer.lockedRect.pBits, graphics.backBuffer->Pixels());
  EXPECT_EQ(writer.lockedRect.Pitch, 800 * 4 + 64);
  writer.UnlockSurface();
  EXPECT_FALSE(graphics.backBuffer->IsLocked());
}

TEST_F(SurfaceWriterTest, FailedLockClearsThePixelPointer) {
  D3DLOCKED_RECT elsewhere;
  ASSERT_EQ(graphics.backBuffer->LockRect(&elsewhere, nullptr, 0), D3D_OK);
  // A non-null pointer is planted first, so the null found afterwards must come from the failed
  // lock.
  writer.pixels = graphics.backBuffer->Pixels();
  EXPECT_FALSE(writer.LockSurface());
  EXPECT_EQ(writer.pixels, nullptr);
  graphics.backBuffer->UnlockRect();
}

struct AddressRow {
  int32_t x;
  int32_t y;
  int32_t pitch;
  size_t word;
};

TEST_F(SurfaceWriterTest, PutPixelAddressesByTheTruncatedQuarterPitch) {
  // The word is x + y * (pitch / 4), with the division done first. For (1, 3) and pitch 10 that is
  // 1 + 3 * 2 = 7, while 3 * 10 / 4 would give 8. Rounding -10 / 4 down to -3 would give word 2
  // instead of 3.
  const AddressRow rows[] = {
      {0, 0, 3200, 0},       {799, 599, 3200, 799 + 599 * 800},
      {1, 1, 3264, 1 + 816}, {1, 3, 10, 1 + 3 * 2},  // 10 / 4 is 2
      {5, 1, -10, 5 - 2},                            // -10 / 4 is -2, toward zero
      {9, 2, -8, 9 - 2 * 2},
  };
  // 480000 words, so the second row's word, 799 + 599 * 800 = 479999, is the last one.
  std::vector<uint32_t> memory(kParticleCount);
  for (const AddressRow& row : rows) {
    std::fill(memory.begin(), memory.end(), kMarker);
    writer.pixels = memory.data();
    writer.PutPixel(row.x, row.y, row.pitch, 0xFF123456);
    for (size_t word = 0; word < memory.size(); ++word) {
      ASSERT_EQ(memory[word], word == row.word ? 0xFF123456 : kMarker)
          << "x " << row.x << " y " << row.y << " pitch " << row.pitch << " word " << word;
    }
  }
}

}  // namespace
