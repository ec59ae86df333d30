#pragma once
// An instance of a DefineMorphShape character, drawn at its ratio (0..65535).
#include <memory>
#include <optional>

#include "engine/display/defined_bounds.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"
#include "engine/render/shape_paths.h"
#include "swf/records/shape.h"

namespace engine {

class MorphShape final : public DisplayObject {
 public:
  explicit MorphShape(const Character& character)
      : DisplayObject(Type::MorphShape, &character), bounds_(DefinedBounds(character)) {}
  Bounds LocalBounds() const override { return bounds_; }

 protected:
  bool HitTestLocal(double x, double y) const override;

 private:
  Bounds bounds_;
  mutable std::optional<swf::MorphShape> morph_;  // read at the first hit test
  mutable std::optional<render::ShapePaths> paths_;
  mutable std::uint16_t pathsRatio_ = 0;
};

}  // namespace engine
