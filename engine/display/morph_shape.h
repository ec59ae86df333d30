#pragma once
// An instance of a DefineMorphShape character, drawn at its ratio (0..65535).
#include "engine/display/defined_bounds.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class MorphShape final : public DisplayObject {
 public:
  explicit MorphShape(const Character& character)
      : DisplayObject(Type::MorphShape, &character), bounds_(DefinedBounds(character)) {}
  Bounds LocalBounds() const override { return bounds_; }

 private:
  Bounds bounds_;
};

}  // namespace engine
