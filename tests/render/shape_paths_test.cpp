// Edge lists into fill and stroke paths: two fills per edge, layers from new
// style arrays, closed and open strokes, and morph interpolation.
#include "engine/render/shape_paths.h"

#include <gtest/gtest.h>

#include "tests/support/shape_writer.h"

namespace {

using render::FillPath;
using render::PathVerb;
using render::StrokePath;

// The contours of a path as lists of points (moves start new ones).
std::vector<std::vector<swf::Point>> Contours(const render::Path& p) {
  std::vector<std::vector<swf::Point>> out;
  std::size_t pi = 0;
  for (PathVerb v : p.verbs) {
    if (v == PathVerb::Move) out.emplace_back();
    if (v == PathVerb::Quad) ++pi;  // keep end points only
    out.back().push_back(p.points[pi++]);
  }
  return out;
}

TEST(ShapePaths, EdgesWithTwoFillsCloseBothSides) {
  // A square split down the middle, drawn as an authoring tool does: fill 1
  // (left half) on the right of each edge's direction, fill 2 (right half)
  // on its left; the middle edge has both.
  ShapeBuilder b;
  b.Styles({{SolidFill({255, 0, 0, 255}), SolidFill({0, 0, 255, 255})}, {}})
      .Fill1(1)
      .MoveTo(100, 100)
      .LineTo(0, 100)
      .LineTo(0, 0)
      .LineTo(100, 0)
      .Fill0(2)
      .LineTo(100, 100)
      .Fill1(0)
      .LineTo(200, 100)
      .LineTo(200, 0)
      .LineTo(100, 0);
  const auto paths = render::ConvertShape(b.Build(1, 3, {0, 200, 0, 100}));
  ASSERT_EQ(paths.commands.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto& fill = std::get<FillPath>(paths.commands[i]);
    const auto contours = Contours(fill.path);
    ASSERT_EQ(contours.size(), 1u) << i;
    ASSERT_EQ(contours[0].size(), 5u) << i;  // four edges, closed
    EXPECT_EQ(contours[0].front(), contours[0].back()) << i;
  }
  EXPECT_EQ(std::get<FillPath>(paths.commands[0]).style.color, (swf::Rgba{255, 0, 0, 255}));
}

TEST(ShapePaths, NewStylesMakeLayersAndStrokesFollowFills) {
  ShapeBuilder b;
  b.Styles({{SolidFill({1, 1, 1, 255})}, {SolidLine(20, {2, 2, 2, 255})}})
      .Fill1(1)
      .Line(1)
      .Rectangle(0, 0, 100, 100)
      .Line(0)
      .Fill1(0)
      .MoveTo(0, 200)
      .Line(1)
      .LineTo(50, 250)
      .LineTo(100, 200)
      .Styles({{SolidFill({3, 3, 3, 255})}, {}})
      .Fill1(1)
      .Rectangle(500, 500, 10, 10);
  const auto paths = render::ConvertShape(b.Build(1, 3, {0, 510, 0, 510}));
  ASSERT_EQ(paths.commands.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<FillPath>(paths.commands[0]));
  ASSERT_TRUE(std::holds_alternative<StrokePath>(paths.commands[1]));
  EXPECT_EQ(std::get<FillPath>(paths.commands[2]).style.color, (swf::Rgba{3, 3, 3, 255}));
  const auto& stroke = std::get<StrokePath>(paths.commands[1]);
  EXPECT_EQ(stroke.closed, (std::vector<bool>{true, false}));  // the rectangle closes, the polyline does not
  EXPECT_EQ(Contours(stroke.path).size(), 2u);
}

TEST(ShapePaths, OutOfRangeStylesAndSameFillBothSidesDrawNothing) {
  ShapeBuilder b;
  b.Styles({{SolidFill({1, 1, 1, 255})}, {}})
      .Fill0(1)
      .Fill1(1)
      .Rectangle(0, 0, 10, 10)
      .Fill0(0)
      .Fill1(7)
      .Line(3)
      .Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(render::ConvertShape(b.Build(1, 3, swf::Rect{})).commands.empty());
}

TEST(ShapePaths, MorphInterpolatesEdgesAndStyles) {
  swf::MorphShape m;
  m.startStyles.fills = {SolidFill({0, 0, 0, 255})};
  m.endStyles.fills = {SolidFill({200, 100, 0, 55})};
  m.startStyles.lines = {SolidLine(20, {})};
  m.endStyles.lines = {SolidLine(60, {})};
  ShapeBuilder start, end;
  start.Fill1(1).Rectangle(0, 0, 100, 100);
  end.MoveTo(100, 100).LineTo(300, 100).CurveTo(300, 200, 300, 300).LineTo(100, 300).LineTo(100, 100);
  m.startRecords = start.Build(0, 3, {}).records;
  m.endRecords = end.Build(0, 3, {}).records;
  for (double t : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(t);
    const swf::Shape s = render::InterpolateMorph(m, t);
    EXPECT_EQ(s.styles.fills[0].color,
              (swf::Rgba{static_cast<std::uint8_t>(200 * t), static_cast<std::uint8_t>(100 * t), 0,
                         static_cast<std::uint8_t>(255 - 200 * t)}));
    EXPECT_EQ(s.styles.lines[0].width, 20 + 40 * t);
    const auto paths = render::ConvertShape(s);
    ASSERT_EQ(paths.commands.size(), 1u);
    const auto contours = Contours(std::get<FillPath>(paths.commands[0]).path);
    ASSERT_EQ(contours.size(), 1u);
    const double lo = 100 * t, hi = 100 + 200 * t;
    EXPECT_EQ(contours[0].front(), (swf::Point{lo, lo}));
    EXPECT_EQ(contours[0][2], (swf::Point{hi, hi}));
    EXPECT_EQ(contours[0].back(), contours[0].front());
  }
}

}  // namespace
