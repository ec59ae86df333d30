// BitmapData pixels: the stored (premultiplied) form and what reads back, the
// reference's noise generator, and the comparisons threshold and
// getColorBoundsRect make on stored words.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/bitmap/noise.h"
#include "engine/bitmap/pixel_buffer.h"
#include "engine/bitmap/pixel_dissolve.h"
#include "engine/bitmap/pixel_ops.h"

namespace {

using bitmap::PixelBuffer;

TEST(BitmapPixels, TranslucentColoursReadBackAsTheReferenceStoresThem) {
  struct Case {
    std::uint32_t written, read;
  } cases[] = {
      {0xAABBCCDD, 0xAABBCCDC},  // halves round down when unmultiplied
      {0x12345678, 0x12395571}, {0x80FFFFFF, 0x80FFFFFF}, {0x00FFFFFF, 0x00000000}, {0xFF123456, 0xFF123456},
  };
  for (const Case& c : cases) {
    PixelBuffer b(1, 1, true, 0);
    b.Set(0, 0, c.written);
    EXPECT_EQ(b.Get(0, 0), c.read) << std::hex << c.written;
  }
  // Opaque buffers keep alpha 255 for what scripts write.
  PixelBuffer opaque(1, 1, false, 0x00FFFFFF);
  EXPECT_EQ(opaque.Get(0, 0), 0xFFFFFFFFu);
  opaque.Set(0, 0, 0x80BBBBBB);
  EXPECT_EQ(opaque.Get(0, 0), 0xFFBBBBBBu);
}

TEST(BitmapPixels, SizeLimitsFollowTheVersion) {
  EXPECT_TRUE(PixelBuffer::SizeAllowed(9, 2880, 2880));
  EXPECT_FALSE(PixelBuffer::SizeAllowed(9, 2881, 1));
  EXPECT_TRUE(PixelBuffer::SizeAllowed(10, 8191, 2048));
  EXPECT_FALSE(PixelBuffer::SizeAllowed(10, 8191, 8191));  // over 16,777,215 pixels
  EXPECT_FALSE(PixelBuffer::SizeAllowed(10, 0, 10));
  EXPECT_FALSE(PixelBuffer::SizeAllowed(10, NAN, 10));
}

TEST(BitmapPixels, NoiseDrawsParkMillerPerChannel) {
  // Seed 1 gives 16807, 282475249, 1622650073: low bytes a7, f1, d9.
  PixelBuffer b(2, 1, false, 0);
  bitmap::Noise(b, 1, 0, 255, bitmap::kRed | bitmap::kGreen | bitmap::kBlue, false);
  EXPECT_EQ(b.Get(0, 0), 0xFFA7F1D9u);
  // Seeds at or below zero start where 1 - seed does; grey draws once a pixel.
  PixelBuffer g(1, 1, false, 0);
  bitmap::Noise(g, -1, 0, 255, bitmap::kRed, true);
  EXPECT_EQ(g.Get(0, 0), 0xFF4E4E4Eu);
  // A range that is empty gives `low`.
  bitmap::Noise(g, 1, 10, 2, bitmap::kRed, false);
  EXPECT_EQ(g.Get(0, 0), 0xFF0A0000u);
}

TEST(BitmapPixels, ThresholdComparesStoredWordsAndCountsPasses) {
  PixelBuffer src(2, 1, true, 0x12345678);  // stored red 0x04
  src.Set(1, 0, 0xFFFFFFFF);
  PixelBuffer dst(2, 1, true, 0);
  const int n =
      bitmap::Threshold(dst, src, src.Bounds(), 0, 0, bitmap::CompareOf("<"), 0x330000, 0xFF00FF00, 0xFF0000, true);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(dst.Get(0, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.Get(1, 0), 0xFFFFFFFFu);  // copied from the source
  EXPECT_EQ(bitmap::CompareOf("bogus"), bitmap::Compare::Less);
}

TEST(BitmapPixels, CopiesClipToBothBuffersAndBlendIntoOpaqueTargets) {
  PixelBuffer src(3, 3, true, 0xFF0000FF);
  PixelBuffer dst(3, 3, true, 0);
  bitmap::CopyPixels(dst, src, {-1, -1, 3, 3}, 2, 2, {}, false);
  // Source (0, 0)..(1, 1) lands at (3, 3): outside; nothing else moves.
  EXPECT_EQ(dst.Get(2, 2), 0u);
  bitmap::CopyPixels(dst, src, {0, 0, 2, 2}, 2, 2, {}, false);
  EXPECT_EQ(dst.Get(2, 2), 0xFF0000FFu);
  EXPECT_EQ(dst.Get(1, 1), 0u);

  PixelBuffer half(1, 1, true, 0x80FF0000);
  PixelBuffer opaque(1, 1, false, 0xFF0000FF);
  bitmap::CopyPixels(opaque, half, half.Bounds(), 0, 0, {}, false);
  EXPECT_EQ(opaque.Get(0, 0), 0xFF80007Fu);
}

TEST(BitmapPixels, ColorBoundsMatchStoredWords) {
  PixelBuffer b(3, 3, true, 0xFFFFFFFF);
  b.Set(1, 1, 0xFF00FF00);
  b.Set(2, 2, 0xFF00FF00);
  EXPECT_EQ(bitmap::ColorBounds(b, 0xFFFFFFFF, 0xFF00FF00, true), (bitmap::IntRect{1, 1, 2, 2}));
  EXPECT_EQ(bitmap::ColorBounds(b, 0xFFFFFFFF, 0xFF0000FF, true), (bitmap::IntRect{}));
  // A match at (0, 0) alone counts as none, as in the reference.
  PixelBuffer corner(3, 3, true, 0xFFFFFFFF);
  corner.Set(0, 0, 0xFF00FF00);
  EXPECT_EQ(bitmap::ColorBounds(corner, 0xFFFFFFFF, 0xFFFFFFFF, false), (bitmap::IntRect{}));
}

}  // namespace

namespace {

TEST(BitmapPixels, DissolveVisitsEveryPixelOnceAndContinuesFromItsSeed) {
  for (std::uint32_t count : {1u, 2u, 4u, 63u, 64u, 100u, 1925u}) {
    const bitmap::DissolveOrder order(count);
    std::vector<bool> seen(count, false);
    std::uint32_t i = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
      ASSERT_LT(i, count);
      EXPECT_FALSE(seen[i]) << count;
      seen[i] = true;
      i = order.Next(i);
    }
    EXPECT_EQ(i, 0u) << count;  // one cycle
  }

  // Rounds of one pixel each add one pixel; the fill goes where the source is this bitmap.
  PixelBuffer b(10, 10, false, 0xFF000000);
  std::int32_t seed = 7;
  for (int round = 0; round < 3; ++round)
    seed = bitmap::PixelDissolve(b, nullptr, b.Bounds(), 0, 0, seed, 1, 0xFFFFFFFF);
  int white = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) white += b.Get(x, y) == 0xFFFFFFFFu;
  EXPECT_EQ(white, 4);
  // A count that covers the area writes all of it; numPixels 0 writes one pixel and keeps the seed.
  PixelBuffer all(3, 2, true, 0);
  EXPECT_EQ(bitmap::PixelDissolve(all, nullptr, all.Bounds(), 0, 0, 5, 0, 0xFF00FF00), 5);
  bitmap::PixelDissolve(all, nullptr, all.Bounds(), 0, 0, 5, 0xFFFFFFFF, 0xFF00FF00);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(all.Get(x, y), 0xFF00FF00u);
}

}  // namespace
