#pragma once
// An instance of a DefineText character: glyphs of embedded fonts.
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class StaticText final : public DisplayObject {
 public:
  explicit StaticText(const Character& character) : DisplayObject(Type::Text, &character) {}
};

}  // namespace engine
