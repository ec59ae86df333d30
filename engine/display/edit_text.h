#pragma once
// An instance of a DefineEditText character: the text field holder.
#include "engine/display/defined_bounds.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class EditText final : public DisplayObject {
 public:
  explicit EditText(const Character& character)
      : DisplayObject(Type::EditText, &character), bounds_(DefinedBounds(character)) {}
  Bounds LocalBounds() const override { return bounds_; }

 private:
  Bounds bounds_;
};

}  // namespace engine
