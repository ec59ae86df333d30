#pragma once
// Whether a point (shape twips) lies on a converted shape: inside one of its
// fill paths (by the shape's winding rule) or within half a line's width of
// one of its strokes. Curves are flattened finely enough for pointer picking.
#include "engine/render/shape_paths.h"

namespace render {

bool PathsContain(const ShapePaths& paths, swf::Point p);

}  // namespace render
