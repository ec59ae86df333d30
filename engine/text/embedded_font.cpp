#include "engine/text/embedded_font.h"

#include <algorithm>

namespace engine::text {

EmbeddedFont::EmbeddedFont(swf::Font font) : font_(std::move(font)) {
  const std::size_t n = std::min(font_.codes.size(), font_.glyphs.size());
  // The first glyph with a code wins when a table repeats a code.
  for (std::size_t i = 0; i < n; ++i) glyphOf_.emplace(font_.codes[i], static_cast<std::uint32_t>(i));
  advances_.resize(font_.glyphs.size());
  for (std::size_t i = 0; i < advances_.size(); ++i) {
    if (font_.hasLayout && i < font_.layout.advances.size()) {
      advances_[i] = font_.layout.advances[i];
      continue;
    }
    double x = 0, right = 0;
    for (const auto& rec : font_.glyphs[i].records) {
      if (const auto* sc = std::get_if<swf::StyleChange>(&rec)) {
        if (sc->moveTo) x = sc->moveTo->x;
      } else if (const auto* e = std::get_if<swf::StraightEdge>(&rec)) {
        x += e->dx;
      } else {
        const auto& c = std::get<swf::CurvedEdge>(rec);
        x += c.controlDx + c.anchorDx;
      }
      right = std::max(right, x);
    }
    advances_[i] = right;
  }
}

// Fonts without layout (DefineFont with DefineFontInfo) have no metrics; the
// em square then stands in for them the way a full-height font would.
double EmbeddedFont::Ascent() const { return font_.hasLayout ? font_.layout.ascent : EmSquare() * 0.8; }
double EmbeddedFont::Descent() const { return font_.hasLayout ? font_.layout.descent : EmSquare() * 0.2; }
double EmbeddedFont::Leading() const { return font_.hasLayout ? font_.layout.leading : 0; }

std::optional<std::uint32_t> EmbeddedFont::GlyphFor(char32_t c) const {
  const auto it = glyphOf_.find(c);
  if (it == glyphOf_.end()) return std::nullopt;
  return it->second;
}

double EmbeddedFont::Advance(std::uint32_t glyph) const { return glyph < advances_.size() ? advances_[glyph] : 0; }

const swf::Shape* EmbeddedFont::Outline(std::uint32_t glyph) const {
  return glyph < font_.glyphs.size() ? &font_.glyphs[glyph] : nullptr;
}

}  // namespace engine::text
