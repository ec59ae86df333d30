#include "engine/text/edit_text_model.h"

#include <algorithm>
#include <cmath>

#include "engine/text/html.h"

namespace engine::text {

TextFormat DefaultFormat(const swf::EditText& def, const DefinedFont& font) {
  const std::string& fontName = font.name;
  TextFormat f;
  // Plain fields show the style of their font; HTML fields say it in tags.
  f.bold = font.bold && !def.html;
  f.italic = font.italic && !def.html;
  if (!fontName.empty()) f.font = fontName;
  if (def.fontClass && fontName.empty()) f.font = *def.fontClass;
  if (def.fontId || def.fontClass) f.size = def.fontHeight / 20.0;
  if (def.color) f.color = {def.color->r, def.color->g, def.color->b, 255};
  if (def.hasLayout) {
    // HTML fields start left-aligned; their paragraphs say otherwise.
    f.align = def.html ? TextAlign::Left : def.align;
    // Formats hold whole pixels: the twips of the definition are truncated.
    f.leftMargin = std::trunc(def.leftMargin / 20.0);
    f.rightMargin = std::trunc(def.rightMargin / 20.0);
    f.indent = std::trunc(def.indent / 20.0);
    f.leading = std::trunc(def.leading / 20.0);
  }
  return f;
}

EditTextModel::EditTextModel(const swf::EditText& def, const DefinedFont& font, int swfVersion, FontResolver fonts)
    : fonts_(std::move(fonts)),
      swfVersion_(swfVersion),
      newFormat_(DefaultFormat(def, font)),
      bounds_(def.bounds),
      setXMin_(def.bounds.xMin),
      html_(def.html) {
  params_.bounds = def.bounds;
  params_.wordWrap = def.wordWrap;
  params_.multiline = def.multiline;
  params_.password = def.password;
  params_.embedFonts = def.useOutlines;
  look_.bounds = def.bounds;
  look_.border = look_.background = def.border;
  autoSize_ = def.autoSize ? AutoSize::Left : AutoSize::None;
  selectable_ = !def.noSelect;
  editable_ = !def.readOnly;
  maxChars_ = def.maxLength.value_or(0);
  if (def.initialText) {
    const std::u32string initial = DecodeMovieString(*def.initialText, swfVersion);
    if (html_) {
      SetHtmlText(initial);
    } else {
      SetText(initial);
    }
  }
}

void EditTextModel::SetText(std::u32string_view text) {
  if (styles_) {
    ParseStyled(text);
    return;
  }
  styledSource_.reset();
  FormattedText t;
  // Every line end breaks the text ("\r\n" twice); the field keeps them as '\r'.
  std::u32string clean(text);
  std::replace(clean.begin(), clean.end(), U'\n', U'\r');
  t.Append(clean, newFormat_);
  text_ = std::move(t);
  Invalidate();
}

std::u32string EditTextModel::HtmlText() const {
  if (styles_ && styledSource_) return *styledSource_;
  if (!html_ && !styles_) return Text();
  return ToHtml(text_, newFormat_);
}

void EditTextModel::SetHtmlText(std::u32string_view html) {
  if (styles_) {
    ParseStyled(html);
    return;
  }
  styledSource_.reset();
  // HTML paragraphs are left-aligned unless they say otherwise.
  newFormat_.align = TextAlign::Left;
  text_ = ParseHtml(html, newFormat_, HtmlBreaksLines(), swfVersion_);
  Invalidate();
}

void EditTextModel::ParseStyled(std::u32string_view html) {
  styledSource_ = std::u32string(html);
  newFormat_.align = TextAlign::Left;
  text_ = ParseHtml(html, newFormat_, HtmlBreaksLines(), swfVersion_, &*styles_);
  Invalidate();
}

void EditTextModel::SetStyleSheet(std::optional<StyleSheet> styles) {
  styles_ = std::move(styles);
  if (!styles_) {
    styledSource_.reset();
  } else if (styledSource_) {
    const std::u32string source = *styledSource_;
    ParseStyled(source);
  }
}

FormattedText& EditTextModel::MutableFormatted() {
  Invalidate();
  return text_;
}

void EditTextModel::SetBounds(const swf::Rect& r) {
  bounds_ = r;
  setXMin_ = r.xMin;
  Invalidate();
}
void EditTextModel::SetWordWrap(bool v) {
  params_.wordWrap = v;
  Invalidate();
}
void EditTextModel::SetMultiline(bool v) {
  params_.multiline = v;
  Invalidate();
}
void EditTextModel::SetPassword(bool v) {
  params_.password = v;
  Invalidate();
}
void EditTextModel::SetEmbedFonts(bool v) {
  params_.embedFonts = v;
  Invalidate();
}
void EditTextModel::SetAutoSize(AutoSize a) {
  autoSize_ = a;
  Invalidate();
}

const TextLayout& EditTextModel::Layout() const {
  if (!dirty_) return layout_;
  dirty_ = false;
  params_.bounds = bounds_;
  layout_ = LayOut(text_, newFormat_, params_, fonts_);
  ApplyAutoSize();
  look_.bounds = bounds_;
  return layout_;
}

// Auto-sized fields fit their box to the text (plus the gutters): the width
// unless the field wraps, and the height, anchored at the left, centre or right.
void EditTextModel::ApplyAutoSize() const {
  if (autoSize_ == AutoSize::None) return;
  const double height = std::round(layout_.textHeight + 2 * kGutter);
  swf::Rect b = bounds_;
  b.yMax = b.yMin + static_cast<std::int32_t>(height);
  if (!params_.wordWrap) {
    const double width = std::floor(layout_.textWidth) + 2 * kGutter;
    const std::int32_t w = static_cast<std::int32_t>(width);
    const std::int32_t oldW = b.xMax - b.xMin;
    switch (autoSize_) {
      case AutoSize::Center:
        b.xMin += (oldW - w) / 2;
        break;
      case AutoSize::Right:
        b.xMin = b.xMax - w;
        break;
      default:
        break;
    }
    b.xMax = b.xMin + w;
  }
  if (b == bounds_) return;
  // Alignment inside the new box changes glyph positions: lay out once more.
  const double dx = b.xMin - bounds_.xMin;
  bounds_ = b;
  if (params_.wordWrap || dx != 0 || (b.xMax - b.xMin) != (params_.bounds.xMax - params_.bounds.xMin)) {
    params_.bounds = bounds_;
    layout_ = LayOut(text_, newFormat_, params_, fonts_);
  }
}

void EditTextModel::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
}

void EditTextModel::Replace(std::size_t begin, std::size_t end, std::u32string_view text) {
  begin = std::min(begin, text_.size());
  end = std::clamp(end, begin, text_.size());
  std::u32string clean;
  for (char32_t c : text) clean.push_back(c == '\n' ? U'\r' : c);
  text_.Replace(begin, end, clean, newFormat_);
  styledSource_.reset();
  anchor_ = caret_ = begin + clean.size();
  Invalidate();
}

std::size_t EditTextModel::IndexAt(double x, double y) const {
  const TextLayout& l = Layout();
  if (l.lines.empty()) return 0;
  // Into layout space: the lines scrolled up and left, from the top gutter.
  const int scroll = std::clamp(look_.scroll, 1, static_cast<int>(l.lines.size()));
  y = y - (bounds_.yMin + kGutter) + l.lines[scroll - 1].top;
  x += look_.hscroll;
  // The line whose band holds y (below them all: the last).
  const LayoutLine* line = &l.lines.back();
  for (const LayoutLine& candidate : l.lines) {
    if (y < candidate.top + candidate.ascent + candidate.descent + candidate.leading) {
      line = &candidate;
      break;
    }
  }
  // Before the first character whose middle lies right of x.
  std::size_t index = line->begin;
  for (std::size_t n = 0; n + 1 < line->edges.size(); ++n) {
    if (x < (line->edges[n] + line->edges[n + 1]) / 2) break;
    ++index;
  }
  return std::min(index, line->end);
}

void EditTextModel::SetTextColor(swf::Rgba c) {
  newFormat_.color = c;
  text_.Restyle(0, text_.size(), [&](TextFormat& f) { f.color = c; });
  Invalidate();
}

int EditTextModel::MaxHScroll() const {
  const double visible = (bounds_.xMax - bounds_.xMin) - 2 * kGutter;
  return std::max(0, static_cast<int>((Layout().textWidth - visible) / 20));
}

void EditTextModel::SetHScroll(int px) { look_.hscroll = 20.0 * std::clamp(px, 0, MaxHScroll()); }

int EditTextModel::MaxScroll() const { return Layout().MaxScroll(bounds_.yMax - bounds_.yMin); }
int EditTextModel::BottomScroll() const { return Layout().BottomScroll(bounds_.yMax - bounds_.yMin, look_.scroll); }
void EditTextModel::SetScroll(int line) { look_.scroll = std::clamp(line, 1, std::max(1, MaxScroll())); }

void EditTextModel::Draw(GlyphCache& cache, const render::DrawParams& draw) const {
  const TextLayout& l = Layout();
  DrawTextField(cache, l, look_, draw);
}

}  // namespace engine::text
