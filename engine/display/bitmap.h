#pragma once
// A bitmap character placed on the display list directly.
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

class Bitmap final : public DisplayObject {
 public:
  explicit Bitmap(const Character& character) : DisplayObject(Type::Bitmap, &character) {}
};

}  // namespace engine
