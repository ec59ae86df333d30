#pragma once
// What scripts draw into a clip (moveTo, lineTo, curveTo, fills, line
// styles): fills and lines kept per style, in whole twips, and turned into one
// ordinary shape for drawing and hit tests. The fills lie under the lines;
// both lie under the clip's children.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/render/shape_paths.h"
#include "swf/records/shape.h"

namespace engine {

class Drawing {
 public:
  // Forgets everything drawn, the open fill and the line style.
  void Clear();
  // Starts a fill at the pen (ending the open one); none ends it only.
  void BeginFill(std::optional<swf::FillStyle> style);
  // Closes the open fill back to where it began (the closing edge is stroked).
  void EndFill();
  // Lines drawn from now on use `style`; none draws no lines.
  void SetLineStyle(std::optional<swf::LineStyle> style);
  // A gradient (or bitmap) fill for the current line style's strokes.
  void SetLineFill(swf::FillStyle fill);
  void MoveTo(swf::Point twips);
  void LineTo(swf::Point twips);
  void CurveTo(swf::Point control, swf::Point twips);

  bool Empty() const { return fills_.empty() && lines_.empty(); }
  // Changes whenever what the drawing shows changes.
  std::uint32_t Serial() const { return serial_; }
  // The drawing as a shape (an open fill is drawn closed).
  const swf::Shape& AsShape() const;
  const render::ShapePaths& Paths() const;
  // Extent in the clip's space, strokes included.
  Bounds GetBounds() const;
  bool Contains(swf::Point twips) const;

 private:
  struct Segment {
    swf::Point control, to;
    bool curved = false;
  };
  struct Contour {
    swf::Point start;
    std::vector<Segment> segments;
  };
  struct Fill {
    swf::FillStyle style;
    std::vector<Contour> contours;
  };
  struct Line {
    swf::LineStyle style;
    std::vector<Contour> contours;
  };

  void AddSegment(const Segment& s);
  // The edge from the pen back to the open fill contour's start, if any.
  void CloseFillContour(bool stroked);
  void Changed();

  std::vector<Fill> fills_;
  std::vector<Line> lines_;
  bool fillOpen_ = false;
  bool lineOn_ = false;  // lines_.back() takes the lines drawn now
  swf::Point pen_;
  std::uint32_t serial_ = 0;
  mutable std::shared_ptr<const swf::Shape> shape_;
  mutable std::shared_ptr<const render::ShapePaths> paths_;
};

}  // namespace engine
