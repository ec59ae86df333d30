#include "render_cairo/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

swf::Point Add(swf::Point a, swf::Point b, double k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

double Cross(swf::Point a, swf::Point b) { return a.x * b.y - a.y * b.x; }

double Area(const Contour& c) {
  double sum = 0;
  for (std::size_t i = 0; i < c.size(); ++i) sum += Cross(c[i], c[(i + 1) % c.size()]);
  return sum / 2;
}

// Every piece wound the same way, so that overlaps add up under non-zero winding.
void Emit(Contour c, std::vector<Contour>& out) {
  if (Area(c) < 0) std::reverse(c.begin(), c.end());
  out.push_back(std::move(c));
}

// The largest angle one chord of a circle of `radius` may span within `tolerance`.
double ArcStep(double radius, double tolerance) {
  if (tolerance >= radius) return std::numbers::pi / 2;
  return 2 * std::acos(1 - tolerance / radius);
}

// A pie from `center`: the arc of `radius` from angle `from` turning by `sweep` radians.
void EmitArc(swf::Point center, double radius, double from, double sweep, double tolerance, std::vector<Contour>& out) {
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / ArcStep(radius, tolerance) - 1e-9)));
  Contour pie{center};
  for (int i = 0; i <= n; ++i) {
    const double a = from + sweep * i / n;
    pie.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
  }
  Emit(std::move(pie), out);
}

swf::Point Unit(swf::Point a, swf::Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  return {dx / len, dy / len};
}

void EmitCap(swf::Point at, swf::Point outward, swf::CapStyle cap, const StrokeStyle& style,
             std::vector<Contour>& out) {
  const double hw = style.width / 2;
  const swf::Point n{-outward.y, outward.x};
  if (cap == swf::CapStyle::Round) {
    EmitArc(at, hw, std::atan2(n.y, n.x), -std::numbers::pi, style.tolerance, out);
  } else if (cap == swf::CapStyle::Square) {
    const swf::Point far = Add(at, outward, hw);
    Emit({Add(at, n, hw), Add(far, n, hw), Add(far, n, -hw), Add(at, n, -hw)}, out);
  }
}

// Where a miter past its limit is cut, in multiples of the bevel's distance from the corner.
constexpr double kMiterCut = 1.5;

void EmitJoin(swf::Point at, swf::Point in, swf::Point outDir, const StrokeStyle& style, std::vector<Contour>& out) {
  const double hw = style.width / 2;
  const double turn = Cross(in, outDir);
  if (std::abs(turn) < 1e-12 && in.x * outDir.x + in.y * outDir.y > 0) return;  // straight on
  // The outer side is the one the path turns away from.
  const double side = turn > 0 ? -1 : 1;
  const swf::Point n1{-in.y * side, in.x * side}, n2{-outDir.y * side, outDir.x * side};
  const swf::Point p1 = Add(at, n1, hw), p2 = Add(at, n2, hw);
  if (style.join == swf::JoinStyle::Round) {
    const double a1 = std::atan2(n1.y, n1.x);
    double sweep = std::atan2(n2.y, n2.x) - a1;
    while (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
    EmitArc(at, hw, a1, sweep, style.tolerance, out);
    return;
  }
  const double cosTheta = n1.x * n2.x + n1.y * n2.y;
  if (style.join == swf::JoinStyle::Miter && cosTheta > -1 + 1e-9) {
    const double ratio = std::sqrt(2 / (1 + cosTheta));  // miter length over the half width
    // Past its limit the miter is cut square to its bisector, one and a half times as far from the corner as
    // a bevel would be: a little more than a bevel, as the reference's cut corners are. A cut past the tip
    // leaves the whole miter.
    if (ratio <= std::max(1.0, style.miterLimit) || kMiterCut >= ratio * ratio) {
      const swf::Point tip = Add(at, {n1.x + n2.x, n1.y + n2.y}, hw / (1 + cosTheta));
      Emit({at, p1, tip, p2}, out);
      return;
    }
    const double bevel = hw / ratio;
    const double along = (kMiterCut - 1) * bevel / std::sqrt(1 - 1 / (ratio * ratio));  // along each outer edge
    Emit({at, p1, Add(p1, in, along), Add(p2, outDir, -along), p2}, out);
    return;
  }
  Emit({at, p1, p2}, out);
}

}  // namespace

void OutlineStroke(const std::vector<swf::Point>& input, bool closed, const StrokeStyle& style,
                   std::vector<Contour>& out) {
  std::vector<swf::Point> pts;
  for (const swf::Point& p : input)
    if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
  if (closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
  if (pts.empty() || !(style.width > 0)) return;
  const double hw = style.width / 2;
  if (pts.size() == 1) {  // a dot: its caps alone
    EmitCap(pts[0], {1, 0}, style.endCap, style, out);
    EmitCap(pts[0], {-1, 0}, style.startCap, style, out);
    return;
  }
  if (closed && pts.size() < 3) closed = false;
  const std::size_t segments = closed ? pts.size() : pts.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const swf::Point a = pts[i], b = pts[(i + 1) % pts.size()];
    const swf::Point d = Unit(a, b), n{-d.y, d.x};
    Emit({Add(a, n, hw), Add(b, n, hw), Add(b, n, -hw), Add(a, n, -hw)}, out);
  }
  const std::size_t joins = closed ? pts.size() : pts.size() - 1;
  for (std::size_t i = closed ? 0 : 1; i < joins; ++i) {
    const swf::Point prev = pts[(i + pts.size() - 1) % pts.size()], at = pts[i], next = pts[(i + 1) % pts.size()];
    EmitJoin(at, Unit(prev, at), Unit(at, next), style, out);
  }
  if (!closed) {
    EmitCap(pts.front(), Unit(pts[1], pts[0]), style.startCap, style, out);
    EmitCap(pts.back(), Unit(pts[pts.size() - 2], pts.back()), style.endCap, style, out);
  }
}

}  // namespace render
