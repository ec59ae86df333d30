/*
 * Hit-tests a point against converted shape paths. PathsContain first rejects points outside the
 * shape's bounds, then tries each fill or stroke command in order and stops at the first hit.
 * Fills use a ray-crossing count and strokes use distance to segments. Both go through Flatten,
 * which breaks each curve into a fixed number of chords and reports each contour's ends so fills
 * can be closed.
 */
#include "engine/render/path_hit.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// Every curve gets 8 chords whatever its size.
constexpr int kQuadSteps = 8;
constexpr double kHairline = 20;  // twips: a hairline or zero-width line still takes a pixel

// Calls `segment(a, b)` for each straight piece of the path, contour by
// contour; `contourEnd(first, last)` after each.
template <class Segment, class ContourEnd>
void Flatten(const Path& path, Segment&& segment, ContourEnd&& contourEnd) {
  std::size_t pi = 0;
  swf::Point pen, start;
  bool open = false;
  for (const PathVerb verb : path.verbs) {
    switch (verb) {
      case PathVerb::Move:
        // A Move first ends the contour before it.
        if (open) contourEnd(start, pen);
        pen = start = path.points[pi++];
        open = true;
        break;
      case PathVerb::Line: {
        const swf::Point to = path.points[pi++];
        segment(pen, to);
        pen = to;
        break;
      }
      case PathVerb::Quad: {
        const swf::Point c = path.points[pi], to = path.points[pi + 1];
        pi += 2;
        swf::Point prev = pen;
        for (int i = 1; i <= kQuadSteps; ++i) {
          const double t = static_cast<double>(i) / kQuadSteps, u = 1 - t;
          const swf::Point q{u * u * pen.x + 2 * u * t * c.x + t * t * to.x,
                             u * u * pen.y + 2 * u * t * c.y + t * t * to.y};
          segment(prev, q);
          prev = q;
        }
        pen = to;
        break;
      }
    }
  }
  if (open) contourEnd(start, pen);
}

bool InsideFill(const Path& path, swf::Point p, bool nonZero) {
  int winding = 0, crossings = 0;
  auto segment = [&](swf::Point a, swf::Point b) {
    // A ray to the right of p: count edges that cross it.
    if ((a.y <= p.y) == (b.y <= p.y)) return;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x) return;
    ++crossings;
    // Upward and downward crossings cancel for the non-zero rule.
    winding += b.y > a.y ? 1 : -1;
  };
  // Contours are closed: the last point meets the first.
  Flatten(path, segment, [&](swf::Point first, swf::Point last) {
    // The closing edge is added only when the contour does not already end where it began.
    if (first != last) segment(last, first);
  });
  // The even-odd rule uses the parity of the crossings; non-zero uses their signed sum.
  return nonZero ? winding != 0 : (crossings & 1) != 0;
}

double DistanceSquared(swf::Point p, swf::Point a, swf::Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = dx * dx + dy * dy;
  // A zero-length segment gives t = 0, the distance to its one point.
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

bool OnStroke(const StrokePath& stroke, swf::Point p) {
  // Half the width, with hairlines raised to 20 twips: width 0 gives 10 twips either side, width
  // 60 gives 30.
  const double half = std::max<double>(stroke.style.width, kHairline) / 2;
  bool hit = false;
  // Once a segment hits, the remaining segments skip the distance test.
  Flatten(
      stroke.path, [&](swf::Point a, swf::Point b) { hit = hit || DistanceSquared(p, a, b) <= half * half; },
      [](swf::Point, swf::Point) {});
  return hit;
}

}  // namespace

bool PathsContain(const ShapePaths& paths, swf::Point p) {
  const swf::Rect& b = paths.bounds;
  // The bounds test is used only when the bounds have width; with empty bounds every command is
  // tried.
  if (b.xMax > b.xMin && (p.x < b.xMin || p.x > b.xMax || p.y < b.yMin || p.y > b.yMax)) return false;
  for (const auto& command : paths.commands) {
    if (const auto* fill = std::get_if<FillPath>(&command)) {
      if (InsideFill(fill->path, p, paths.nonZeroWinding)) return true;
    } else if (OnStroke(std::get<StrokePath>(command), p)) {
      return true;
    }
  }
  return false;
}

}  // namespace render
