#pragma once
// A decoded bitmap: premultiplied 32-bit ARGB pixels, native-endian
// 0xAARRGGBB words, rows packed (width words each). The same layout as
// cairo's ARGB32 and the device's PixelSurface.
#include <cstdint>
#include <vector>

namespace render {

struct Bitmap {
  int width = 0, height = 0;  // px
  std::vector<std::uint32_t> pixels;
  bool opaque = true;  // every alpha is 255

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace render
