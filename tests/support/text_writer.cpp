/*
 * Writes font, font info, font name, static text and edit text definitions as tag bodies, using
 * local little-endian writers and the shape writer for glyph outlines, matrices and RECTs. Each
 * function first sets flag bits for the optional fields that are present, then writes those fields
 * in a fixed order. MakeBoxFont builds a synthetic font for DefineFontTag to write, and
 * WriteTextRecordSeeds runs each writer into one fuzzer seed file.
 */
#include "tests/support/text_writer.h"

#include <algorithm>

#include "swf/tag_codes.h"
#include "tests/support/shape_writer.h"

namespace {

void U8(Bytes& out, std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
void U16(Bytes& out, std::uint32_t v) {
  U8(out, v & 0xFF);
  U8(out, (v >> 8) & 0xFF);
}
void U32(Bytes& out, std::uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}
void Append(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
void String(Bytes& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}
void Color(Bytes& out, swf::Rgba c, bool alpha) {
  U8(out, c.r);
  U8(out, c.g);
  U8(out, c.b);
  if (alpha) U8(out, c.a);
}
Bytes Rect(const swf::Rect& r) { return WriteRect(r.xMin, r.xMax, r.yMin, r.yMax); }

// Returns the bits needed for an unsigned value: 0 for 0, 2 for 3, 3 for 5.
int UnsignedWidth(std::uint32_t v) {
  int n = 0;
  while (v >> n) ++n;
  return n;
}
// Returns the smallest two's-complement width, at least 1 even for 0: 100 needs 8 (range
// -128..127) and 200 needs 9.
int SignedWidth(std::int32_t v) {
  int n = 1;
  while (v < -(std::int64_t{1} << (n - 1)) || v >= (std::int64_t{1} << (n - 1))) ++n;
  return n;
}

}  // namespace

SwfTag DefineFontTag(const swf::Font& font, bool wideOffsets) {
  std::vector<Bytes> glyphs;
  for (const auto& g : font.glyphs) glyphs.push_back(WriteGlyphShape(g));
  std::size_t glyphBytes = 0;
  for (const auto& g : glyphs) glyphBytes += g.size();

  Bytes out;
  U16(out, font.id);
  if (font.version == 1) {
    // DefineFont offsets count from the start of the offset table, so the first glyph sits right
    // after 2 bytes per glyph. Two glyphs of 5 and 7 bytes get offsets 4 and 9.
    std::uint32_t at = static_cast<std::uint32_t>(2 * glyphs.size());
    for (const auto& g : glyphs) {
      U16(out, at);
      at += static_cast<std::uint32_t>(g.size());
    }
    for (const auto& g : glyphs) Append(out, g);
    return {swf::tag::DefineFont, out};
  }
  const std::size_t n = glyphs.size();
  // The table holds n + 1 offsets, the last one pointing at the code table after all glyphs. Wide
  // offsets are forced once that last offset would pass 0xFFFF.
  wideOffsets = wideOffsets || 2 * (n + 1) + glyphBytes > 0xFFFF;
  const std::uint8_t flags = (font.hasLayout ? 0x80 : 0) | (font.flags.shiftJis ? 0x40 : 0) |
                             (font.flags.smallText ? 0x20 : 0) | (font.flags.ansi ? 0x10 : 0) |
                             (wideOffsets ? 0x08 : 0) | (font.flags.wideCodes ? 0x04 : 0) |
                             (font.flags.italic ? 0x02 : 0) | (font.flags.bold ? 0x01 : 0);
  U8(out, flags);
  U8(out, font.flags.languageCode);
  // One length byte, then the name bytes with no terminator.
  U8(out, font.name.size());
  out.insert(out.end(), font.name.begin(), font.name.end());
  U16(out, n);
  const std::uint32_t width = wideOffsets ? 4 : 2;
  std::uint32_t at = static_cast<std::uint32_t>(width * (n + 1));
  // Every offset in the table, the code-table offset included, uses the one width chosen above.
  auto offset = [&](std::uint32_t v) { wideOffsets ? U32(out, v) : U16(out, v); };
  for (const auto& g : glyphs) {
    offset(at);
    at += static_cast<std::uint32_t>(g.size());
  }
  offset(at);  // code table
  for (const auto& g : glyphs) Append(out, g);
  // The code width chosen by wideCodes is reused for the kerning pairs below.
  auto code = [&](std::uint16_t c) { font.flags.wideCodes ? U16(out, c) : U8(out, c); };
  // A font with fewer codes than glyphs is padded with code 0, so the table has one entry per
  // glyph; advances and bounds below are padded the same way.
  for (std::size_t i = 0; i < n; ++i) code(i < font.codes.size() ? font.codes[i] : 0);
  if (font.hasLayout) {
    const swf::FontLayout& l = font.layout;
    U16(out, l.ascent);
    U16(out, l.descent);
    U16(out, static_cast<std::uint16_t>(l.leading));
    for (std::size_t i = 0; i < n; ++i) U16(out, static_cast<std::uint16_t>(i < l.advances.size() ? l.advances[i] : 0));
    for (std::size_t i = 0; i < n; ++i) Append(out, Rect(i < l.bounds.size() ? l.bounds[i] : swf::Rect{}));
    U16(out, l.kerning.size());
    for (const auto& k : l.kerning) {
      code(k.left);
      code(k.right);
      U16(out, static_cast<std::uint16_t>(k.adjustment));
    }
  }
  // Any version other than 1 and 3 writes DefineFont2.
  return {font.version == 3 ? swf::tag::DefineFont3 : swf::tag::DefineFont2, out};
}

SwfTag DefineFontInfoTag(const swf::FontInfo& info) {
  Bytes out;
  U16(out, info.fontId);
  U8(out, info.name.size());
  out.insert(out.end(), info.name.begin(), info.name.end());
  const auto& f = info.flags;
  // DefineFontInfo orders its flag bits differently from DefineFont2, with wideCodes in the lowest
  // bit.
  U8(out, (f.smallText ? 0x20 : 0) | (f.shiftJis ? 0x10 : 0) | (f.ansi ? 0x08 : 0) | (f.italic ? 0x04 : 0) |
              (f.bold ? 0x02 : 0) | (f.wideCodes ? 0x01 : 0));
  // Only DefineFontInfo2 carries the language code byte.
  if (info.version == 2) U8(out, f.languageCode);
  for (auto c : info.codes) f.wideCodes ? U16(out, c) : U8(out, c);
  return {info.version == 2 ? swf::tag::DefineFontInfo2 : swf::tag::DefineFontInfo, out};
}

SwfTag DefineFontNameTag(const swf::FontName& name) {
  Bytes out;
  U16(out, name.fontId);
  String(out, name.name);
  String(out, name.copyright);
  return {swf::tag::DefineFontName, out};
}

SwfTag DefineTextTag(const swf::StaticText& text) {
  // Both widths are maxima over every glyph entry of every record, so the whole tag shares them;
  // with no glyphs both stay 0. The seed below, with indices 0 and 3 and advances 100 and 200,
  // gets 2 and 9 bits, 11 bits an entry.
  int glyphBits = 0, advanceBits = 0;
  for (const auto& r : text.records) {
    for (const auto& g : r.glyphs) {
      glyphBits = std::max(glyphBits, UnsignedWidth(g.index));
      advanceBits = std::max(advanceBits, SignedWidth(g.advance));
    }
  }
  Bytes out;
  U16(out, text.id);
  Append(out, Rect(text.bounds));
  Append(out, WriteMatrixRecord(text.matrix));
  U8(out, glyphBits);
  U8(out, advanceBits);
  for (const auto& r : text.records) {
    // Each record starts with a style byte: 0x80 marks a style record, and the low bits say which
    // of font, color, y offset and x offset follow. The fields are then written as font, color, x,
    // y.
    U8(out, 0x80 | (r.fontId ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.yOffset ? 0x02 : 0) | (r.xOffset ? 0x01 : 0));
    if (r.fontId) U16(out, *r.fontId);
    // The color has an alpha byte only in DefineText2.
    if (r.color) Color(out, *r.color, text.version == 2);
    if (r.xOffset) U16(out, static_cast<std::uint16_t>(*r.xOffset));
    if (r.yOffset) U16(out, static_cast<std::uint16_t>(*r.yOffset));
    // Height is written with the font ID, as 0 when no height is given.
    if (r.fontId) U16(out, r.height.value_or(0));
    U8(out, r.glyphs.size());
    // Each record gets a fresh BitWriter, so its glyph entries end on a byte boundary: the seed's
    // two 11-bit entries take 3 bytes.
    BitWriter bits;
    for (const auto& g : r.glyphs) {
      bits.Put(g.index, glyphBits);
      bits.PutSigned(g.advance, advanceBits);
    }
    Append(out, bits.Take());
  }
  // A zero byte ends the record list.
  U8(out, 0);
  return {text.version == 2 ? swf::tag::DefineText2 : swf::tag::DefineText, out};
}

SwfTag DefineEditTextTag(const swf::EditText& e) {
  Bytes out;
  U16(out, e.id);
  Append(out, Rect(e.bounds));
  U8(out, (e.initialText ? 0x80 : 0) | (e.wordWrap ? 0x40 : 0) | (e.multiline ? 0x20 : 0) | (e.password ? 0x10 : 0) |
              (e.readOnly ? 0x08 : 0) | (e.color ? 0x04 : 0) | (e.maxLength ? 0x02 : 0) | (e.fontId ? 0x01 : 0));
  U8(out, (e.fontClass ? 0x80 : 0) | (e.autoSize ? 0x40 : 0) | (e.hasLayout ? 0x20 : 0) | (e.noSelect ? 0x10 : 0) |
              (e.border ? 0x08 : 0) | (e.wasStatic ? 0x04 : 0) | (e.html ? 0x02 : 0) | (e.useOutlines ? 0x01 : 0));
  if (e.fontId) U16(out, *e.fontId);
  if (e.fontClass) String(out, *e.fontClass);
  // Font height follows when either a font ID or a font class was written.
  if (e.fontId || e.fontClass) U16(out, e.fontHeight);
  // Edit text color always carries alpha.
  if (e.color) Color(out, *e.color, true);
  if (e.maxLength) U16(out, *e.maxLength);
  if (e.hasLayout) {
    U8(out, static_cast<std::uint8_t>(e.align));
    U16(out, e.leftMargin);
    U16(out, e.rightMargin);
    U16(out, static_cast<std::uint16_t>(e.indent));
    U16(out, static_cast<std::uint16_t>(e.leading));
  }
  // The variable name is always written, null-terminated even when empty; the initial text only
  // when its flag was set.
  String(out, e.variableName);
  if (e.initialText) String(out, *e.initialText);
  return {swf::tag::DefineEditText, out};
}

swf::Font MakeBoxFont(std::uint16_t id, int version, std::uint16_t firstCode, int glyphCount, const std::string& name) {
  swf::Font f;
  f.id = id;
  f.version = version;
  f.name = name;
  // Wide codes are used for DefineFont3 and whenever firstCode + glyphCount passes 0xFF.
  f.flags.wideCodes = version == 3 || firstCode + glyphCount > 0xFF;
  f.hasLayout = version >= 2;
  const int em = f.EmSquare();
  const int gap = em / 16;
  const int ascent = em * 7 / 8, descent = em / 8;
  f.layout.ascent = static_cast<std::uint16_t>(ascent);
  f.layout.descent = static_cast<std::uint16_t>(descent);
  f.layout.leading = static_cast<std::int16_t>(em / 16);
  for (int i = 0; i < glyphCount; ++i) {
    // Sizes repeat every eight glyphs. Glyph 9 has i % 8 = 1, so it is em/4 + em/16 wide and em/2
    // + em/32 high, and its advance adds an em/16 gap.
    const int w = em / 4 + (em / 16) * (i % 8);
    const int h = em / 2 + (em / 32) * (i % 8);
    // The box spans y from -h to 0, so it stands on the baseline.
    swf::Shape g = ShapeBuilder().Fill1(1).Rectangle(0, -h, w, h).Build(0, 1, {0, w, -h, 0});
    // The glyph's own shape bounds are emptied; the box bounds go into layout.bounds instead.
    g.bounds = {};
    f.glyphs.push_back(std::move(g));
    f.codes.push_back(static_cast<std::uint16_t>(firstCode + i));
    f.layout.advances.push_back(static_cast<std::int16_t>(w + gap));
    f.layout.bounds.push_back({0, w, -h, 0});
  }
  return f;
}

void WriteTextRecordSeeds(const std::string& dir) {
  // Each seed file holds the selector byte and then a tag body without its tag header, and is
  // named after the selector.
  auto seed = [&](std::uint8_t selector, const SwfTag& tag) {
    Bytes b{selector};
    Append(b, tag.body);
    WriteFileBytes(dir + "/text-records-" + std::to_string(selector) + ".bin", b);
  };
  // Selectors 0 to 2 are DefineFont versions 1 to 3; the kerning pair only reaches the bytes for
  // versions 2 and 3, whose fonts have a layout.
  for (int v : {1, 2, 3}) {
    swf::Font f = MakeBoxFont(1, v, 'a', 5);
    f.layout.kerning = {{'a', 'b', -20}};
    seed(static_cast<std::uint8_t>(v - 1), DefineFontTag(f));
  }
  seed(3, DefineFontInfoTag({1, 2, "Info", {.wideCodes = true}, {'a', 'b', 'c'}}));
  seed(4, DefineFontNameTag({1, "Name", "Copyright"}));
  swf::StaticText t;
  t.id = 2;
  t.records = {{1, swf::Rgba{1, 2, 3, 4}, 10, 200, 240, {{0, 100}, {3, 200}}}};
  seed(5, DefineTextTag(t));
  // The same text goes out as DefineText (5) and DefineText2 (6); the bodies differ only in the
  // color's alpha byte.
  t.version = 2;
  seed(6, DefineTextTag(t));
  swf::EditText e;
  e.id = 3;
  e.fontId = 1;
  e.fontHeight = 240;
  e.hasLayout = true;
  e.html = true;
  e.initialText = "<b>x</b>";
  seed(7, DefineEditTextTag(e));
}
