#pragma once
// Font definitions: DefineFont (glyph shapes only), DefineFont2/3 (shapes,
// code table and optional layout), DefineFontInfo/2 (names and code tables for
// DefineFont), DefineFontName and DefineFontAlignZones. Pure data; readers in
// font_reader.h. Glyph coordinates are in font units: an em square of 1024
// units (DefineFont/2) or 20480 (DefineFont3).
#include <cstdint>
#include <string>
#include <vector>

#include "swf/records/geometry.h"
#include "swf/records/shape.h"

namespace swf {

struct KerningPair {
  std::uint16_t left = 0, right = 0;  // character codes
  std::int16_t adjustment = 0;        // font units, added to the left glyph's advance
  bool operator==(const KerningPair&) const = default;
};

// DefineFont2/3 layout. Ascent, descent and leading are font units.
struct FontLayout {
  std::uint16_t ascent = 0, descent = 0;
  std::int16_t leading = 0;
  std::vector<std::int16_t> advances;  // one per glyph
  std::vector<Rect> bounds;            // one per glyph
  std::vector<KerningPair> kerning;
  bool operator==(const FontLayout&) const = default;
};

struct FontFlags {
  bool bold = false, italic = false, smallText = false, shiftJis = false, ansi = false, wideCodes = false;
  std::uint8_t languageCode = 0;
  bool operator==(const FontFlags&) const = default;
};

struct Font {
  std::uint16_t id = 0;
  int version = 1;   // DefineFont 1, 2 or 3
  std::string name;  // as stored (UTF-8 from SWF 6 on), trailing NULs removed
  FontFlags flags;
  std::vector<Shape> glyphs;
  std::vector<std::uint16_t> codes;  // character code of each glyph; empty until DefineFontInfo for DefineFont
  bool hasLayout = false;
  FontLayout layout;

  // Font units per em: glyphs of a font drawn at height h are scaled by h / EmSquare().
  int EmSquare() const { return version == 3 ? 20480 : 1024; }
};

// DefineFontInfo (version 1) and DefineFontInfo2 (version 2).
struct FontInfo {
  std::uint16_t fontId = 0;
  int version = 1;
  std::string name;
  FontFlags flags;
  std::vector<std::uint16_t> codes;
};

struct FontName {
  std::uint16_t fontId = 0;
  std::string name, copyright;
};

// Read and kept only so the tag is known; hinting zones are not used.
struct FontAlignZones {
  std::uint16_t fontId = 0;
  std::uint8_t csmTableHint = 0;  // 0 thin, 1 medium, 2 thick
};

// Gives a DefineFont its name, style and code table from a DefineFontInfo.
void ApplyFontInfo(Font& font, const FontInfo& info);

}  // namespace swf
