/*
 * Turns font tag bodies into Font, FontInfo, FontName and FontAlignZones values. ReadDefineFont
 * dispatches by tag code to ReadFont1 or ReadFont23. Both locate glyph slices through an offset
 * table and pass them to ReadGlyphs, which parses each slice with ReadGlyphShape. A DefineFontInfo
 * is read on its own and later merged into a version-1 font by ApplyFontInfo. Each reader returns
 * nullopt on failure and, when `error` is non-null, stores the reason there.
 */
#include "swf/records/font_reader.h"

#include "swf/records/shape_reader.h"
#include "swf/tag_codes.h"

namespace swf {
namespace {

// Returns false so callers can write `return Fail(...), std::nullopt` as one statement.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

std::string TrimNuls(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::string ReadCountedName(Reader& r) {
  // The length counts stored bytes, including any trailing NULs that TrimNuls then strips; at most
  // 255.
  const std::uint8_t len = r.U8();
  std::string s;
  s.reserve(len);
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(r.U8()));
  return TrimNuls(std::move(s));
}

// One glyph from its slice of the shape table; a cut or empty glyph is an
// empty shape (fonts store spaces that way).
Shape ReadGlyph(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  Reader r(bytes);
  std::optional<Shape> s = ReadGlyphShape(r);
  return s ? std::move(*s) : Shape{};
}

// Glyph slices from an offset table relative to `table`; `end` is where the
// last glyph stops. False when an offset points outside or runs backwards.
bool ReadGlyphs(std::span<const std::uint8_t> table, const std::vector<std::uint32_t>& offsets, std::uint32_t end,
                std::vector<Shape>& out) {
  // Checking `end` against the table first keeps every subspan inside it. For example, offsets {4,
  // 10} with end 16 give glyph slices [4,10) and [10,16).
  if (end > table.size()) return false;
  out.reserve(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::uint32_t from = offsets[i];
    const std::uint32_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    // from > to rejects offsets that run backwards; to > end rejects an offset past the stop
    // point.
    if (from > to || to > end) return false;
    out.push_back(ReadGlyph(table.subspan(from, to - from)));
  }
  return true;
}

FontFlags ReadInfoFlags(Reader& r, int version) {
  FontFlags f;
  // Bits 0x80 and 0x40 are not read here.
  const std::uint8_t bits = r.U8();
  f.smallText = bits & 0x20;
  f.shiftJis = bits & 0x10;
  f.ansi = bits & 0x08;
  f.italic = bits & 0x04;
  f.bold = bits & 0x02;
  f.wideCodes = bits & 0x01;
  // Only DefineFontInfo2 carries a language byte.
  if (version == 2) f.languageCode = r.U8();
  return f;
}

std::optional<Font> ReadFont1(std::span<const std::uint8_t> body, std::string* error) {
  Reader r(body);
  Font font;
  font.version = 1;
  font.id = r.U16();
  if (r.overrun()) return Fail(error, "font id cut short"), std::nullopt;
  // Offsets are measured from the byte after the font id.
  const std::span<const std::uint8_t> table = body.subspan(2);
  if (table.empty()) return font;  // no glyphs
  const std::uint16_t first = r.U16();
  // The first offset also marks where the table ends, and each entry is two bytes. For example,
  // first = 6 means 3 glyphs.
  const std::size_t count = first / 2;
  // count == 0 means first < 2, which cannot cover even its own entry.
  if (count == 0 || first > table.size()) return Fail(error, "glyph offset table outside the tag"), std::nullopt;
  std::vector<std::uint32_t> offsets{first};
  for (std::size_t i = 1; i < count; ++i) offsets.push_back(r.U16());
  // The last glyph runs to the end of the tag.
  if (r.overrun() || !ReadGlyphs(table, offsets, static_cast<std::uint32_t>(table.size()), font.glyphs)) {
    return Fail(error, "glyph offsets outside the tag"), std::nullopt;
  }
  return font;
}

std::optional<Font> ReadFont23(int version, std::span<const std::uint8_t> body, std::string* error) {
  Reader r(body);
  Font font;
  font.version = version;
  font.id = r.U16();
  const std::uint8_t bits = r.U8();
  font.hasLayout = bits & 0x80;
  font.flags.shiftJis = bits & 0x40;
  font.flags.smallText = bits & 0x20;
  font.flags.ansi = bits & 0x10;
  const bool wideOffsets = bits & 0x08;
  font.flags.wideCodes = bits & 0x04;
  font.flags.italic = bits & 0x02;
  font.flags.bold = bits & 0x01;
  font.flags.languageCode = r.U8();
  font.name = ReadCountedName(r);
  const std::uint16_t count = r.U16();
  if (r.overrun()) return Fail(error, "font header cut short"), std::nullopt;

  // Glyph offsets and the code-table offset both count from here, the start of the offset table.
  const std::size_t tableStart = r.BytePosition();
  const std::span<const std::uint8_t> table = body.subspan(tableStart);
  std::vector<std::uint32_t> offsets(count);
  // wideOffsets selects 32-bit entries instead of 16-bit ones.
  for (auto& o : offsets) o = wideOffsets ? r.U32() : r.U16();
  // The code-table offset is present whenever there are glyphs; a font with
  // none may stop here.
  std::uint32_t codeTable = 0;
  // The code-table offset doubles as the end of the last glyph, which is why it is passed as `end`
  // below.
  if (count > 0 || r.Remaining() > 0) codeTable = wideOffsets ? r.U32() : r.U16();
  if (r.overrun()) return Fail(error, "glyph offset table cut short"), std::nullopt;
  if (count > 0 && !ReadGlyphs(table, offsets, codeTable, font.glyphs)) {
    return Fail(error, "glyph offsets outside the tag"), std::nullopt;
  }
  // A glyphless font with nothing after its header is complete here.
  if (count == 0 && r.Remaining() == 0) return font;

  // The min only matters for a glyphless font, whose codeTable was not checked. It keeps subspan
  // in range, and the reads then overrun instead.
  Reader c(table.subspan(std::min<std::size_t>(codeTable, table.size())));
  font.codes.resize(count);
  // Wide codes are two bytes each, narrow codes one.
  for (auto& code : font.codes) code = font.flags.wideCodes ? c.U16() : c.U8();
  if (c.overrun()) return Fail(error, "code table cut short"), std::nullopt;
  if (!font.hasLayout) return font;

  FontLayout& l = font.layout;
  // The layout follows the code table and is read with the same reader.
  l.ascent = c.U16();
  l.descent = c.U16();
  l.leading = c.S16();
  l.advances.resize(count);
  for (auto& a : l.advances) a = c.S16();
  l.bounds.resize(count);
  for (auto& b : l.bounds) {
    b = ReadRect(c);
    c.Align();
  }
  // Missing ascent, advances or bounds reject the font; only the kerning table may be absent.
  if (c.overrun()) return Fail(error, "font layout cut short"), std::nullopt;
  const std::uint16_t kerningCount = c.U16();
  // Some authoring tools leave the kerning table out; the layout stands without it.
  if (c.overrun()) return font;
  // The smallest pair is 4 bytes, so a bogus count reserves no more than the data could hold. For
  // example, 65535 pairs with 40 bytes left reserves 10.
  l.kerning.reserve(std::min<std::size_t>(kerningCount, c.Remaining() / 4));
  for (std::uint16_t i = 0; i < kerningCount; ++i) {
    KerningPair k;
    k.left = font.flags.wideCodes ? c.U16() : c.U8();
    k.right = font.flags.wideCodes ? c.U16() : c.U8();
    k.adjustment = c.S16();
    // A pair cut short is dropped along with any that follow; the font is still returned.
    if (c.overrun()) break;
    l.kerning.push_back(k);
  }
  return font;
}

}  // namespace

void ApplyFontInfo(Font& font, const FontInfo& info) {
  font.name = info.name;
  // DefineFontInfo (version 1) has no language byte, so the font keeps its own; DefineFontInfo2's
  // value replaces it.
  const std::uint8_t language = info.version == 2 ? info.flags.languageCode : font.flags.languageCode;
  font.flags = info.flags;
  font.flags.languageCode = language;
  font.codes = info.codes;
  // Padded with 0 or truncated so that codes[i] always pairs with glyphs[i].
  font.codes.resize(font.glyphs.size(), 0);
}

std::optional<Font> ReadDefineFont(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::string* error) {
  switch (tagCode) {
    case tag::DefineFont:
      return ReadFont1(body, error);
    case tag::DefineFont2:
      return ReadFont23(2, body, error);
    case tag::DefineFont3:
      return ReadFont23(3, body, error);
    default:
      Fail(error, "not a font tag");
      return std::nullopt;
  }
}

std::optional<FontInfo> ReadDefineFontInfo(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                           std::string* error) {
  if (tagCode != tag::DefineFontInfo && tagCode != tag::DefineFontInfo2) {
    Fail(error, "not a font info tag");
    return std::nullopt;
  }
  Reader r(body);
  FontInfo info;
  info.version = tagCode == tag::DefineFontInfo2 ? 2 : 1;
  info.fontId = r.U16();
  info.name = ReadCountedName(r);
  info.flags = ReadInfoFlags(r, info.version);
  if (r.overrun()) {
    Fail(error, "font info cut short");
    return std::nullopt;
  }
  const std::size_t width = info.flags.wideCodes ? 2 : 1;
  // Codes are read while a whole code remains, so with wide codes a trailing odd byte is ignored.
  info.codes.reserve(r.Remaining() / width);
  while (r.Remaining() >= width) info.codes.push_back(width == 2 ? r.U16() : r.U8());
  return info;
}

std::optional<FontName> ReadDefineFontName(std::span<const std::uint8_t> body, std::string* error) {
  Reader r(body);
  FontName n;
  n.fontId = r.U16();
  n.name = r.String();
  if (r.overrun()) {
    Fail(error, "font name cut short");
    return std::nullopt;
  }
  // The copyright string is optional in practice.
  if (r.Remaining() > 0) n.copyright = r.String();
  return n;
}

std::optional<FontAlignZones> ReadDefineFontAlignZones(std::span<const std::uint8_t> body, std::string* error) {
  Reader r(body);
  FontAlignZones z;
  z.fontId = r.U16();
  // Two bits at the start of the byte after the id; the zone data after them is not read.
  z.csmTableHint = static_cast<std::uint8_t>(r.Bits(2));
  if (r.overrun()) {
    Fail(error, "font align zones cut short");
    return std::nullopt;
  }
  return z;
}

}  // namespace swf
