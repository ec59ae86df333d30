// Drawing without anti-aliasing: curves into chords, polygons into whole
// pixels by their centres (left and top edges own the centres they pass
// through), and strokes into polygons.
#include "render_cairo/aliased_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/flatten.h"
#include "render_cairo/stroke_outline.h"

namespace {

using render::Contour;

// The covered pixels of a 12 x 8 canvas, one string per row ('#' covered).
std::vector<std::string> Art(const std::vector<Contour>& contours, bool nonZero) {
  const render::Coverage c = render::FillAliased(contours, nonZero, 12, 8);
  std::vector<std::string> rows(8, std::string(12, '.'));
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.pixels[y * c.stride + x]) rows[c.y + y][c.x + x] = '#';
  return rows;
}

TEST(AliasedFill, CentresOnEdgesBelongToLeftAndTopEdges) {
  struct Case {
    const char* what;
    std::vector<Contour> contours;
    bool nonZero;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"square through centres: left column and top row in, right and bottom out",
       {{{2.5, 1.5}, {5.5, 1.5}, {5.5, 4.5}, {2.5, 4.5}}},
       false,
       {"............", "..###.......", "..###.......", "..###.......", "............", "............", "............",
        "............"}},
      {"diamond with corners on centres: the left one is in, the top one lies on a right edge too",
       {{{1.5, 3.5}, {4.5, 0.5}, {7.5, 3.5}, {4.5, 6.5}}},
       false,
       {"............", "...##.......", "..####......", ".######.....", "..####......", "...##.......", "............",
        "............"}},
      {"clipped to the canvas, never past it",
       {{{-5, -5}, {20, -5}, {20, 1.2}, {-5, 1.2}}},
       false,
       {"############", "............", "............", "............", "............", "............", "............",
        "............"}},
      {"overlapping squares, even-odd: the overlap is a hole",
       {{{1, 1}, {6, 1}, {6, 6}, {1, 6}}, {{3, 3}, {9, 3}, {9, 7}, {3, 7}}},
       false,
       {"............", ".#####......", ".#####......", ".##...###...", ".##...###...", ".##...###...", "...######...",
        "............"}},
      {"the same squares, non-zero: one shape",
       {{{1, 1}, {6, 1}, {6, 6}, {1, 6}}, {{3, 3}, {9, 3}, {9, 7}, {3, 7}}},
       true,
       {"............", ".#####......", ".#####......", ".########...", ".########...", ".########...", "...######...",
        "............"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Art(c.contours, c.nonZero), c.want) << c.what;
}

TEST(AliasedFill, NothingToCover) {
  EXPECT_TRUE(render::FillAliased({}, false, 10, 10).empty());
  EXPECT_TRUE(render::FillAliased({{{1, 1}, {5, 1}, {9, 1}}}, false, 10, 10).empty());        // flat
  EXPECT_TRUE(render::FillAliased({{{20, 20}, {30, 20}, {30, 30}}}, false, 10, 10).empty());  // off the canvas
  // Huge coordinates are clamped, not overflowed.
  const render::Coverage all =
      render::FillAliased({{{-1e12, -1e12}, {1e12, -1e12}, {1e12, 1e12}, {-1e12, 1e12}}}, false, 10, 10);
  ASSERT_EQ(all.width, 10);
  EXPECT_EQ(all.pixels[9 * all.stride + 9], 0xFF);
}

// Every chord stays within the tolerance of the curve, and a bigger curve needs more of them.
TEST(FlattenQuad, ChordsStayWithinTheTolerance) {
  struct Case {
    swf::Point from, control, to;
  };
  const Case cases[] = {
      {{0, 0}, {50, 100}, {100, 0}},   // a symmetric arch
      {{0, 0}, {400, 10}, {10, 300}},  // a sharp turn near the control point
      {{5, 5}, {6, 7}, {8, 5}},        // a few pixels
      {{10, 10}, {20, 20}, {30, 30}},  // straight: one chord
      {{0, 0}, {100, 0}, {50, 0}},     // straight and folding back on itself
  };
  constexpr double kTolerance = 0.1;
  for (const Case& c : cases) {
    const std::vector<swf::Point> pts = render::FlattenQuad(c.from, c.control, c.to, kTolerance);
    ASSERT_FALSE(pts.empty());
    EXPECT_EQ(pts.back(), c.to);
    std::vector<swf::Point> line{c.from};
    line.insert(line.end(), pts.begin(), pts.end());
    double worst = 0;
    for (int i = 0; i <= 1000; ++i) {
      const double t = i / 1000.0, u = 1 - t;
      const swf::Point p{u * u * c.from.x + 2 * t * u * c.control.x + t * t * c.to.x,
                         u * u * c.from.y + 2 * t * u * c.control.y + t * t * c.to.y};
      double nearest = 1e9;
      for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const swf::Point a = line[k], b = line[k + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double s = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(a.x + s * dx - p.x, a.y + s * dy - p.y));
      }
      worst = std::max(worst, nearest);
    }
    EXPECT_LE(worst, kTolerance * 1.05) << c.control.x << "," << c.control.y;
  }
  // Within the tolerance of its chord, a curve is that chord.
  EXPECT_EQ(render::FlattenQuad({0, 0}, {50, 0.15}, {100, 0}, kTolerance).size(), 1u);
  EXPECT_GT(render::FlattenQuad({0, 0}, {50, 0.25}, {100, 0}, kTolerance).size(), 1u);
  EXPECT_GT(render::FlattenQuad({0, 0}, {500, 1000}, {1000, 0}, kTolerance).size(),
            render::FlattenQuad({0, 0}, {50, 100}, {100, 0}, kTolerance).size());
}

// A stroke's polygons cover what the line covers: its width around the
// segments, its caps at open ends, its joins at corners.
TEST(OutlineStroke, CapsAndJoins) {
  auto covered = [](const std::vector<swf::Point>& pts, bool closed, render::StrokeStyle style, double x, double y) {
    std::vector<Contour> outline;
    render::OutlineStroke(pts, closed, style, outline);
    const render::Coverage c = render::FillAliased(outline, true, 40, 40);
    const int px = static_cast<int>(x) - c.x, py = static_cast<int>(y) - c.y;
    return px >= 0 && py >= 0 && px < c.width && py < c.height && c.pixels[py * c.stride + px] != 0;
  };
  render::StrokeStyle s;
  s.width = 6;
  const std::vector<swf::Point> flat{{10, 10}, {30, 10}};
  s.startCap = s.endCap = swf::CapStyle::None;
  EXPECT_TRUE(covered(flat, false, s, 20, 12));
  EXPECT_FALSE(covered(flat, false, s, 20, 14));  // beyond half the width
  EXPECT_FALSE(covered(flat, false, s, 8, 10));   // no cap
  s.startCap = s.endCap = swf::CapStyle::Square;
  EXPECT_TRUE(covered(flat, false, s, 7.5, 7.5));  // the square's corner
  s.startCap = s.endCap = swf::CapStyle::Round;
  EXPECT_TRUE(covered(flat, false, s, 7.5, 10));
  EXPECT_FALSE(covered(flat, false, s, 7.5, 7.5));  // the round cap misses the corner
  s.startCap = swf::CapStyle::None;                 // each end its own cap
  EXPECT_FALSE(covered(flat, false, s, 8, 10));
  EXPECT_TRUE(covered(flat, false, s, 32, 10));
  // A right angle: the outer corner is filled by a miter, cut by a bevel, rounded by a round join.
  const std::vector<swf::Point> corner{{10, 30}, {10, 10}, {30, 10}};
  s.join = swf::JoinStyle::Miter;
  EXPECT_TRUE(covered(corner, false, s, 7.5, 7.5));
  // Past its limit a miter is cut a little beyond where a bevel would be, short of its tip; at a 45 degree
  // corner as far as the reference's cut reaches.
  s.miterLimit = 1;
  EXPECT_TRUE(covered(corner, false, s, 8.5, 7.5));
  EXPECT_FALSE(covered(corner, false, s, 7.5, 7.5));
  render::StrokeStyle thin = s;
  thin.width = 5;
  const std::vector<swf::Point> sharp{{30, 20}, {10, 20}, {30, 0}};
  EXPECT_TRUE(covered(sharp, false, thin, 8.5, 19.5));
  EXPECT_TRUE(covered(sharp, false, thin, 9.5, 21.5));
  EXPECT_FALSE(covered(sharp, false, thin, 8.5, 20.5));
  EXPECT_FALSE(covered(sharp, false, thin, 7.5, 19.5));
  s.miterLimit = 3;
  s.join = swf::JoinStyle::Bevel;
  EXPECT_FALSE(covered(corner, false, s, 7.5, 7.5));
  EXPECT_TRUE(covered(corner, false, s, 8.5, 9.5));
  s.join = swf::JoinStyle::Round;
  EXPECT_FALSE(covered(corner, false, s, 7.5, 7.5));
  EXPECT_TRUE(covered(corner, false, s, 8, 8));
  // A closed square joins its last corner too; its middle stays empty.
  const std::vector<swf::Point> square{{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
  s.join = swf::JoinStyle::Miter;
  EXPECT_TRUE(covered(square, true, s, 7.5, 7.5));
  EXPECT_FALSE(covered(square, true, s, 20, 20));
  // A dot with round caps is a disc.
  EXPECT_TRUE(covered({{20, 20}}, false, s, 21, 21));
}

}  // namespace
