#pragma once
// A stroked polyline as polygons whose union (non-zero winding) is the
// stroke: one rectangle per segment, the joins between them and the caps at
// open ends, every piece wound the same way. Round joins and caps are arcs
// made of chords within `tolerance` px of the circle.
#include <vector>

#include "render_cairo/aliased_fill.h"
#include "swf/records/shape.h"

namespace render {

struct StrokeStyle {
  double width = 1;  // px
  swf::CapStyle startCap = swf::CapStyle::Round, endCap = swf::CapStyle::Round;
  swf::JoinStyle join = swf::JoinStyle::Round;
  double miterLimit = 3;
  double tolerance = 0.1;
};

// Appends the outline of the polyline `points` (closed: its end joins its start) to `out`.
void OutlineStroke(const std::vector<swf::Point>& points, bool closed, const StrokeStyle& style,
                   std::vector<Contour>& out);

}  // namespace render
