#pragma once
// SWF edge lists converted into what a 2D library draws: closed fill paths per
// fill style and stroke paths per line style, in drawing order. A shape's
// records may replace the style arrays mid-shape; each set of arrays is a
// layer whose fills are drawn first, then its strokes, before the next layer.
// Coordinates stay in twips (shape space).
#include <cstdint>
#include <variant>
#include <vector>

#include "swf/records/shape.h"

namespace render {

enum class PathVerb : std::uint8_t { Move, Line, Quad };  // Quad: control point, then end point

struct Path {
  std::vector<PathVerb> verbs;
  std::vector<swf::Point> points;  // one per Move/Line, two per Quad
  void MoveTo(swf::Point p);
  void LineTo(swf::Point p);
  void QuadTo(swf::Point c, swf::Point p);
  bool empty() const { return verbs.empty(); }
};

// Closed contours (each Move starts one; the last point meets the first).
struct FillPath {
  swf::FillStyle style;
  Path path;
};
// Open or closed polylines; a contour whose end meets its start is marked closed.
struct StrokePath {
  swf::LineStyle style;
  Path path;
  std::vector<bool> closed;  // one per contour (per Move), in order
};

struct ShapePaths {
  std::vector<std::variant<FillPath, StrokePath>> commands;  // in drawing order
  bool nonZeroWinding = false;                               // DefineShape4's fill winding rule; even-odd otherwise
  swf::Rect bounds;
  std::size_t EdgeCount() const;
};

ShapePaths ConvertShape(const swf::Shape& shape);

// The morph shape at `t` (0 start .. 1 end): styles and edges interpolated
// pairwise, as one ordinary shape (version 4 styles).
swf::Shape InterpolateMorph(const swf::MorphShape& morph, double t);

}  // namespace render
