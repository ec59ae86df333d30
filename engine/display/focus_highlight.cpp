#include "engine/display/focus_highlight.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPixel = 20;               // twips
constexpr double kFrameWidth = 3 * kPixel;  // twips
constexpr swf::Rgba kYellow{255, 255, 0, 255};

void Rectangle(Drawing& d, double x0, double y0, double x1, double y1) {
  d.MoveTo({x0, y0});
  d.LineTo({x1, y0});
  d.LineTo({x1, y1});
  d.LineTo({x0, y1});
  d.LineTo({x0, y0});
}

}  // namespace

std::optional<Bounds> FocusHighlightRect(const Bounds& b) {
  if (b.empty) return std::nullopt;
  auto snap = [](double twips) { return std::round(twips / kPixel) * kPixel; };
  Bounds r{snap(b.xMin), snap(b.yMin), snap(b.xMax), snap(b.yMax), false};
  if (r.xMax <= r.xMin || r.yMax <= r.yMin) return std::nullopt;
  return r;
}

Drawing FocusHighlightDrawing(const Bounds& r) {
  Drawing d;
  swf::FillStyle yellow;
  yellow.color = kYellow;
  d.MoveTo({r.xMin, r.yMin});
  d.BeginFill(yellow);
  Rectangle(d, r.xMin, r.yMin, r.xMax, r.yMax);
  // The hole: drawing fills are even-odd, so a second contour inside cuts it out.
  const double ix0 = r.xMin + kFrameWidth, iy0 = r.yMin + kFrameWidth;
  const double ix1 = r.xMax - kFrameWidth, iy1 = r.yMax - kFrameWidth;
  if (ix1 > ix0 && iy1 > iy0) {
    d.MoveTo({ix0, iy0});
    Rectangle(d, ix0, iy0, ix1, iy1);
  }
  d.EndFill();
  return d;
}

}  // namespace engine
