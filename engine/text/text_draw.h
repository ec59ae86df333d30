#pragma once
// Draws static text and text fields through a Renderer with an instance's
// matrix and colour transform. Called by the display list.
#include <span>

#include "engine/render/renderer.h"
#include "engine/text/glyph_cache.h"
#include "engine/text/layout.h"
#include "swf/records/text.h"

namespace engine::text {

// Glyphs placed in a space that `draw.matrix` maps to the stage. With
// `alignEmbedded`, embedded glyphs are drawn pixel-aligned (DrawParams::pixelAligned).
void DrawGlyphs(GlyphCache& cache, std::span<const PlacedGlyph> glyphs, const render::DrawParams& draw,
                bool alignEmbedded = false);

// DefineText: `glyphs` from LayOutStaticText; `draw.matrix` is the instance's.
void DrawStaticText(GlyphCache& cache, const swf::StaticText& text, std::span<const PlacedGlyph> glyphs,
                    const render::DrawParams& draw);

struct FieldLook {
  swf::Rect bounds;  // twips
  bool background = false, border = false;
  swf::Rgba backgroundColor{255, 255, 255, 255}, borderColor{0, 0, 0, 255};
  int scroll = 1;      // first line shown, 1-based
  double hscroll = 0;  // twips scrolled to the left
};

// A text field: background, text (embedded glyphs pixel-aligned) clipped to
// the bounds inside the gutter, then the border (1 px).
void DrawTextField(GlyphCache& cache, const TextLayout& layout, const FieldLook& look, const render::DrawParams& draw);

}  // namespace engine::text
