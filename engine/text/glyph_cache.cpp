#include "engine/text/glyph_cache.h"

#include <algorithm>

namespace engine::text {

GlyphCache::~GlyphCache() { ReleaseAll(); }

void GlyphCache::ReleaseAll() {
  for (const auto& [key, handle] : glyphs_)
    if (handle) renderer_.Release(handle);
  if (square_) renderer_.Release(square_);
  Forget();
}

void GlyphCache::Forget() {
  glyphs_.clear();
  fonts_.clear();
  square_ = {};
}

render::ShapeHandle GlyphCache::Glyph(const std::shared_ptr<const Font>& font, std::uint32_t glyph) {
  const auto key = std::make_pair(font.get(), glyph);
  if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) fonts_.push_back(font);
  render::ShapeHandle h;
  if (const swf::Shape* outline = font->Outline(glyph); outline && !outline->records.empty()) {
    h = renderer_.RegisterGlyph(*outline, font->EmSquare());
  }
  glyphs_.emplace(key, h);
  return h;
}

render::ShapeHandle GlyphCache::Square() {
  if (square_) return square_;
  swf::Shape s;
  const auto n = static_cast<std::int32_t>(kSquare);
  swf::StyleChange start;
  start.moveTo = swf::Point{0, 0};
  start.fill1 = 1;
  s.records = {start, swf::StraightEdge{n, 0}, swf::StraightEdge{0, n}, swf::StraightEdge{-n, 0},
               swf::StraightEdge{0, -n}};
  s.bounds = {0, n, 0, n};
  square_ = renderer_.RegisterGlyph(s, kSquare);
  return square_;
}

}  // namespace engine::text
