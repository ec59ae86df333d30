#include "engine/text/text_style.h"

namespace engine::text {

void TextStyle::ApplyTo(TextFormat& f) const {
  const TextFormat& v = values;
  if (fields & kFont) f.font = v.font;
  if (fields & kSize) f.size = v.size;
  if (fields & kColor) f.color = v.color;
  if (fields & kBold) f.bold = v.bold;
  if (fields & kItalic) f.italic = v.italic;
  if (fields & kUnderline) f.underline = v.underline;
  if (fields & kAlign) f.align = v.align;
  if (fields & kLeftMargin) f.leftMargin = v.leftMargin;
  if (fields & kRightMargin) f.rightMargin = v.rightMargin;
  if (fields & kIndent) f.indent = v.indent;
  if (fields & kLeading) f.leading = v.leading;
  if (fields & kBlockIndent) f.blockIndent = v.blockIndent;
  if (fields & kKerning) f.kerning = v.kerning;
  if (fields & kLetterSpacing) f.letterSpacing = v.letterSpacing;
}

std::string StyleSheet::Key(std::string_view name) {
  std::string k(name);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return k;
}

const TextStyle* StyleSheet::Find(std::string_view name) const {
  const auto it = styles_.find(Key(name));
  return it == styles_.end() ? nullptr : &it->second;
}

}  // namespace engine::text
