#include "engine/text/layout.h"

#include <algorithm>
#include <cmath>

namespace engine::text {
namespace {

struct Item {
  char32_t c = 0;
  std::size_t index = 0;
  const TextFormat* format = nullptr;
  std::shared_ptr<const Font> font;
  std::optional<std::uint32_t> glyph;
  double size = 0;     // twips
  double advance = 0;  // twips, letter spacing included
};

constexpr double kBulletIndentPx = 36;

// Spaces and tabs hang past the line's end and are not drawn; only a space
// lets a line break after it (a run of tab-separated words breaks like one word).
bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

struct Metrics {
  double ascent = 0, descent = 0, leading = 0;
};

Metrics MetricsOf(const Font* font, double size, const TextFormat& f) {
  Metrics m;
  if (font) {
    const double s = size / font->EmSquare();
    // Line metrics are whole twips.
    m.ascent = std::floor(font->Ascent() * s);
    m.descent = std::floor(font->Descent() * s);
  } else {
    m.ascent = size * 0.9;
    m.descent = size * 0.2;
  }
  m.leading = f.leading * 20;
  return m;
}

}  // namespace

int TextLayout::BottomScroll(double fieldHeight, int scroll) const {
  if (lines.empty()) return 1;
  scroll = std::clamp(scroll, 1, static_cast<int>(lines.size()));
  const double visible = fieldHeight - 2 * kGutter;
  const double top = lines[scroll - 1].top;
  int last = scroll;
  for (int i = scroll; i <= static_cast<int>(lines.size()); ++i) {
    const LayoutLine& l = lines[i - 1];
    if (i > scroll && l.top + l.ascent + l.descent - top > visible) break;
    last = i;
  }
  return last;
}

int TextLayout::MaxScroll(double fieldHeight) const {
  if (lines.empty()) return 1;
  const double visible = fieldHeight - 2 * kGutter;
  const LayoutLine& lastLine = lines.back();
  const double bottom = lastLine.top + lastLine.ascent + lastLine.descent;
  int scroll = static_cast<int>(lines.size());
  while (scroll > 1 && bottom - lines[scroll - 2].top <= visible) --scroll;
  return scroll;
}

TextLayout LayOut(const FormattedText& text, const TextFormat& fallback, const LayoutParams& params,
                  const FontResolver& fonts) {
  TextLayout out;
  const std::u32string& s = text.Text();
  const double fieldWidth = params.bounds.xMax - params.bounds.xMin;
  const double left0 = params.bounds.xMin + kGutter;

  // Resolve each run's font once.
  struct RunFont {
    std::size_t end;
    std::shared_ptr<const Font> font;
  };
  std::vector<RunFont> runFonts;
  for (const auto& r : text.Runs()) {
    runFonts.push_back({r.start + r.length,
                        fonts ? fonts(r.format.font, r.format.bold, r.format.italic, params.embedFonts) : nullptr});
  }
  const std::shared_ptr<const Font> fallbackFont =
      fonts ? fonts(fallback.font, fallback.bold, fallback.italic, params.embedFonts) : nullptr;

  double top = 0;
  std::size_t runCursor = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = s.find_first_of(U"\r\n", start);
    const bool lastParagraph = end == std::u32string::npos;
    if (lastParagraph) end = s.size();
    const TextFormat& pf = text.FormatAt(start, fallback);

    // Shape the paragraph into items.
    std::vector<Item> items;
    items.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
      while (runCursor < runFonts.size() && runFonts[runCursor].end <= i) ++runCursor;
      Item it;
      it.c = params.password ? U'*' : s[i];
      it.index = i;
      it.format = &text.FormatAt(i, fallback);
      it.font = runCursor < runFonts.size() ? runFonts[runCursor].font : fallbackFont;
      it.size = it.format->size * 20;
      if (it.font) {
        const char32_t c = it.c == U'\t' ? U' ' : it.c;
        it.glyph = it.font->GlyphFor(c);
        if (it.glyph) {
          const double advance = it.font->Advance(*it.glyph) * it.size / it.font->EmSquare();
          // Device glyphs advance by whole pixels, embedded ones by whole twips.
          it.advance = it.font->IsDevice() ? std::round(advance / 20) * 20 : std::floor(advance);
        }
      }
      // Letter spacing that would stop a device glyph advancing (or move it back) is not applied.
      const double spacing = it.format->letterSpacing * 20;
      if (!(it.font && it.font->IsDevice()) || it.advance + spacing > 0) it.advance += spacing;
      items.push_back(std::move(it));
    }
    // Tabs move to the next tab stop; without stops, to the next multiple of
    // four average character widths (2.7 ems of the tab's size).
    auto tabAdvance = [&](double x, const TextFormat& f) {
      const double px = x / 20;
      for (int stop : f.tabStops)
        if (stop > px) return stop * 20.0 - x;
      if (!f.tabStops.empty()) return 0.0;  // past the last stop a tab takes no room
      const double step = std::max(1.0, std::round(f.size * 20 * 2.7));
      return (std::floor(x / step) + 1) * step - x;
    };

    // Bulleted paragraphs leave room for the bullet: half an inch.
    const double marginLeft = (pf.leftMargin + pf.blockIndent + (pf.bullet ? kBulletIndentPx : 0)) * 20;
    const double marginRight = pf.rightMargin * 20;
    const double available = fieldWidth - 2 * kGutter - marginLeft - marginRight;

    std::size_t i = 0;
    bool firstLine = true;
    do {
      // A negative indent pulls the first line left, at most to the field's edge.
      const double indent = firstLine ? std::max(pf.indent * 20, -marginLeft) : 0;
      const double width = available - indent;
      // A line without room (a huge indent) keeps its first word whole.
      const bool room = width > 0;
      // Take items while they fit; break after the last space that fits.
      std::size_t j = i;
      double x = 0;
      std::size_t lastBreak = std::string::npos;
      while (j < items.size()) {
        Item& it = items[j];
        if (it.c == U'\t') it.advance = tabAdvance(x + marginLeft + indent, *it.format);
        if (params.wordWrap && !IsBlank(it.c) && j > i &&
            (room ? x + it.advance > width : lastBreak != std::string::npos)) {
          if (lastBreak != std::string::npos) {
            j = lastBreak;
          }
          break;
        }
        x += it.advance;
        ++j;
        if (it.c == U' ') lastBreak = j;
      }
      // Trailing spaces stay on the line; in wrapped text they do not count for its width.
      std::size_t k = j;
      while (k > i && IsBlank(items[k - 1].c) && params.wordWrap) --k;
      double lineWidth = 0, fullWidth = 0;
      for (std::size_t n = i; n < j; ++n) (n < k ? lineWidth : fullWidth) += items[n].advance;
      fullWidth += lineWidth;

      LayoutLine line;
      line.begin = i < items.size() ? items[i].index : end;
      line.end = j < items.size() ? items[j].index : end;
      Metrics m = MetricsOf(fallbackFont.get(), pf.size * 20, pf);
      bool any = false;
      for (std::size_t n = i; n < j; ++n) {
        const Metrics im = MetricsOf(items[n].font.get(), items[n].size, *items[n].format);
        if (!any) m = im;
        m.ascent = std::max(m.ascent, im.ascent);
        m.descent = std::max(m.descent, im.descent);
        m.leading = std::max(m.leading, im.leading);
        any = true;
      }
      if (!any && i < items.size()) m = MetricsOf(items[i].font.get(), items[i].size, *items[i].format);
      if (!any && items.empty() && runCursor < runFonts.size() && start < s.size()) {
        const TextFormat& f = text.FormatAt(start, fallback);
        m = MetricsOf(runFonts[runCursor].font.get(), f.size * 20, f);
      }
      line.ascent = m.ascent;
      line.descent = m.descent;
      line.leading = m.leading;
      line.top = top;
      line.width = lineWidth;

      double offset = 0, spaceExtra = 0;
      const bool lastInParagraph = j >= items.size();
      switch (pf.align) {
        case TextAlign::Right:
          offset = std::max(0.0, width - lineWidth);
          break;
        case TextAlign::Center:
          offset = std::max(0.0, (width - lineWidth) / 2);
          break;
        case TextAlign::Justify:
          if (!lastInParagraph && params.wordWrap) {
            int spaces = 0;
            for (std::size_t n = i; n < k; ++n) spaces += items[n].c == U' ';
            if (spaces > 0) spaceExtra = std::max(0.0, width - lineWidth) / spaces;
          }
          break;
        default:
          break;
      }
      line.x = left0 + marginLeft + indent + offset;
      const double baseline = top + m.ascent;
      line.firstGlyph = out.glyphs.size();
      double pen = line.x;
      line.edges.reserve(j - i + 1);
      for (std::size_t n = i; n < j; ++n) {
        const Item& it = items[n];
        line.edges.push_back(pen);
        if (it.glyph && it.font && !IsBlank(it.c)) {
          out.glyphs.push_back({it.font, *it.glyph, pen, baseline, it.size, it.format->color, it.index});
        }
        const double advance = it.advance + (it.c == U' ' && n < k ? spaceExtra : 0);
        if (it.format->underline && n < k) {
          const double thickness = std::max(20.0, std::round(it.size / 240) * 20);
          if (!out.underlines.empty() && out.underlines.back().x1 == pen && out.underlines.back().y == baseline + 20 &&
              out.underlines.back().color == it.format->color) {
            out.underlines.back().x1 = pen + advance;
          } else {
            out.underlines.push_back({pen, pen + advance, baseline + 20, thickness, it.format->color});
          }
        }
        pen += advance;
      }
      line.edges.push_back(pen);
      line.glyphEnd = out.glyphs.size();
      line.width += spaceExtra > 0 ? std::max(0.0, width - lineWidth) : 0;
      // Left-aligned lines measure their trailing spaces too.
      out.textWidth = std::max(out.textWidth, pf.align == TextAlign::Left ? fullWidth : line.width);
      out.lines.push_back(line);
      top += m.ascent + m.descent + m.leading;
      i = j;
      firstLine = false;
    } while (i < items.size());

    if (lastParagraph) break;
    start = end + 1;
  }
  if (!out.lines.empty()) {
    const LayoutLine& l = out.lines.back();
    // The leading below the last line counts only when it is the first too; the
    // empty line after a final break adds nothing but the leading above it.
    if (out.lines.size() > 1 && l.begin == s.size() && s.back() == U'\r') {
      out.textHeight = l.top;
    } else {
      out.textHeight = l.top + l.ascent + l.descent + (out.lines.size() == 1 ? l.leading : 0);
    }
  }
  if (s.empty()) out.textHeight = 0;
  return out;
}

}  // namespace engine::text
