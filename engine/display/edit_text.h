#pragma once
// An instance of a DefineEditText character: the text field holder.
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class EditText final : public DisplayObject {
 public:
  explicit EditText(const Character& character) : DisplayObject(Type::EditText, &character) {}
};

}  // namespace engine
