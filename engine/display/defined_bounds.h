#pragma once
// The bounds a shape, morph shape (its start) or text definition gives right after its id.
#include "engine/display/display_object.h"
#include "engine/library/library.h"

namespace engine {

Bounds DefinedBounds(const Character& character);

}  // namespace engine
