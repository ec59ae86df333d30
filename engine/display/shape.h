#pragma once
// An instance of a DefineShape character: drawn as the library converted it.
#include <memory>

#include "engine/display/defined_bounds.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"
#include "engine/render/shape_paths.h"

namespace engine {

class Shape final : public DisplayObject {
 public:
  explicit Shape(const Character& character)
      : DisplayObject(Type::Shape, &character), bounds_(DefinedBounds(character)) {}
  Bounds LocalBounds() const override { return bounds_; }

 protected:
  bool HitTestLocal(double x, double y) const override;

 private:
  Bounds bounds_;
  mutable std::shared_ptr<const render::ShapePaths> paths_;  // converted at the first hit test
};

}  // namespace engine
