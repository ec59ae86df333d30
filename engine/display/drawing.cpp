/*
 * Records drawing-API calls as filled and stroked contours and turns them into an swf::Shape for
 * drawing and hit tests. fills_ and lines_ each hold a style with its contours; pen_ is the
 * current point. Each edge goes to the open fill's last contour and, when a line style is on, to
 * the last line style's contours, so one call can both fill and stroke. AsShape and Paths are
 * built lazily and cached; Changed drops both caches, so every change that affects the result must
 * call it.
 */
#include "engine/display/drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/path_hit.h"

namespace engine {
namespace {

bool Same(swf::Point a, swf::Point b) { return a.x == b.x && a.y == b.y; }

// The point grows into a square of half-side pad, used to widen strokes by half their width.
void AddPoint(Bounds& b, swf::Point p, double pad) { b.Add(Bounds{p.x - pad, p.y - pad, p.x + pad, p.y + pad, false}); }

// The quadratic's extent: its ends and the extremes between them.
void AddQuad(Bounds& b, swf::Point from, swf::Point c, swf::Point to, double pad) {
  AddPoint(b, to, pad);
  // The quadratic's derivative is zero at t = (p0 - p1) / (p0 - 2p1 + p2); only interior t adds a
  // point, since callers add the start and the end is added above. For 0, 10, 0: t = 0.5, extreme
  // 5.
  auto extreme = [](double p0, double p1, double p2) -> std::optional<double> {
    const double d = p0 - 2 * p1 + p2;
    if (d == 0) return std::nullopt;
    const double t = (p0 - p1) / d;
    if (t <= 0 || t >= 1) return std::nullopt;
    return t;
  };
  for (const auto t : {extreme(from.x, c.x, to.x), extreme(from.y, c.y, to.y)}) {
    if (!t) continue;
    const double u = 1 - *t;
    AddPoint(b,
             {u * u * from.x + 2 * u * *t * c.x + *t * *t * to.x, u * u * from.y + 2 * u * *t * c.y + *t * *t * to.y},
             pad);
  }
}

}  // namespace

void Drawing::Changed() {
  // serial_ grows with each change, and both caches are rebuilt on next use.
  ++serial_;
  shape_.reset();
  paths_.reset();
}

void Drawing::Clear() {
  fills_.clear();
  lines_.clear();
  // Afterwards no fill or line style is active; one must be set again before anything shows.
  fillOpen_ = false;
  lineOn_ = false;
  pen_ = {};
  Changed();
}

void Drawing::BeginFill(std::optional<swf::FillStyle> style) {
  // The previous fill is closed first with a stroked edge; passing none just ends it. The new
  // fill's first contour starts at the pen.
  EndFill();
  if (!style) return;
  fills_.push_back(Fill{std::move(*style), {Contour{pen_, {}}}});
  fillOpen_ = true;
}

void Drawing::EndFill() {
  if (!fillOpen_) return;
  CloseFillContour(true);
  fillOpen_ = false;
  Changed();
}

void Drawing::SetLineStyle(std::optional<swf::LineStyle> style) {
  // Passing none stops stroking but keeps earlier styles, so lines drawn with them stay.
  lineOn_ = style.has_value();
  if (style) lines_.push_back(Line{std::move(*style), {}});
}

void Drawing::SetLineFill(swf::FillStyle fill) {
  // lines_ is never empty while lineOn_ holds, since turning it on pushes a style.
  if (!lineOn_) return;
  Line& line = lines_.back();
  if (!line.contours.empty()) {
    // Lines drawn so far keep their look: the new fill starts a new style.
    swf::LineStyle style = line.style;
    lines_.push_back(Line{std::move(style), {}});
  }
  lines_.back().style.fill = std::move(fill);
}

void Drawing::CloseFillContour(bool stroked) {
  if (!fillOpen_) return;
  Contour& contour = fills_.back().contours.back();
  // Nothing to close when the contour has no edges or already ends at its start.
  if (contour.segments.empty() || Same(contour.segments.back().to, contour.start)) return;
  const Segment closing{{}, contour.start, false};
  // A stroked close goes through AddSegment, so the line style draws it and the pen moves to the
  // start; an unstroked one touches only the fill contour.
  if (stroked) {
    AddSegment(closing);
  } else {
    contour.segments.push_back(closing);
  }
}

void Drawing::MoveTo(swf::Point p) {
  if (fillOpen_) {
    // A move inside a fill closes the current contour without a stroke; an empty contour just
    // moves its start, else a new contour begins at p.
    CloseFillContour(false);
    auto& contours = fills_.back().contours;
    if (contours.back().segments.empty()) {
      contours.back().start = p;
    } else {
      contours.push_back(Contour{p, {}});
    }
  }
  pen_ = p;
}

void Drawing::LineTo(swf::Point p) { AddSegment({{}, p, false}); }

void Drawing::CurveTo(swf::Point control, swf::Point p) { AddSegment({control, p, true}); }

void Drawing::AddSegment(const Segment& s) {
  if (fillOpen_) fills_.back().contours.back().segments.push_back(s);
  if (lineOn_) {
    auto& contours = lines_.back().contours;
    // A stroke continues its contour only if the last edge ended at the pen; after a move
    // elsewhere a new contour starts at the pen.
    const bool continues =
        !contours.empty() && !contours.back().segments.empty() && Same(contours.back().segments.back().to, pen_);
    if (!continues) contours.push_back(Contour{pen_, {}});
    contours.back().segments.push_back(s);
  }
  pen_ = s.to;
  Changed();
}

const swf::Shape& Drawing::AsShape() const {
  if (shape_) return *shape_;
  if (fillOpen_) {
    // An open fill shows closed, as if ended now.
    Drawing closed = *this;
    closed.EndFill();
    shape_ = std::make_shared<const swf::Shape>(closed.AsShape());
    return *shape_;
  }
  auto shape = std::make_shared<swf::Shape>();
  shape->version = 4;
  for (const Fill& f : fills_) shape->styles.fills.push_back(f.style);
  for (const Line& l : lines_) shape->styles.lines.push_back(l.style);
  // Each contour becomes a style change that moves to its start with a 1-based fill or line index
  // (0: none), then edges as deltas from the current point; a curve gives control minus current
  // point and end minus control.
  auto emit = [&](const Contour& c, std::uint32_t fill, std::uint32_t line) {
    if (c.segments.empty()) return;
    swf::StyleChange change;
    change.moveTo = c.start;
    change.fill0 = 0;
    change.fill1 = fill;
    change.line = line;
    shape->records.emplace_back(change);
    swf::Point at = c.start;
    for (const Segment& s : c.segments) {
      if (s.curved) {
        shape->records.emplace_back(swf::CurvedEdge{
            static_cast<std::int32_t>(s.control.x - at.x), static_cast<std::int32_t>(s.control.y - at.y),
            static_cast<std::int32_t>(s.to.x - s.control.x), static_cast<std::int32_t>(s.to.y - s.control.y)});
      } else {
        shape->records.emplace_back(
            swf::StraightEdge{static_cast<std::int32_t>(s.to.x - at.x), static_cast<std::int32_t>(s.to.y - at.y)});
      }
      at = s.to;
    }
  };
  for (std::size_t i = 0; i < fills_.size(); ++i)
    for (const Contour& c : fills_[i].contours) emit(c, static_cast<std::uint32_t>(i + 1), 0);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    for (const Contour& c : lines_[i].contours) emit(c, 0, static_cast<std::uint32_t>(i + 1));
  // Edges rounded outward to whole twips: floor for minimums, ceil for maximums. An empty drawing
  // keeps the shape's default bounds.
  const Bounds b = GetBounds();
  if (!b.empty) {
    shape->bounds =
        swf::Rect{static_cast<std::int32_t>(std::floor(b.xMin)), static_cast<std::int32_t>(std::ceil(b.xMax)),
                  static_cast<std::int32_t>(std::floor(b.yMin)), static_cast<std::int32_t>(std::ceil(b.yMax))};
  }
  shape->edgeBounds = shape->bounds;
  shape_ = std::move(shape);
  return *shape_;
}

const render::ShapePaths& Drawing::Paths() const {
  // Built from AsShape, so both caches describe the same contents.
  if (!paths_) paths_ = std::make_shared<const render::ShapePaths>(render::ConvertShape(AsShape()));
  return *paths_;
}

Bounds Drawing::GetBounds() const {
  Bounds b;
  // A contour with no edges adds nothing, not even its start.
  auto add = [&](const Contour& c, double pad) {
    if (c.segments.empty()) return;
    AddPoint(b, c.start, pad);
    swf::Point at = c.start;
    for (const Segment& s : c.segments) {
      if (s.curved) {
        AddQuad(b, at, s.control, s.to, pad);
      } else {
        AddPoint(b, s.to, pad);
      }
      at = s.to;
    }
  };
  for (const Fill& f : fills_)
    for (const Contour& c : f.contours) add(c, 0);
  for (const Line& l : lines_)
    for (const Contour& c : l.contours) add(c, l.style.width / 2.0);
  return b;
}

bool Drawing::Contains(swf::Point p) const {
  if (Empty()) return false;
  const Bounds b = GetBounds();
  // The bounds test rejects far points before the costlier path test.
  if (b.empty || p.x < b.xMin || p.x > b.xMax || p.y < b.yMin || p.y > b.yMax) return false;
  return render::PathsContain(Paths(), p);
}

}  // namespace engine
