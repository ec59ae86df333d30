#pragma once
// Lays out a text field: paragraphs broken into lines (word wrap, margins,
// indents, alignment, leading), glyphs placed in the field's own space
// (twips). Lines start 2 px inside the field's bounds (the gutter), as the
// reference player draws them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/formatted_text.h"
#include "swf/records/geometry.h"

namespace engine::text {

constexpr double kGutter = 40;  // twips: 2 px on every side

// The font for a format: an embedded font when `embedded` (the field uses
// outlines), else a device font. May return nullptr (the text is then not drawn).
using FontResolver =
    std::function<std::shared_ptr<const Font>(std::string_view name, bool bold, bool italic, bool embedded)>;

struct LayoutParams {
  swf::Rect bounds;  // twips
  bool wordWrap = false;
  bool multiline = false;
  bool password = false;
  bool embedFonts = false;
};

struct PlacedGlyph {
  std::shared_ptr<const Font> font;
  std::uint32_t glyph = 0;
  double x = 0, y = 0;  // origin on the baseline, twips in field space
  double size = 0;      // font size in twips (scale: size / font->EmSquare())
  swf::Rgba color;
  std::size_t charIndex = 0;
};

struct LayoutLine {
  std::size_t begin = 0, end = 0;               // characters [begin, end), the '\r' ending a paragraph excluded
  double x = 0;                                 // twips, left of the first glyph
  double width = 0;                             // twips, trailing spaces excluded
  double top = 0;                               // twips, relative to the first line's top
  double ascent = 0, descent = 0, leading = 0;  // twips
  std::size_t firstGlyph = 0, glyphEnd = 0;     // into TextLayout::glyphs
  std::vector<double> edges;                    // twips: where each character starts, then the end of the last
};

struct Underline {
  double x0 = 0, x1 = 0, y = 0, thickness = 20;  // twips, field space
  swf::Rgba color;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // y relative to the first line's top (add the scroll offset to draw)
  std::vector<LayoutLine> lines;
  std::vector<Underline> underlines;
  double textWidth = 0;   // twips: the widest line
  double textHeight = 0;  // twips: top of the first line to the bottom of the last, leading between lines included

  // Lines that fit in a field of `height` twips from line `scroll` (1-based): bottomScroll.
  int BottomScroll(double fieldHeight, int scroll) const;
  // The largest scroll that still shows the last line.
  int MaxScroll(double fieldHeight) const;
};

TextLayout LayOut(const FormattedText& text, const TextFormat& fallback, const LayoutParams& params,
                  const FontResolver& fonts);

}  // namespace engine::text
