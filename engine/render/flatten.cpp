/*
 * Turns quadratic curves into chord end points, and whole paths into paths made only of moves and
 * lines. FlattenQuad finds where the curve's two ends fall on the standard parabola and how many
 * chords the tolerance needs there. It then places the chord ends at even steps of the approximate
 * error integral. FlattenPath walks a path's verbs, copies moves and lines, and replaces each
 * curve with FlattenQuad's points, starting from the point the previous verb ended on.
 */
#include "engine/render/flatten.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The error integral of the parabola and its inverse, approximated closely enough to place points.
double ApproxIntegral(double x) {
  constexpr double d = 0.67;
  return x / (1 - d + std::pow(d * d * d * d + 0.25 * x * x, 0.25));
}

double ApproxInverseIntegral(double x) {
  constexpr double b = 0.39;
  return x * (1 - b + std::sqrt(b * b + 0.25 * x * x));
}

swf::Point At(swf::Point p0, swf::Point c, swf::Point p1, double t) {
  const double u = 1 - t;
  return {u * u * p0.x + 2 * t * u * c.x + t * t * p1.x, u * u * p0.y + 2 * t * u * c.y + t * t * p1.y};
}

}  // namespace

std::vector<swf::Point> FlattenQuad(swf::Point p0, swf::Point c, swf::Point p1, double tolerance) {
  // ddx, ddy is 2c - p0 - p1, the curve's bend; u0 and u2 project the start and end tangents onto
  // it, and cross is the chord crossed with it, zero when the three points are collinear.
  const double ddx = 2 * c.x - p0.x - p1.x, ddy = 2 * c.y - p0.y - p1.y;
  const double u0 = (c.x - p0.x) * ddx + (c.y - p0.y) * ddy;
  const double u2 = (p1.x - c.x) * ddx + (p1.y - c.y) * ddy;
  const double cross = (p1.x - p0.x) * ddy - (p1.y - p0.y) * ddx;
  // The negated comparisons also send NaN values, and any tolerance that is not positive, down the
  // straight branch.
  if (!(std::abs(cross) > 1e-12) || !(tolerance > 0)) {
    // A straight curve is its chord, unless it runs past an end and folds back.
    const double dd = ddx * ddx + ddy * ddy;
    // t is where the curve's direction turns back; e.g. p0 (0,0), c (10,0), p1 (5,0) give t = 150
    // / 225 = 0.667 and a fold point of (6.67, 0), so the result is {(6.67,0), (5,0)}.
    const double t = dd > 0 ? ((c.x - p0.x) * ddx + (c.y - p0.y) * ddy) / dd : -1;
    if (t > 0 && t < 1) return {At(p0, c, p1, t), p1};
    return {p1};
  }
  // A curve that strays from its chord by no more than the tolerance is the chord.
  if (std::abs(cross) <= 4 * tolerance * std::hypot(p1.x - p0.x, p1.y - p0.y)) return {p1};
  const double x0 = u0 / cross, x2 = u2 / cross;
  const double scale = std::abs(cross) / (std::hypot(ddx, ddy) * std::abs(x2 - x0));
  const double a0 = ApproxIntegral(x0), a2 = ApproxIntegral(x2);
  const double count = 0.5 * std::abs(a2 - a0) * std::sqrt(scale / tolerance);
  // A count that is not finite falls back to the chord rather than producing a loop of NaN points.
  if (!std::isfinite(count)) return {p1};
  // At least one chord and at most 1000, whatever the curve's size.
  const int n = std::max(1, static_cast<int>(std::min(std::ceil(count), 1000.0)));
  const double v0 = ApproxInverseIntegral(a0), v2 = ApproxInverseIntegral(a2);
  std::vector<swf::Point> points;
  points.reserve(n);
  for (int i = 1; i < n; ++i) {
    // Inner points sit at equal steps of the integral; mapping back and dividing by v2 - v0 turns
    // each into a curve parameter between 0 and 1.
    const double v = ApproxInverseIntegral(a0 + (a2 - a0) * i / n);
    points.push_back(At(p0, c, p1, (v - v0) / (v2 - v0)));
  }
  // The end point is pushed exactly rather than computed, so the next segment starts without a
  // rounding gap.
  points.push_back(p1);
  return points;
}

Path FlattenPath(const Path& path, double tolerance) {
  Path out;
  std::size_t pi = 0;
  swf::Point at{};
  // pi steps through points: one per Move or Line, two per Quad (control, then end); a Quad before
  // any Move starts at (0, 0).
  for (PathVerb v : path.verbs) {
    switch (v) {
      case PathVerb::Move:
        at = path.points[pi++];
        out.MoveTo(at);
        break;
      case PathVerb::Line:
        at = path.points[pi++];
        out.LineTo(at);
        break;
      case PathVerb::Quad: {
        const swf::Point c = path.points[pi++];
        const swf::Point to = path.points[pi++];
        for (const swf::Point& p : FlattenQuad(at, c, to, tolerance)) out.LineTo(p);
        at = to;
        break;
      }
    }
  }
  return out;
}

}  // namespace render
