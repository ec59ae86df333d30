#pragma once
// PlaceObject, PlaceObject2 and PlaceObject3 as one record.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "swf/records/geometry.h"

namespace swf {

// One onClipEvent block: the events (flags as a little-endian 32-bit word:
// load 0x1, enterFrame 0x2, unload 0x4, ... construct 0x40000), the key code of
// a keyPress event, and the action records.
struct ClipAction {
  std::uint32_t events = 0;
  std::uint8_t keyCode = 0;
  std::span<const std::uint8_t> actions;
};

namespace clip_event {
constexpr std::uint32_t Load = 0x1, EnterFrame = 0x2, Unload = 0x4, MouseMove = 0x8, MouseDown = 0x10, MouseUp = 0x20,
                        KeyDown = 0x40, KeyUp = 0x80, Data = 0x100, Initialize = 0x200, Press = 0x400, Release = 0x800,
                        ReleaseOutside = 0x1000, RollOver = 0x2000, RollOut = 0x4000, DragOver = 0x8000,
                        DragOut = 0x10000, KeyPress = 0x20000, Construct = 0x40000;
}

struct PlaceObjectTag {
  int version = 1;  // 1, 2 or 3
  std::uint16_t depth = 0;
  bool move = false;  // changes the object at the depth (with a character: replaces it)
  std::optional<std::uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clipDepth;
  std::optional<std::string> className;  // PlaceObject3 with a class name
  std::optional<std::uint8_t> blendMode;
  std::optional<std::span<const std::uint8_t>> filters;  // the filter list, unread
  std::optional<bool> cacheAsBitmap;
  std::optional<bool> visible;
  std::vector<ClipAction> clipActions;
};

// Reads one of the three tags; nullopt when it is too short to say where to place what.
std::optional<PlaceObjectTag> ReadPlaceObject(std::uint16_t code, std::span<const std::uint8_t> contents,
                                              int swfVersion);

}  // namespace swf
