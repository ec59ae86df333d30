#pragma once
// BitmapData.pixelDissolve: pixels of an area replaced in an order that visits
// each once (a maximal-length linear feedback shift register over the area's
// pixel numbers), continuing from where the seed it returned left off.
#include <cstdint>
#include <optional>

#include "engine/bitmap/pixel_buffer.h"

namespace bitmap {

// Each pixel's number along the area, visited in a fixed pseudo-random order.
class DissolveOrder {
 public:
  explicit DissolveOrder(std::uint32_t count);
  std::uint32_t count() const { return count_; }
  // The pixel number after `index` (every number below count in one cycle).
  std::uint32_t Next(std::uint32_t index) const;

 private:
  std::uint32_t count_, mask_, taps_;
};

// Writes the area's pixel the seed names, then `numPixels` more along the
// order (all of them once the count covers the area), from `src` (its
// rectangle placed at dx, dy) or, with no source, `fill`. Returns the seed
// that continues the order; the seed itself when nothing moved.
std::int32_t PixelDissolve(PixelBuffer& dst, const PixelBuffer* src, const IntRect& srcRect, int dx, int dy,
                           std::int32_t seed, std::uint32_t numPixels, std::uint32_t fill);

}  // namespace bitmap
