#pragma once
// An instance of a DefineShape character: drawn as the library converted it.
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class Shape final : public DisplayObject {
 public:
  explicit Shape(const Character& character) : DisplayObject(Type::Shape, &character) {}
};

}  // namespace engine
