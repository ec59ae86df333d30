#include "swf/records/button.h"

#include <algorithm>

#include "swf/tag_codes.h"

namespace swf {
namespace {

// BUTTONRECORDs up to the end flag; false when the data ends first.
bool ReadRecords(Reader& r, std::span<const std::uint8_t> body, int version, std::vector<ButtonRecord>& out) {
  while (true) {
    const std::uint8_t flags = r.U8();
    if (r.overrun()) return false;
    if (flags == 0) return true;
    ButtonRecord rec;
    rec.states = flags & 0x0F;
    const bool hasFilters = flags & 0x10, hasBlend = flags & 0x20;
    rec.characterId = r.U16();
    rec.depth = r.U16();
    rec.matrix = ReadMatrix(r);
    if (version == 2) {
      rec.cxform = ReadColorTransform(r, true);
      if (hasFilters) {
        const std::size_t from = r.BytePosition();
        ReadFilterList(r);
        const std::size_t to = std::min(r.BytePosition(), body.size());
        if (from < to) rec.filters = body.subspan(from, to - from);
      }
      if (hasBlend) rec.blendMode = r.U8();
    }
    if (r.overrun()) return false;
    out.push_back(std::move(rec));
  }
}

}  // namespace

std::optional<Button> ReadDefineButton(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Button> {
    if (error) *error = why;
    return std::nullopt;
  };
  Button b;
  b.version = tagCode == tag::DefineButton2 ? 2 : 1;
  Reader r(body);
  b.id = r.U16();
  if (b.version == 1) {
    if (!ReadRecords(r, body, 1, b.records)) return fail("button records run past the end of the tag");
    b.actions.push_back({button_condition::OverDownToOverUp, 0, r.Rest()});
    return b;
  }
  b.trackAsMenu = r.U8() & 1;
  const std::size_t offsetAt = r.BytePosition();
  const std::uint16_t actionOffset = r.U16();
  if (!ReadRecords(r, body, 2, b.records)) return fail("button records run past the end of the tag");
  if (actionOffset == 0) return b;
  std::size_t at = offsetAt + actionOffset;
  while (at + 4 <= body.size()) {
    const std::uint16_t size = static_cast<std::uint16_t>(body[at] | body[at + 1] << 8);
    const std::uint8_t c0 = body[at + 2], c1 = body[at + 3];
    ButtonAction a;
    a.conditions = static_cast<std::uint16_t>(c0 | (c1 & 1) << 8);
    a.keyCode = c1 >> 1;
    const std::size_t end = size == 0 ? body.size() : at + size;
    if (size != 0 && (size < 4 || end > body.size())) {
      if (error) *error = "a button action block runs past the end of the tag";
      break;
    }
    a.actions = body.subspan(at + 4, end - (at + 4));
    b.actions.push_back(a);
    if (size == 0) break;
    at = end;
  }
  return b;
}

std::optional<ButtonCxform> ReadDefineButtonCxform(std::span<const std::uint8_t> body) {
  Reader r(body);
  ButtonCxform c;
  c.buttonId = r.U16();
  c.cxform = ReadColorTransform(r, false);
  if (r.overrun()) return std::nullopt;
  return c;
}

}  // namespace swf
