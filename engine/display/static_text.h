#pragma once
// An instance of a DefineText character: glyphs of embedded fonts.
#include "engine/display/defined_bounds.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class StaticText final : public DisplayObject {
 public:
  explicit StaticText(const Character& character)
      : DisplayObject(Type::Text, &character), bounds_(DefinedBounds(character)) {}
  Bounds LocalBounds() const override { return bounds_; }

 private:
  Bounds bounds_;
};

}  // namespace engine
