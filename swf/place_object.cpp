#include "swf/place_object.h"

#include "swf/records/filter.h"
#include "swf/records/reader.h"
#include "swf/tag_codes.h"

namespace swf {
namespace {

// The clip actions of PlaceObject2/3: reserved word, all events, then records
// until an event word of 0. Flags are 16 bits before SWF 6, 32 from it. A
// record fires only for the events the all-events word lists too.
std::vector<ClipAction> ReadClipActions(Reader& r, int swfVersion) {
  std::vector<ClipAction> actions;
  const bool wide = swfVersion >= 6;
  r.U16();  // reserved
  const std::uint32_t allEvents = wide ? r.U32() : r.U16();
  while (r.Remaining() > 0) {
    const std::uint32_t events = wide ? r.U32() : r.U16();
    if (events == 0 || r.overrun()) break;
    std::uint32_t size = r.U32();
    ClipAction action;
    action.events = events;
    if (events & clip_event::KeyPress) {
      if (size == 0) break;
      action.keyCode = r.U8();
      --size;
    }
    const std::size_t left = r.Remaining();
    if (size > left) break;  // a record cut short: keep the ones before it
    const auto rest = r.Rest();
    action.actions = rest.first(size);
    action.events &= allEvents;
    if (action.events) actions.push_back(action);
    // Continue after this record.
    Reader tail(rest.subspan(size));
    r = tail;
  }
  return actions;
}

}  // namespace

std::optional<PlaceObjectTag> ReadPlaceObject(std::uint16_t code, std::span<const std::uint8_t> contents,
                                              int swfVersion) {
  Reader r(contents);
  PlaceObjectTag place;
  if (code == tag::PlaceObject) {
    place.version = 1;
    place.characterId = r.U16();
    place.depth = r.U16();
    place.matrix = ReadMatrix(r);
    if (r.overrun()) return std::nullopt;
    r.Align();
    if (r.Remaining() > 0) {
      place.colorTransform = ReadColorTransform(r, false);
      if (r.overrun()) place.colorTransform.reset();
    }
    return place;
  }
  place.version = code == tag::PlaceObject3 ? 3 : 2;
  const std::uint8_t flags = r.U8();
  std::uint8_t flags2 = 0;
  if (place.version == 3) flags2 = r.U8();
  place.depth = r.U16();
  if (r.overrun()) return std::nullopt;
  place.move = flags & 0x01;
  const bool hasClassName = (flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02));
  if (hasClassName) place.className = r.String(kMaxNameBytes);
  if (flags & 0x02) place.characterId = r.U16();
  if (flags & 0x04) place.matrix = ReadMatrix(r);
  if (flags & 0x08) place.colorTransform = ReadColorTransform(r, true);
  if (flags & 0x10) place.ratio = r.U16();
  if (flags & 0x20) place.name = r.String(kMaxNameBytes);
  if (flags & 0x40) place.clipDepth = r.U16();
  if (r.overrun()) return std::nullopt;
  if (flags2 & 0x01) {
    // The filter list is kept unread for the renderer; its extent is what a read takes.
    const auto rest = r.Rest();
    Reader filters(rest);
    if (!ReadFilterList(filters) || filters.overrun()) return place;
    const std::size_t used = filters.BytePosition();
    place.filters = rest.first(used);
    r = Reader(rest.subspan(used));
  }
  if (flags2 & 0x02) place.blendMode = r.U8();
  if (flags2 & 0x04) place.cacheAsBitmap = r.U8() != 0;
  if (flags2 & 0x20) place.visible = r.U8() != 0;
  if (flags2 & 0x40) ReadRgba(r);  // opaque background colour: drawn by no one in AVM1
  if (r.overrun()) return place;   // what was read before the cut stands
  if (flags & 0x80) place.clipActions = ReadClipActions(r, swfVersion);
  return place;
}

}  // namespace swf
