#pragma once
// Display-list fixtures: PlaceObject2 with any of its fields, DefineSprite,
// DefineButton2, and a movie made of frames of tags.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/records/geometry.h"
#include "tests/support/swf_writer.h"

struct Place {
  Place(std::uint16_t depth, std::optional<std::uint16_t> id, std::optional<swf::Matrix> matrix = std::nullopt)
      : depth(depth), id(id), matrix(matrix) {}
  Place& Move() {
    move = true;
    return *this;
  }
  Place& Cxform(const swf::ColorTransform& c) {
    cxform = c;
    return *this;
  }
  Place& Ratio(std::uint16_t r) {
    ratio = r;
    return *this;
  }
  Place& Name(std::string n) {
    name = std::move(n);
    return *this;
  }
  Place& ClipDepth(std::uint16_t d) {
    clipDepth = d;
    return *this;
  }

  std::uint16_t depth;
  std::optional<std::uint16_t> id;  // none: a move of what is at the depth
  std::optional<swf::Matrix> matrix;
  bool move = false;
  std::optional<swf::ColorTransform> cxform;
  std::optional<std::uint16_t> ratio;
  std::string name;
  std::optional<std::uint16_t> clipDepth;
};
SwfTag PlaceObject2Tag(const Place& p);

// A sprite whose frames are the given tag lists (a ShowFrame after each).
SwfTag DefineSpriteTag(std::uint16_t id, const std::vector<std::vector<SwfTag>>& frames);

struct ButtonRecordSpec {
  std::uint8_t states = 0;  // swf::button_state bits
  std::uint16_t id = 0, depth = 1;
  swf::Matrix matrix;
  swf::ColorTransform cxform;
};
struct ButtonActionSpec {
  std::uint16_t conditions = 0;  // swf::button_condition bits
  std::uint8_t key = 0;
  std::vector<swftag::Action> actions;
};
SwfTag DefineButton2Tag(std::uint16_t id, const std::vector<ButtonRecordSpec>& records,
                        const std::vector<ButtonActionSpec>& actions, bool trackAsMenu = false);

// A movie of w x h px whose frames hold the given tags (a ShowFrame after each).
Bytes MovieOfFrames(int widthPx, int heightPx, const std::vector<std::vector<SwfTag>>& frames,
                    std::uint8_t version = 8);
