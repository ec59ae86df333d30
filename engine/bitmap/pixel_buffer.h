#pragma once
// The pixels of a script-made bitmap (BitmapData): premultiplied ARGB words in
// cairo's layout (render::Bitmap), read and written by scripts as straight
// 0xAARRGGBB. Premultiplying rounds and unmultiplying truncates, as the
// reference stores pixels, so a colour read back may differ from the one
// written when its alpha is neither 0 nor 255. Opaque buffers hand back their
// stored words as they are (some operations copy translucent words into them).
#include <cstdint>
#include <optional>

#include "engine/render/bitmap.h"

namespace bitmap {

// A pixel rectangle; width or height <= 0 is empty.
struct IntRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const IntRect&) const = default;
};
IntRect Intersect(const IntRect& a, const IntRect& b);

std::uint32_t Premultiply(std::uint32_t argb);
std::uint32_t Unmultiply(std::uint32_t premultiplied);

class PixelBuffer {
 public:
  // Side and area limits of script-made bitmaps: 2880 a side before SWF 10, then
  // 8191 a side and 16,777,215 pixels.
  static bool SizeAllowed(int version, double width, double height);

  PixelBuffer(int width, int height, bool transparent, std::uint32_t fill);
  // A decoded bitmap character (premultiplied already).
  PixelBuffer(render::Bitmap image, bool transparent);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  bool transparent() const { return transparent_; }
  IntRect Bounds() const { return {0, 0, image_.width, image_.height}; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < image_.width && y < image_.height; }

  // Straight ARGB (opaque buffers: the stored word); 0 outside.
  std::uint32_t Get(int x, int y) const;
  // Straight ARGB; opaque buffers ignore the alpha given. Outside: nothing.
  void Set(int x, int y, std::uint32_t argb);
  std::uint32_t Raw(int x, int y) const { return image_.pixels[Index(x, y)]; }
  void SetRaw(int x, int y, std::uint32_t premultiplied) { image_.pixels[Index(x, y)] = premultiplied; }

  void Fill(const IntRect& rect, std::uint32_t argb);
  // Moves the pixels by (dx, dy); the uncovered ones keep their colour.
  void Scroll(int dx, int dy);
  // Four-way fill of the area of the colour under (x, y).
  void FloodFill(int x, int y, std::uint32_t argb);

  // For drawing: the pixels as a render bitmap (opaque flag kept true when not transparent).
  const render::Bitmap& image() const { return image_; }
  render::Bitmap& image() { return image_; }
  // Every alpha forced to 255 after an operation that may have written others.
  void SealOpaque();

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) + static_cast<std::size_t>(x);
  }
  render::Bitmap image_;
  bool transparent_ = true;
};

}  // namespace bitmap
