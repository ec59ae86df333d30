/*
 * Replaces the pixels of a clipped area one at a time in a pseudo-random order. DissolveOrder runs
 * a Galois shift register just wide enough to number every pixel of the area. PixelDissolve turns
 * each visited number into a column and row of the clipped source rectangle. Words are copied as
 * stored, from the source buffer or from the premultiplied fill.
 */
#include "engine/bitmap/pixel_dissolve.h"

#include "engine/bitmap/pixel_ops.h"

namespace bitmap {

namespace {

// Right-shifting Galois feedback masks of maximal period, by register width.
constexpr std::uint32_t kTaps[] = {0,       0,       0x3,     0x6,      0xC,      0x14,     0x30,     0x60,     0xB8,
                                   0x110,   0x240,   0x500,   0x829,    0x100D,   0x2015,   0x6000,   0xD008,   0x12000,
                                   0x20400, 0x40023, 0x90000, 0x140000, 0x300000, 0x420000, 0xE10000, 0x1200000};

}  // namespace

DissolveOrder::DissolveOrder(std::uint32_t count) : count_(count) {
  int bits = 2;
  while (bits < 25 && ((1u << bits) - 1) < count) ++bits;
  mask_ = (1u << bits) - 1;
  taps_ = kTaps[bits];
}

std::uint32_t DissolveOrder::Next(std::uint32_t index) const {
  // Register states are 1..mask; state s stands for pixel s - 1.
  std::uint32_t s = index % mask_ + 1;
  do {
    s = (s >> 1) ^ ((s & 1) ? taps_ : 0);
  } while (s - 1 >= count_);
  return s - 1;
}

std::int32_t PixelDissolve(PixelBuffer& dst, const PixelBuffer* src, const IntRect& srcRect, int dx, int dy,
                           std::int32_t seed, std::uint32_t numPixels, std::uint32_t fill) {
  // With no source, the rectangle is clipped against the destination on both sides.
  const CopyArea area = src ? ClipCopy(srcRect, src->width(), src->height(), dx, dy, dst.width(), dst.height())
                            : ClipCopy(srcRect, dst.width(), dst.height(), dx, dy, dst.width(), dst.height());
  const auto width = static_cast<std::uint32_t>(area.src.width);
  const std::uint32_t count = area.src.Empty() ? 0 : width * static_cast<std::uint32_t>(area.src.height);
  if (count == 0) return seed;
  if (!dst.transparent()) fill |= 0xFF000000u;
  const std::uint32_t fillWord = Premultiply(fill);
  auto put = [&](std::uint32_t index) {
    const int x = static_cast<int>(index % width), y = static_cast<int>(index / width);
    const std::uint32_t word = src ? src->Raw(area.src.x + x, area.src.y + y) : fillWord;
    dst.SetRaw(area.dx + x, area.dy + y, word);
  };
  const DissolveOrder order(count);
  // A negative seed wraps to a large unsigned value before the modulus.
  std::uint32_t index = static_cast<std::uint32_t>(seed) % count;
  put(index);
  if (numPixels == 0) return seed;
  // At most count - 1 further steps are taken, since by then every pixel has been visited.
  const std::uint32_t steps = numPixels >= count ? count - 1 : numPixels;
  for (std::uint32_t i = 0; i < steps; ++i) {
    index = order.Next(index);
    put(index);
  }
  // The order has period `count`: the returned seed is where numPixels steps end.
  const std::uint32_t wanted = numPixels % count;
  // For example, count 10 and numPixels 25 give 9 steps and wanted 5. Six more advances make
  // fifteen, which the period of 10 equates with 25.
  for (std::uint32_t i = steps; i != wanted; i = (i + 1) % count) index = order.Next(index);
  return static_cast<std::int32_t>(index);
}

}  // namespace bitmap
