#pragma once
// DefineText/DefineText2 laid out glyph by glyph: each record may change the
// font, height, colour and pen position; each glyph entry advances the pen.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/text/layout.h"
#include "swf/records/text.h"

namespace engine::text {

using FontById = std::function<std::shared_ptr<const Font>(std::uint16_t fontId)>;

// Glyphs in text space (apply text.matrix to reach character space). Glyphs
// of a missing font, or indices past a font's glyphs, are skipped.
std::vector<PlacedGlyph> LayOutStaticText(const swf::StaticText& text, const FontById& fonts);

}  // namespace engine::text
