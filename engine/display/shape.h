#pragma once
// An instance of a DefineShape character: drawn as the library converted it.
#include "engine/display/defined_bounds.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class Shape final : public DisplayObject {
 public:
  explicit Shape(const Character& character)
      : DisplayObject(Type::Shape, &character), bounds_(DefinedBounds(character)) {}
  Bounds LocalBounds() const override { return bounds_; }

 private:
  Bounds bounds_;
};

}  // namespace engine
