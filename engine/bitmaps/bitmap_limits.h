#pragma once
// The largest bitmap a movie may define, checked before any pixel memory is
// allocated: 8191 px a side and 16,777,215 px in all, the reference player's
// limits.
#include <cstdint>

namespace bitmaps {

inline constexpr std::int64_t kMaxBitmapSide = 8191;
inline constexpr std::int64_t kMaxBitmapPixels = 16777215;

inline bool BitmapSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}

}  // namespace bitmaps
