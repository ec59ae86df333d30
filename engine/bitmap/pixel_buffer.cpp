/*
 * Keeps a bitmap as premultiplied ARGB words and converts only at its edges. Get and Set translate
 * between straight and stored colour, while Fill, Scroll, FloodFill and the raw accessors work on
 * stored words directly. Opaque buffers force alpha 255 on every colour Set, Fill, FloodFill or
 * the constructor takes in. Premultiply and Unmultiply are shared with the other bitmap
 * operations. Intersect clips rectangles to Bounds before any loop touches memory.
 */
#include "engine/bitmap/pixel_buffer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace bitmap {

IntRect Intersect(const IntRect& a, const IntRect& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int r = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
  // No overlap, including rectangles that only touch at an edge, yields the empty default
  // rectangle.
  if (r <= x || bottom <= y) return {};
  return {x, y, r - x, bottom - y};
}

std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  // Rounds to nearest. For example, red 255 at alpha 128 gives (32640 + 127) / 255 = 128.
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | mul(argb >> 16 & 0xFF) << 16 | mul(argb >> 8 & 0xFF) << 8 | mul(argb & 0xFF);
}

std::uint32_t Unmultiply(std::uint32_t pm) {
  const std::uint32_t a = pm >> 24;
  if (a == 255) return pm;
  if (a == 0) return 0;
  // Rounds to nearest, halves down.
  auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + (a - 1) / 2) / a); };
  return a << 24 | div(pm >> 16 & 0xFF) << 16 | div(pm >> 8 & 0xFF) << 8 | div(pm & 0xFF);
}

bool PixelBuffer::SizeAllowed(int version, double width, double height) {
  // The tests are negated so that NaN sizes fail as well.
  if (!(width >= 1) || !(height >= 1)) return false;
  if (version < 10) return width <= 2880 && height <= 2880;
  return width <= 8191 && height <= 8191 && width * height <= 16777215;
}

PixelBuffer::PixelBuffer(int width, int height, bool transparent, std::uint32_t fill) : transparent_(transparent) {
  image_.width = width;
  image_.height = height;
  image_.opaque = !transparent;
  if (!transparent) fill |= 0xFF000000u;
  image_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Premultiply(fill));
}

PixelBuffer::PixelBuffer(render::Bitmap image, bool transparent) : image_(std::move(image)), transparent_(transparent) {
  image_.opaque = !transparent;
}

std::uint32_t PixelBuffer::Get(int x, int y) const {
  if (!Contains(x, y)) return 0;
  return transparent_ ? Unmultiply(Raw(x, y)) : Raw(x, y);
}

void PixelBuffer::Set(int x, int y, std::uint32_t argb) {
  if (!Contains(x, y)) return;
  if (!transparent_) argb |= 0xFF000000u;
  SetRaw(x, y, Premultiply(argb));
}

void PixelBuffer::Fill(const IntRect& rect, std::uint32_t argb) {
  const IntRect r = Intersect(rect, Bounds());
  if (!transparent_) argb |= 0xFF000000u;
  const std::uint32_t pm = Premultiply(argb);
  for (int y = r.y; y < r.Bottom(); ++y)
    std::fill_n(image_.pixels.begin() + static_cast<std::ptrdiff_t>(Index(r.x, y)), r.width, pm);
}

void PixelBuffer::Scroll(int dx, int dy) {
  const int w = width(), h = height();
  if (std::abs(static_cast<long>(dx)) >= w || std::abs(static_cast<long>(dy)) >= h || (dx == 0 && dy == 0)) return;
  // Reads come from this snapshot. Copying in place would reread pixels that had already moved
  // whenever the shift points forward.
  const std::vector<std::uint32_t> before = image_.pixels;
  for (int y = 0; y < h; ++y) {
    const int sy = y - dy;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = x - dx;
      if (sx < 0 || sx >= w) continue;
      image_.pixels[Index(x, y)] = before[Index(sx, sy)];
    }
  }
}

void PixelBuffer::FloodFill(int x, int y, std::uint32_t argb) {
  if (!Contains(x, y)) return;
  if (!transparent_) argb |= 0xFF000000u;
  const std::uint32_t pm = Premultiply(argb);
  const std::uint32_t target = Raw(x, y);
  // Without this early exit, every filled pixel would still match the target and be pushed again
  // forever.
  if (target == pm) return;
  // Uses an explicit stack instead of recursion. Neighbours outside the buffer, or with a
  // different stored word, are dropped when popped, so matching is on exact premultiplied words.
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    if (!Contains(px, py) || Raw(px, py) != target) continue;
    SetRaw(px, py, pm);
    stack.push_back({px + 1, py});
    stack.push_back({px - 1, py});
    stack.push_back({px, py + 1});
    stack.push_back({px, py - 1});
  }
}

void PixelBuffer::SealOpaque() {
  if (transparent_) return;
  for (std::uint32_t& p : image_.pixels) p |= 0xFF000000u;
}

}  // namespace bitmap
