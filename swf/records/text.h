#pragma once
// Text definitions: DefineText/DefineText2 (static text: records of glyph
// indices into embedded fonts) and DefineEditText (a text field). Pure data;
// readers in text_reader.h. Coordinates are twips.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/records/geometry.h"

namespace swf {

struct GlyphEntry {
  std::uint32_t index = 0;   // into the current font's glyphs
  std::int32_t advance = 0;  // twips to the next glyph's origin
  bool operator==(const GlyphEntry&) const = default;
};

// A run of glyphs. Fields a record leaves out keep their value from the
// records before it (the pen position moves by the advances).
struct TextRecord {
  std::optional<std::uint16_t> fontId;
  std::optional<Rgba> color;
  std::optional<std::int16_t> xOffset, yOffset;
  std::optional<std::uint16_t> height;  // twips; given together with fontId
  std::vector<GlyphEntry> glyphs;
  bool operator==(const TextRecord&) const = default;
};

struct StaticText {
  std::uint16_t id = 0;
  int version = 1;  // DefineText 1 (RGB colours) or 2 (RGBA)
  Rect bounds;
  Matrix matrix;  // text space to character space
  std::vector<TextRecord> records;
};

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditText {
  std::uint16_t id = 0;
  Rect bounds;
  bool wordWrap = false, multiline = false, password = false, readOnly = false;
  bool autoSize = false, noSelect = false, border = false, wasStatic = false, html = false, useOutlines = false;
  std::optional<std::uint16_t> fontId;
  std::optional<std::string> fontClass;
  std::uint16_t fontHeight = 0;  // twips; with fontId or fontClass
  std::optional<Rgba> color;
  std::optional<std::uint16_t> maxLength;
  bool hasLayout = false;
  TextAlign align = TextAlign::Left;
  std::uint16_t leftMargin = 0, rightMargin = 0;  // twips
  std::int16_t indent = 0;                        // twips
  std::int16_t leading = 0;                       // twips
  std::string variableName;                       // bytes as stored
  std::optional<std::string> initialText;         // bytes as stored
};

}  // namespace swf
