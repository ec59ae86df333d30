#include "engine/text/static_text.h"

namespace engine::text {

std::vector<PlacedGlyph> LayOutStaticText(const swf::StaticText& text, const FontById& fonts) {
  std::vector<PlacedGlyph> out;
  std::shared_ptr<const Font> font;
  double height = 0, x = 0, y = 0;
  swf::Rgba color{0, 0, 0, 255};
  std::size_t index = 0;
  for (const swf::TextRecord& r : text.records) {
    if (r.fontId) font = fonts ? fonts(*r.fontId) : nullptr;
    if (r.height) height = *r.height;
    if (r.color) color = *r.color;
    if (r.xOffset) x = *r.xOffset;
    if (r.yOffset) y = *r.yOffset;
    for (const swf::GlyphEntry& g : r.glyphs) {
      if (font && font->Outline(g.index)) out.push_back({font, g.index, x, y, height, color, index});
      x += g.advance;
      ++index;
    }
  }
  return out;
}

}  // namespace engine::text
