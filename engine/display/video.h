#pragma once
// An instance of a DefineVideoStream character.
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class Video final : public DisplayObject {
 public:
  explicit Video(const Character& character) : DisplayObject(Type::Video, &character) {}
};

}  // namespace engine
