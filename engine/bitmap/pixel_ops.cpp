/*
 * Implements the operations that copy, transform, threshold, measure and merge pixel buffers. Each
 * two-buffer operation first calls ClipCopy, which returns the part of the source rectangle that
 * survives clipping to both buffers and its corner in the destination, then loops over that part.
 * CopyPixels, Threshold and ColorBounds work on stored premultiplied words. CopyChannel,
 * ApplyColorTransform and Merge read straight colour through Get or Byte and premultiply again for
 * transparent targets.
 */
#include "engine/bitmap/pixel_ops.h"

#include <algorithm>
#include <cmath>

namespace bitmap {

namespace {

// Maps a single channel bit to its shift in an ARGB word; combined or unknown bits give -1.
int ShiftOf(int channel) {
  switch (channel) {
    case kRed:
      return 16;
    case kGreen:
      return 8;
    case kBlue:
      return 0;
    case kAlpha:
      return 24;
    default:
      return -1;
  }
}

std::uint8_t Byte(std::uint32_t v, int shift) { return static_cast<std::uint8_t>(v >> shift & 0xFF); }

std::uint32_t Pack(int a, int r, int g, int b) {
  // Clamps each channel into 0..255 before packing, so out-of-range results saturate instead of
  // spilling into the neighbouring byte.
  auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

CopyArea ClipCopy(const IntRect& srcRect, int srcW, int srcH, int dx, int dy, int dstW, int dstH) {
  IntRect s = srcRect;
  // Clip to the source, moving the destination corner along.
  if (s.x < 0) dx -= s.x, s.width += s.x, s.x = 0;
  if (s.y < 0) dy -= s.y, s.height += s.y, s.y = 0;
  s.width = std::min(s.width, srcW - s.x);
  s.height = std::min(s.height, srcH - s.y);
  // Clip to the destination.
  if (dx < 0) s.x -= dx, s.width += dx, dx = 0;
  if (dy < 0) s.y -= dy, s.height += dy, dy = 0;
  s.width = std::min(s.width, dstW - dx);
  s.height = std::min(s.height, dstH - dy);
  // Clipping can drive the width or height negative; any empty result becomes the zero default
  // area.
  if (s.Empty()) return {};
  return {s, dx, dy};
}

void CopyPixels(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy,
                const AlphaSource& alpha, bool mergeAlpha) {
  const CopyArea area = ClipCopy(srcRect, src.width(), src.height(), dx, dy, dst.width(), dst.height());
  for (int y = 0; y < area.src.height; ++y) {
    for (int x = 0; x < area.src.width; ++x) {
      const int sx = area.src.x + x, sy = area.src.y + y;
      std::uint32_t s = src.Raw(sx, sy);
      if (alpha.bitmap && alpha.bitmap->transparent()) {
        // Every premultiplied channel scaled by the alpha bitmap's alpha (/ 256).
        const int ax = alpha.x + (sx - srcRect.x), ay = alpha.y + (sy - srcRect.y);
        const std::uint32_t a = alpha.bitmap->Contains(ax, ay) ? alpha.bitmap->Raw(ax, ay) >> 24 : 0;
        // Divides by 256, so alpha 255 turns a channel of 255 into 254.
        auto scale = [a](std::uint32_t c) { return c * a >> 8; };
        s = scale(s >> 24) << 24 | scale(s >> 16 & 0xFF) << 16 | scale(s >> 8 & 0xFF) << 8 | scale(s & 0xFF);
      }
      const int tx = area.dx + x, ty = area.dy + y;
      if (mergeAlpha || !dst.transparent()) {
        // Source over the target, both premultiplied (always into opaque targets).
        const std::uint32_t d = dst.Raw(tx, ty), inv = 255 - (s >> 24);
        auto over = [&](int shift) {
          return std::min<std::uint32_t>(255, (s >> shift & 0xFF) + (d >> shift & 0xFF) * inv / 255);
        };
        s = over(24) << 24 | over(16) << 16 | over(8) << 8 | over(0);
      }
      dst.SetRaw(tx, ty, s);
    }
  }
}

void CopyChannel(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy, int srcChannel,
                 int dstChannel) {
  const int from = ShiftOf(srcChannel), to = ShiftOf(dstChannel);
  if (to < 0) return;
  const CopyArea area = ClipCopy(srcRect, src.width(), src.height(), dx, dy, dst.width(), dst.height());
  for (int y = 0; y < area.src.height; ++y) {
    for (int x = 0; x < area.src.width; ++x) {
      // Both sides are read as straight colour, so the copied byte is unmultiplied before it is
      // placed.
      const std::uint32_t s = src.Get(area.src.x + x, area.src.y + y);
      const int tx = area.dx + x, ty = area.dy + y;
      std::uint32_t d = dst.Get(tx, ty);
      const std::uint32_t value = from < 0 ? 0 : Byte(s, from);
      d = (d & ~(0xFFu << to)) | value << to;
      // An opaque target takes the word without premultiplying or forcing its alpha, so a copy
      // into the alpha channel keeps the copied alpha.
      if (dst.transparent())
        dst.SetRaw(tx, ty, Premultiply(d));
      else
        dst.SetRaw(tx, ty, d);
    }
  }
}

void ApplyColorTransform(PixelBuffer& dst, const IntRect& rect, const swf::ColorTransform& cx) {
  const IntRect r = Intersect(rect, dst.Bounds());
  for (int y = r.y; y < r.Bottom(); ++y) {
    for (int x = r.x; x < r.Right(); ++x) {
      const std::uint32_t p = dst.Get(x, y);
      // Floors before Pack clamps. For example, channel 200 with multiplier 0.5 and offset 10.7
      // gives 110.
      auto t = [](std::uint8_t c, double mul, double add) { return static_cast<int>(std::floor(c * mul + add)); };
      const std::uint32_t out = Pack(t(Byte(p, 24), cx.aMul, cx.aAdd), t(Byte(p, 16), cx.rMul, cx.rAdd),
                                     t(Byte(p, 8), cx.gMul, cx.gAdd), t(Byte(p, 0), cx.bMul, cx.bAdd));
      dst.SetRaw(x, y, dst.transparent() ? Premultiply(out) : (out | 0xFF000000u));
    }
  }
}

Compare CompareOf(std::string_view op) {
  if (op == "<") return Compare::Less;
  if (op == "<=") return Compare::LessEqual;
  if (op == ">") return Compare::Greater;
  if (op == ">=") return Compare::GreaterEqual;
  if (op == "==") return Compare::Equal;
  if (op == "!=") return Compare::NotEqual;
  return Compare::Less;  // anything else compares as "<"
}

int Threshold(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy, Compare op,
              std::uint32_t threshold, std::uint32_t color, std::uint32_t mask, bool copySource) {
  const CopyArea area = ClipCopy(srcRect, src.width(), src.height(), dx, dy, dst.width(), dst.height());
  // Threshold and pixel are compared as whole masked unsigned words, so when the mask keeps the
  // alpha byte, that byte decides the order first.
  const std::uint32_t t = threshold & mask;
  // The colour is premultiplied as given; nothing here forces its alpha for an opaque destination.
  const std::uint32_t fill = Premultiply(color);
  int count = 0;
  for (int y = 0; y < area.src.height; ++y) {
    for (int x = 0; x < area.src.width; ++x) {
      const std::uint32_t s = src.Raw(area.src.x + x, area.src.y + y) & mask;
      bool pass = false;
      switch (op) {
        case Compare::Less:
          pass = s < t;
          break;
        case Compare::LessEqual:
          pass = s <= t;
          break;
        case Compare::Greater:
          pass = s > t;
          break;
        case Compare::GreaterEqual:
          pass = s >= t;
          break;
        case Compare::Equal:
          pass = s == t;
          break;
        case Compare::NotEqual:
          pass = s != t;
          break;
      }
      const int tx = area.dx + x, ty = area.dy + y;
      if (pass) {
        dst.SetRaw(tx, ty, fill);
        ++count;
      } else if (copySource) {
        // The source word is copied as stored, without the blend that CopyPixels applies for
        // opaque targets.
        dst.SetRaw(tx, ty, src.Raw(area.src.x + x, area.src.y + y));
      }
    }
  }
  return count;
}

IntRect ColorBounds(const PixelBuffer& buf, std::uint32_t mask, std::uint32_t color, bool findColor) {
  // Compared as stored: the masked stored word against the colour as the
  // buffer keeps it (premultiplied, or without alpha in an opaque buffer). The
  // maxima start at 0, and a match found only at (0, 0) counts as none, as in
  // the reference.
  const std::uint32_t stored = buf.transparent() ? Premultiply(color) : color & 0xFFFFFF;
  // Opaque buffers drop alpha from both the mask and the colour, so their stored alpha never takes
  // part in the match.
  if (!buf.transparent()) mask &= 0xFFFFFF;
  int minX = buf.width(), minY = buf.height(), maxX = 0, maxY = 0;
  for (int y = 0; y < buf.height(); ++y) {
    for (int x = 0; x < buf.width(); ++x) {
      const bool same = (buf.Raw(x, y) & mask) == stored;
      if (same != findColor) continue;
      minX = std::min(minX, x), minY = std::min(minY, y);
      maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
  }
  if (maxX == 0 && maxY == 0) return {};
  // Extents are inclusive: matches from column 3 to column 7 give width 5.
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

void Merge(PixelBuffer& dst, const PixelBuffer& src, const IntRect& srcRect, int dx, int dy, const int multipliers[4]) {
  const CopyArea area = ClipCopy(srcRect, src.width(), src.height(), dx, dy, dst.width(), dst.height());
  for (int y = 0; y < area.src.height; ++y) {
    for (int x = 0; x < area.src.width; ++x) {
      const std::uint32_t s = src.Get(area.src.x + x, area.src.y + y);
      const int tx = area.dx + x, ty = area.dy + y;
      const std::uint32_t d = dst.Get(tx, ty);
      // multipliers: red, green, blue, alpha
      auto mix = [&](int shift, int m) {
        const int dc = Byte(d, shift), sc = Byte(s, shift);
        // Integer division truncates toward zero. For example, target 100, source 200 and
        // multiplier 128 give 150, and multiplier 256 yields the source.
        return dc + (sc - dc) * m / 256;
      };
      const std::uint32_t out =
          Pack(mix(24, multipliers[3]), mix(16, multipliers[0]), mix(8, multipliers[1]), mix(0, multipliers[2]));
      // Pack saturates the results of multipliers outside 0..256 before they are stored.
      dst.SetRaw(tx, ty, dst.transparent() ? Premultiply(out) : (out | 0xFF000000u));
    }
  }
}

}  // namespace bitmap
