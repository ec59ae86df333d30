#pragma once
// Polygons filled without anti-aliasing, pixel by pixel as a GPU does: a
// pixel is inside when its centre is, and a centre exactly on an edge counts
// for the left and top edges only (spans take centres in [left, right), rows
// take edges over [top, bottom)). Points are first snapped to 1/256 px, and
// the rest is exact integer arithmetic, so the same polygon always covers
// the same pixels.
#include <cstdint>
#include <vector>

#include "swf/records/geometry.h"

namespace render {

using Contour = std::vector<swf::Point>;  // closed: the last point meets the first

// One byte per pixel (0 or 255) over [x, x + width) x [y, y + height), rows `stride` bytes apart.
struct Coverage {
  int x = 0, y = 0, width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> pixels;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The pixels the contours cover inside [0, clipWidth) x [0, clipHeight) (device px).
Coverage FillAliased(const std::vector<Contour>& contours, bool nonZero, int clipWidth, int clipHeight);

}  // namespace render
