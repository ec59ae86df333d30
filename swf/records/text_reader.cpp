/*
 * Turns DefineText, DefineText2 and DefineEditText tag bodies into StaticText and EditText values,
 * reading through the shared Reader. Each reader checks overrun only at set points and keeps
 * partial trailing data where movies commonly end early.
 */
#include "swf/records/text_reader.h"

#include "swf/records/reader.h"
#include "swf/tag_codes.h"

namespace swf {
namespace {

void Fail(std::string* error, const char* why) {
  if (error) *error = why;
}

}  // namespace

std::optional<StaticText> ReadDefineText(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                         std::string* error) {
  if (tagCode != tag::DefineText && tagCode != tag::DefineText2) {
    Fail(error, "not a text tag");
    return std::nullopt;
  }
  Reader r(body);
  StaticText t;
  t.version = tagCode == tag::DefineText2 ? 2 : 1;
  t.id = r.U16();
  t.bounds = ReadRect(r);
  t.matrix = ReadMatrix(r);
  // Bit widths for each glyph index and advance in every record of this text.
  const int glyphBits = r.U8();
  const int advanceBits = r.U8();
  if (r.overrun()) {
    Fail(error, "text header cut short");
    return std::nullopt;
  }
  // The widths are capped at 32 because the fields they fill are 32-bit.
  if (glyphBits > 32 || advanceBits > 32) {
    Fail(error, "glyph entry wider than 32 bits");
    return std::nullopt;
  }
  while (true) {
    // A record starts with a flags byte whose high bit is set; a byte with the high bit clear ends
    // the records.
    const std::uint8_t flags = r.U8();
    if (r.overrun()) {
      // Movies whose last record runs to the end of the tag without the end
      // byte are common enough; keep what was read.
      if (!t.records.empty()) return t;
      Fail(error, "text records cut short");
      return std::nullopt;
    }
    if ((flags & 0x80) == 0) return t;  // end of records
    TextRecord rec;
    // The font id and the height share flag 0x08. The id comes before the colour and offsets, the
    // height after them.
    if (flags & 0x08) rec.fontId = r.U16();
    if (flags & 0x04) rec.color = t.version == 2 ? ReadRgba(r) : ReadRgb(r);
    if (flags & 0x01) rec.xOffset = r.S16();
    if (flags & 0x02) rec.yOffset = r.S16();
    if (flags & 0x08) rec.height = r.U16();
    // One count byte, so at most 255 glyphs per record.
    const std::uint8_t count = r.U8();
    rec.glyphs.resize(count);
    for (auto& g : rec.glyphs) {
      // Index and advance are bit-packed back to back with the widths from the header.
      g.index = r.Bits(glyphBits);
      g.advance = r.SignedBits(advanceBits);
    }
    if (r.overrun()) {
      Fail(error, "glyph entries cut short");
      return std::nullopt;
    }
    t.records.push_back(std::move(rec));
  }
}

std::optional<EditText> ReadDefineEditText(std::span<const std::uint8_t> body, std::string* error) {
  Reader r(body);
  EditText e;
  e.id = r.U16();
  e.bounds = ReadRect(r);
  // Two flag bytes. The bits of the first that are not kept as fields say whether text, colour,
  // max length and font follow, and the high bit of the second marks a font class.
  const std::uint8_t a = r.U8();
  const std::uint8_t b = r.U8();
  const bool hasText = a & 0x80;
  e.wordWrap = a & 0x40;
  e.multiline = a & 0x20;
  e.password = a & 0x10;
  e.readOnly = a & 0x08;
  const bool hasColor = a & 0x04;
  const bool hasMaxLength = a & 0x02;
  const bool hasFont = a & 0x01;
  const bool hasFontClass = b & 0x80;
  e.autoSize = b & 0x40;
  e.hasLayout = b & 0x20;
  e.noSelect = b & 0x10;
  e.border = b & 0x08;
  e.wasStatic = b & 0x04;
  e.html = b & 0x02;
  e.useOutlines = b & 0x01;
  if (hasFont) e.fontId = r.U16();
  if (hasFontClass) e.fontClass = r.String();
  // The height is read once when a font id, a font class or both are present.
  if (hasFont || hasFontClass) e.fontHeight = r.U16();
  if (hasColor) e.color = ReadRgba(r);
  if (hasMaxLength) e.maxLength = r.U16();
  if (e.hasLayout) {
    const std::uint8_t align = r.U8();
    // Alignment values above 3 have no TextAlign and fall back to Left.
    e.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
    e.leftMargin = r.U16();
    e.rightMargin = r.U16();
    e.indent = r.S16();
    e.leading = r.S16();
  }
  // The fixed fields are checked before the strings, because the strings below may end with the
  // tag.
  if (r.overrun()) {
    Fail(error, "edit text cut short");
    return std::nullopt;
  }
  // The variable name and the text are NUL-terminated; a tag that ends
  // without the terminator keeps what it has.
  e.variableName = r.String(kMaxNameBytes);
  if (hasText) e.initialText = r.String();
  return e;
}

}  // namespace swf
