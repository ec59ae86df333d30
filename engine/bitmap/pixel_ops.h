#pragma once
// BitmapData operations between pixel buffers. Rectangles are clipped to both
// buffers; a destination point moves the source rectangle onto the target.
#include <cstdint>
#include <string_view>

#include "engine/bitmap/pixel_buffer.h"
#include "swf/records/geometry.h"

namespace bitmap {

// Channel bits as scripts give them: 1 red, 2 green, 4 blue, 8 alpha.
enum Channel : int { kRed = 1, kGreen = 2, kBlue = 4, kAlpha = 8 };

// The part of `srcRect` (in `src`) that lands inside `dst` at (dx, dy):
// source rectangle and its destination corner.
struct CopyArea {
  IntRect src;
  int dx = 0, dy = 0;
};
CopyArea ClipCopy(const IntRect& srcRect, int srcW, int srcH, int dx, int dy, int dstW, int dstH);

struct AlphaSource {
  const PixelBuffer* bitmap = nullptr;
  int x = 0, y = 0;  // the alpha bitmap's pixel under the source rectangle's corner
};

// copyPixels: plain copy, or blended over the target (mergeAlpha), or with the
// alpha of `alpha` multiplied in.
void CopyPixels(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy,
                const AlphaSource& alpha, bool mergeAlpha);
// copyChannel: one channel of `src` into one channel of `dst`. A source
// channel that is not a single bit reads as 0; such a target takes nothing.
void CopyChannel(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy, int srcChannel,
                 int dstChannel);
void ApplyColorTransform(PixelBuffer& dst, const IntRect& rect, const swf::ColorTransform& cx);

enum class Compare { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
Compare CompareOf(std::string_view op);
// threshold: pixels of `src` whose masked stored (premultiplied) word passes `op` against the
// masked threshold become `color`; the others are copied when `copySource`.
// The count of pixels that passed.
int Threshold(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy, Compare op,
              std::uint32_t threshold, std::uint32_t color, std::uint32_t mask, bool copySource);
// getColorBoundsRect: the bounds of the pixels whose masked value is (or, with
// findColor false, is not) the masked colour.
IntRect ColorBounds(const PixelBuffer& buf, std::uint32_t mask, std::uint32_t color, bool findColor);
// merge: per channel, dst + (src - dst) * multiplier / 256.
void Merge(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy, const int multipliers[4]);

}  // namespace bitmap
