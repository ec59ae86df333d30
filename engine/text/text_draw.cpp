#include "engine/text/text_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::text {
namespace {

// A filled rectangle in the space `draw.matrix` maps to the stage.
void FillRect(GlyphCache& cache, double x0, double y0, double x1, double y1, swf::Rgba color,
              const render::DrawParams& draw) {
  if (x1 <= x0 || y1 <= y0) return;
  render::DrawParams d = draw;
  d.matrix = draw.matrix * swf::Matrix{(x1 - x0) / GlyphCache::kSquare, 0, 0, (y1 - y0) / GlyphCache::kSquare, x0, y0};
  cache.Renderer().DrawGlyph(cache.Square(), color, d);
}

}  // namespace

void DrawGlyphs(GlyphCache& cache, std::span<const PlacedGlyph> glyphs, const render::DrawParams& draw,
                bool alignEmbedded) {
  render::DrawParams d = draw;
  for (const PlacedGlyph& g : glyphs) {
    const render::ShapeHandle h = cache.Glyph(g.font, g.glyph);
    if (!h) continue;
    const double s = g.size / g.font->EmSquare();
    d.matrix = draw.matrix * swf::Matrix{s, 0, 0, s, g.x, g.y};
    d.pixelAligned = alignEmbedded && !g.font->IsDevice();
    cache.Renderer().DrawGlyph(h, g.color, d);
  }
}

void DrawStaticText(GlyphCache& cache, const swf::StaticText& text, std::span<const PlacedGlyph> glyphs,
                    const render::DrawParams& draw) {
  render::DrawParams d = draw;
  d.matrix = draw.matrix * text.matrix;
  DrawGlyphs(cache, glyphs, d);
}

void DrawTextField(GlyphCache& cache, const TextLayout& layout, const FieldLook& look, const render::DrawParams& draw) {
  // A box made with a negative size spans the other way from its origin.
  swf::Rect b = look.bounds;
  if (b.xMin > b.xMax) std::swap(b.xMin, b.xMax);
  if (b.yMin > b.yMax) std::swap(b.yMin, b.yMax);
  if (look.background) FillRect(cache, b.xMin, b.yMin, b.xMax, b.yMax, look.backgroundColor, draw);

  if (!layout.lines.empty()) {
    const int scroll = std::clamp(look.scroll, 1, static_cast<int>(layout.lines.size()));
    const double dy = b.yMin + kGutter - layout.lines[scroll - 1].top;
    const double fieldBottom = b.yMax - b.yMin;
    // Text is clipped to the field when any line reaches outside it.
    const bool clip = scroll > 1 || look.hscroll != 0 || layout.textHeight + 2 * kGutter > fieldBottom ||
                      layout.textWidth + 2 * kGutter > b.xMax - b.xMin;
    render::Renderer& r = cache.Renderer();
    if (clip) {
      r.PushMask();
      FillRect(cache, b.xMin + kGutter, b.yMin + kGutter, b.xMax - kGutter, b.yMax - kGutter, {0, 0, 0, 255}, draw);
      r.ActivateMask();
    }
    render::DrawParams d = draw;
    d.matrix = draw.matrix * swf::Matrix::Translate(-look.hscroll, dy);
    // Only lines that start inside the field are drawn.
    for (std::size_t i = scroll - 1; i < layout.lines.size(); ++i) {
      const LayoutLine& l = layout.lines[i];
      if (l.top + dy > b.yMax) break;
      DrawGlyphs(cache, std::span(layout.glyphs).subspan(l.firstGlyph, l.glyphEnd - l.firstGlyph), d, true);
    }
    for (const Underline& u : layout.underlines) {
      FillRect(cache, u.x0, u.y, u.x1, u.y + u.thickness, u.color, d);
    }
    if (clip) r.PopMask();
  }

  if (look.border) {
    // A 1 px frame on the pixel grid: top row across the full width, bottom
    // row and side columns inside it, and (anti-aliased) the bottom right
    // corner pixel covered 160/255, as the reference player draws it.
    if (draw.matrix.b == 0 && draw.matrix.c == 0) {
      const swf::Point p0 = draw.matrix.Apply({static_cast<double>(b.xMin), static_cast<double>(b.yMin)});
      const swf::Point p1 = draw.matrix.Apply({static_cast<double>(b.xMax), static_cast<double>(b.yMax)});
      auto px = [](double v) { return std::round(v / 20) * 20; };
      const double x0 = px(std::min(p0.x, p1.x)), x1 = px(std::max(p0.x, p1.x));
      const double y0 = px(std::min(p0.y, p1.y)), y1 = px(std::max(p0.y, p1.y));
      render::DrawParams stage = draw;
      stage.matrix = {};
      FillRect(cache, x0, y0, x1 + 20, y0 + 20, look.borderColor, stage);
      FillRect(cache, x0, y0 + 20, x0 + 20, y1, look.borderColor, stage);
      FillRect(cache, x1, y0 + 20, x1 + 20, y1, look.borderColor, stage);
      FillRect(cache, x0, y1, x1, y1 + 20, look.borderColor, stage);
      if (draw.antialiased) {
        swf::Rgba corner = look.borderColor;
        corner.a = static_cast<std::uint8_t>(corner.a * 160 / 255);
        FillRect(cache, x1, y1, x1 + 20, y1 + 20, corner, stage);
      }
    } else {
      FillRect(cache, b.xMin, b.yMin, b.xMax + 20, b.yMin + 20, look.borderColor, draw);
      FillRect(cache, b.xMin, b.yMin + 20, b.xMin + 20, b.yMax, look.borderColor, draw);
      FillRect(cache, b.xMax, b.yMin + 20, b.xMax + 20, b.yMax, look.borderColor, draw);
      FillRect(cache, b.xMin, b.yMax, b.xMax, b.yMax + 20, look.borderColor, draw);
    }
  }
}

}  // namespace engine::text
