#pragma once
// Quadratic curves as polylines. The points are spread so that every chord
// stays within `tolerance` of the curve and the error is even along it
// (the curve is mapped onto a piece of the parabola y = x^2, whose arc is
// divided evenly by an approximation of its error integral): fewer points
// where the curve is flat, more where it bends. A curve within the tolerance
// of its chord is that chord.
#include <vector>

#include "engine/render/shape_paths.h"
#include "swf/records/geometry.h"

namespace render {

// The end points of the chords from `from` (excluded) to `to` (included).
std::vector<swf::Point> FlattenQuad(swf::Point from, swf::Point control, swf::Point to, double tolerance);

// The path with every curve replaced by its chords (in the path's own units).
Path FlattenPath(const Path& path, double tolerance);

}  // namespace render
