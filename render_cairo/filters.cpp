#include "render_cairo/filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace render {

namespace {

// A box `width` px wide centred on each pixel: the pixels it covers whole
// weigh 1, the two it covers in part their share; the sum is divided by the
// width. An odd whole width covers whole pixels only.
struct Box {
  int whole = 0;    // pixels covered whole on each side of the centre one
  float edge = 0;   // the share of the next pixel on each side
  float width = 0;  // 0: no blur
};

Box BoxFor(double blur, double scale) {
  // Flash's smallest blur (below 2 px) changes nothing.
  const double width = blur * scale;
  if (width < 2) return {};
  const double half = width / 2;
  const int whole = static_cast<int>(std::floor(half - 0.5));
  return {whole, static_cast<float>(half - 0.5 - whole), static_cast<float>(width)};
}

// One box pass over `n` samples `step` apart, edges treated as transparent.
void BoxLine(float* v, int n, int step, const Box& box, std::vector<float>& tmp) {
  const int r = box.whole;
  // Padded copy: r + 1 clear samples on each side.
  tmp.assign(static_cast<std::size_t>(n) + 2 * (r + 1), 0.0f);
  for (int i = 0; i < n; ++i) tmp[i + r + 1] = v[i * step];
  const float inv = 1.0f / box.width;
  float sum = 0;
  for (int i = 1; i <= 2 * r + 1; ++i) sum += tmp[i];  // the window around output 0
  for (int i = 0; i < n; ++i) {
    const int c = i + r + 1;  // output i's centre in tmp
    v[i * step] = (sum + box.edge * (tmp[c - r - 1] + tmp[c + r + 1])) * inv;
    if (c + r + 1 < static_cast<int>(tmp.size())) sum += tmp[c + r + 1];
    sum -= tmp[c - r];
  }
}

// Blurs a float plane of w x h in place: `passes` box passes in x then y.
void BlurPlane(std::vector<float>& p, int w, int h, const Box& bx, const Box& by, int passes) {
  std::vector<float> tmp;
  for (int pass = 0; pass < passes; ++pass) {
    if (bx.width > 0)
      for (int y = 0; y < h; ++y) BoxLine(p.data() + static_cast<std::size_t>(y) * w, w, 1, bx, tmp);
    if (by.width > 0)
      for (int x = 0; x < w; ++x) BoxLine(p.data() + x, h, w, by, tmp);
  }
}

float Channel(std::uint32_t px, int shift) { return static_cast<float>((px >> shift) & 0xFF) / 255.0f; }

std::uint32_t Pack(float a, float r, float g, float b) {
  auto c = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const std::uint32_t A = c(a);
  // Premultiplied colour never exceeds its alpha.
  return (A << 24) | (std::min(c(r), A) << 16) | (std::min(c(g), A) << 8) | std::min(c(b), A);
}

void Blur(PixelView px, const swf::Filter& f, double scale) {
  const int w = px.width, h = px.height;
  const Box bx = BoxFor(f.blurX, scale), by = BoxFor(f.blurY, scale);
  if (bx.width == 0 && by.width == 0) return;
  const int passes = std::clamp(f.passes, 1, 15);
  for (int shift : {24, 16, 8, 0}) {
    std::vector<float> plane(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        plane[static_cast<std::size_t>(y) * w + x] = Channel(px.data[y * px.strideWords + x], shift);
    BlurPlane(plane, w, h, bx, by, passes);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t& p = px.data[y * px.strideWords + x];
        const auto v = static_cast<std::uint32_t>(
            std::lround(std::clamp(plane[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f) * 255));
        p = (p & ~(0xFFu << shift)) | (v << shift);
      }
  }
  // Keep colour channels within alpha after rounding.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t& p = px.data[y * px.strideWords + x];
      p = Pack(Channel(p, 24), Channel(p, 16), Channel(p, 8), Channel(p, 0));
    }
}

// The source's alpha moved by (ox, oy) whole pixels, then blurred as the filter says.
std::vector<float> MovedAlpha(PixelView px, int ox, int oy, const swf::Filter& f, double scale) {
  const int w = px.width, h = px.height;
  std::vector<float> alpha(static_cast<std::size_t>(w) * h, 0.0f);
  for (int y = 0; y < h; ++y) {
    const int sy = y - oy;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = x - ox;
      if (sx >= 0 && sx < w)
        alpha[static_cast<std::size_t>(y) * w + x] = Channel(px.data[sy * px.strideWords + sx], 24);
    }
  }
  BlurPlane(alpha, w, h, BoxFor(f.blurX, scale), BoxFor(f.blurY, scale), std::clamp(f.passes, 1, 15));
  return alpha;
}

// Drop shadow and glow: the source's alpha blurred, strengthened, moved and
// coloured, drawn under the source (outer), over it inside its shape (inner),
// or alone (knockout).
void Shadow(PixelView px, const swf::Filter& f, double scale, double dx, double dy) {
  const int w = px.width, h = px.height;
  const std::vector<float> alpha =
      MovedAlpha(px, static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)), f, scale);
  const float strength = static_cast<float>(f.strength);
  const float cr = f.color.r / 255.0f, cg = f.color.g / 255.0f, cb = f.color.b / 255.0f, ca = f.color.a / 255.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t& p = px.data[y * px.strideWords + x];
      const float sa = Channel(p, 24), sr = Channel(p, 16), sg = Channel(p, 8), sb = Channel(p, 0);
      float blurred = std::min(1.0f, alpha[static_cast<std::size_t>(y) * w + x] * strength);
      float a = f.inner ? std::min(1.0f, (1.0f - blurred) * strength) * sa : blurred;
      a *= ca;
      float outA, outR, outG, outB;
      if (f.inner) {
        if (f.knockout || !f.compositeSource) {  // the glow alone, inside the source
          outA = a, outR = cr * a, outG = cg * a, outB = cb * a;
        } else {  // shadow over the source, inside it
          outA = sa;
          outR = cr * a + sr * (1 - a);
          outG = cg * a + sg * (1 - a);
          outB = cb * a + sb * (1 - a);
        }
      } else if (f.knockout) {
        const float k = a * (1 - sa);
        outA = k, outR = cr * k, outG = cg * k, outB = cb * k;
      } else if (!f.compositeSource) {
        outA = a, outR = cr * a, outG = cg * a, outB = cb * a;
      } else {  // source over shadow
        outA = sa + a * (1 - sa);
        outR = sr + cr * a * (1 - sa);
        outG = sg + cg * a * (1 - sa);
        outB = sb + cb * a * (1 - sa);
      }
      p = Pack(outA, outR, outG, outB);
    }
}

// Bevel: the blurred alpha moved along the angle (the shadow side) and against
// it (the lit side); where one outweighs the other it shows the shadow or the
// highlight colour. Inner keeps that within the source, outer outside it, full
// everywhere; it lies over the source (inner, full) or under it (outer), or
// alone with knockout.
void Bevel(PixelView px, const swf::Filter& f, double scale) {
  const int w = px.width, h = px.height;
  const double dx = std::cos(f.angle) * f.distance * scale, dy = std::sin(f.angle) * f.distance * scale;
  const int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
  const std::vector<float> shadowSide = MovedAlpha(px, ox, oy, f, scale);
  const std::vector<float> litSide = MovedAlpha(px, -ox, -oy, f, scale);
  const float strength = static_cast<float>(f.strength);
  auto straight = [](swf::Rgba c) {
    return std::array<float, 4>{c.a / 255.0f, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
  };
  const auto shadow = straight(f.color), light = straight(f.highlight);
  const bool full = f.onTop && !f.inner;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t& p = px.data[y * px.strideWords + x];
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      const float sa = Channel(p, 24), sr = Channel(p, 16), sg = Channel(p, 8), sb = Channel(p, 0);
      const float diff = std::clamp((litSide[i] - shadowSide[i]) * strength, -1.0f, 1.0f);
      const auto& c = diff >= 0 ? light : shadow;
      float a = std::abs(diff) * c[0];
      float outA, outR, outG, outB;
      if (f.knockout) {
        if (f.inner)
          a *= sa;
        else if (!full)
          a *= 1 - sa;
        outA = a, outR = c[1] * a, outG = c[2] * a, outB = c[3] * a;
      } else if (f.inner) {  // atop the source: its alpha stays
        outA = sa;
        outR = c[1] * a * sa + sr * (1 - a);
        outG = c[2] * a * sa + sg * (1 - a);
        outB = c[3] * a * sa + sb * (1 - a);
      } else if (full) {  // over the source
        outA = a + sa * (1 - a);
        outR = c[1] * a + sr * (1 - a);
        outG = c[2] * a + sg * (1 - a);
        outB = c[3] * a + sb * (1 - a);
      } else {  // under the source
        outA = sa + a * (1 - sa);
        outR = sr + c[1] * a * (1 - sa);
        outG = sg + c[2] * a * (1 - sa);
        outB = sb + c[3] * a * (1 - sa);
      }
      p = Pack(outA, outR, outG, outB);
    }
}

// The colour matrix on straight colour (0..255), rounded back to premultiplied.
void ColorMatrix(PixelView px, const swf::Filter& f) {
  const auto& m = f.matrix;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      std::uint32_t& p = px.data[y * px.strideWords + x];
      const float a = static_cast<float>(p >> 24);
      float r = 0, g = 0, b = 0;
      if (a > 0) {
        r = static_cast<float>((p >> 16) & 0xFF) * 255.0f / a;
        g = static_cast<float>((p >> 8) & 0xFF) * 255.0f / a;
        b = static_cast<float>(p & 0xFF) * 255.0f / a;
      }
      auto row = [&](int i) {
        return std::clamp(m[i] * r + m[i + 1] * g + m[i + 2] * b + m[i + 3] * a + m[i + 4], 0.0f, 255.0f);
      };
      const float outA = row(15);
      const auto A = static_cast<std::uint32_t>(std::lround(outA));
      auto pre = [&](float v) { return static_cast<std::uint32_t>(std::lround(v * outA / 255.0f)); };
      p = (A << 24) | (pre(row(0)) << 16) | (pre(row(5)) << 8) | pre(row(10));
    }
}

}  // namespace

void ApplyFilters(PixelView px, std::span<const swf::Filter> filters, double scale) {
  if (!px.data || px.width <= 0 || px.height <= 0) return;
  for (const swf::Filter& f : filters) {
    switch (f.kind) {
      case swf::FilterKind::Blur:
        Blur(px, f, scale);
        break;
      case swf::FilterKind::DropShadow:
        Shadow(px, f, scale, std::cos(f.angle) * f.distance * scale, std::sin(f.angle) * f.distance * scale);
        break;
      case swf::FilterKind::Glow:
        Shadow(px, f, scale, 0, 0);
        break;
      case swf::FilterKind::Bevel:
        Bevel(px, f, scale);
        break;
      case swf::FilterKind::ColorMatrix:
        ColorMatrix(px, f);
        break;
      default:
        break;
    }
  }
}

}  // namespace render
