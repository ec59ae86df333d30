/*
 * Builds SWF tag bodies for display-list tests: PlaceObject2 from a Place, DefineSprite from
 * per-frame tag lists, DefineButton2 from record and action specs, and a movie from frames. Tags
 * nested in a sprite are serialized by AppendTag and button actions by ActionBytes.
 */
#include "tests/support/display_writer.h"

#include "tests/support/shape_writer.h"

namespace {

void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

void AppendTag(Bytes& to, const SwfTag& tag) {
  // Always the long header form: the low six bits all set mean a 32-bit length follows, even for
  // bodies short enough for the short form.
  PutU16(to, static_cast<std::uint16_t>(tag.code << 6 | 0x3F));
  const auto n = static_cast<std::uint32_t>(tag.body.size());
  for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  Append(to, tag.body);
}

Bytes ActionBytes(const std::vector<swftag::Action>& actions) {
  Bytes b;
  for (const auto& a : actions) {
    b.push_back(a.code);
    // Action codes from 0x80 up carry a 16-bit payload length and the payload; lower codes are one
    // byte. A 0 byte ends the list.
    if (a.code >= 0x80) {
      PutU16(b, static_cast<std::uint16_t>(a.payload.size()));
      Append(b, a.payload);
    }
  }
  b.push_back(0);
  return b;
}

}  // namespace

SwfTag PlaceObject2Tag(const Place& p) {
  SwfTag t{swf::tag::PlaceObject2, {}, false};
  // Each flag bit marks a field that follows, and the fields are written below in the same bit
  // order; an empty name means no name field.
  const std::uint8_t flags = (p.move ? 0x01 : 0) | (p.id ? 0x02 : 0) | (p.matrix ? 0x04 : 0) | (p.cxform ? 0x08 : 0) |
                             (p.ratio ? 0x10 : 0) | (p.name.empty() ? 0 : 0x20) | (p.clipDepth ? 0x40 : 0);
  t.body.push_back(flags);
  PutU16(t.body, p.depth);
  if (p.id) PutU16(t.body, *p.id);
  if (p.matrix) Append(t.body, WriteMatrixRecord(*p.matrix));
  if (p.cxform) Append(t.body, WriteColorTransformRecord(*p.cxform, true));
  if (p.ratio) PutU16(t.body, *p.ratio);
  if (!p.name.empty()) {
    Append(t.body, Bytes(p.name.begin(), p.name.end()));
    t.body.push_back(0);
  }
  if (p.clipDepth) PutU16(t.body, *p.clipDepth);
  return t;
}

SwfTag DefineSpriteTag(std::uint16_t id, const std::vector<std::vector<SwfTag>>& frames) {
  SwfTag t{swf::tag::DefineSprite, {}, false};
  PutU16(t.body, id);
  PutU16(t.body, static_cast<std::uint16_t>(frames.size()));
  for (const auto& frame : frames) {
    for (const auto& tag : frame) AppendTag(t.body, tag);
    AppendTag(t.body, swftag::ShowFrameTag());
  }
  AppendTag(t.body, SwfTag{swf::tag::End, {}, false});
  return t;
}

SwfTag DefineButton2Tag(std::uint16_t id, const std::vector<ButtonRecordSpec>& records,
                        const std::vector<ButtonActionSpec>& actions, bool trackAsMenu) {
  SwfTag t{swf::tag::DefineButton2, {}, false};
  PutU16(t.body, id);
  t.body.push_back(trackAsMenu ? 1 : 0);
  // Placeholder for the 16-bit offset from this field to the first action record, left 0 when
  // there are no actions. With no records it sits 3 bytes in, the terminator makes the body 6
  // bytes, so the offset would be 3.
  const std::size_t offsetAt = t.body.size();
  PutU16(t.body, 0);
  for (const auto& r : records) {
    t.body.push_back(r.states);
    PutU16(t.body, r.id);
    PutU16(t.body, r.depth);
    Append(t.body, WriteMatrixRecord(r.matrix));
    Append(t.body, WriteColorTransformRecord(r.cxform, true));
  }
  t.body.push_back(0);
  if (actions.empty()) return t;
  const auto offset = static_cast<std::uint16_t>(t.body.size() - offsetAt);
  t.body[offsetAt] = static_cast<std::uint8_t>(offset);
  t.body[offsetAt + 1] = static_cast<std::uint8_t>(offset >> 8);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const Bytes code = ActionBytes(actions[i].actions);
    const bool last = i + 1 == actions.size();
    // Each record's size counts its own 4 header bytes plus its actions, reaching the next record;
    // the last record has 0.
    PutU16(t.body, last ? 0 : static_cast<std::uint16_t>(4 + code.size()));
    t.body.push_back(static_cast<std::uint8_t>(actions[i].conditions));
    // Conditions bit 8 shares this byte with the key code shifted left by one: conditions 0x0108
    // with key 13 gives bytes 0x08 and 27.
    t.body.push_back(static_cast<std::uint8_t>(actions[i].key << 1 | (actions[i].conditions >> 8 & 1)));
    Append(t.body, code);
  }
  return t;
}

Bytes MovieOfFrames(int widthPx, int heightPx, const std::vector<std::vector<SwfTag>>& frames, std::uint8_t version) {
  SwfMovie m = MakeSimpleMovie(widthPx, heightPx, 0);
  m.version = version;
  m.frameCount = static_cast<std::uint16_t>(frames.size());
  for (const auto& frame : frames) {
    m.tags.insert(m.tags.end(), frame.begin(), frame.end());
    m.tags.push_back(swftag::ShowFrameTag());
  }
  return WriteSwf(m);
}
