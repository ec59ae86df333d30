#pragma once
// Makes the display object a character stands for.
#include <memory>

#include "engine/context.h"
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

// Null for characters that cannot be placed (fonts, sounds, binary data).
std::shared_ptr<DisplayObject> CreateDisplayObject(const Character& character, Context& context,
                                                   const std::shared_ptr<Library>& library);

}  // namespace engine
