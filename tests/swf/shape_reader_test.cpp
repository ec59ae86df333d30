// Shape and morph shape readers: every style kind and record kind survives a
// write/read round trip through the SWF writer, and cut data is refused.
#include "swf/records/shape_reader.h"

#include <gtest/gtest.h>

#include "tests/support/shape_writer.h"

namespace {

swf::FillStyle GradientFill(swf::FillKind kind, swf::SpreadMode spread, swf::InterpolationMode interp) {
  swf::FillStyle f;
  f.kind = kind;
  // 0.0625 is 4096/65536 and 0.015625 is 1024/65536, so both survive the 16.16 round trip
  // unchanged.
  f.gradient.matrix = {0.0625, 0.015625, -0.015625, 0.0625, 2000, 1000};  // exact in 16.16
  f.gradient.spread = spread;
  f.gradient.interpolation = interp;
  f.gradient.stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 128}}, {255, {0, 0, 255, 255}}};
  // The focal point is set only for focal gradients, so the other kinds compare equal with the
  // default.
  if (kind == swf::FillKind::FocalGradient) f.gradient.focalPoint = -0.5;
  return f;
}

swf::FillStyle BitmapFill(swf::FillKind kind, std::uint16_t id) {
  swf::FillStyle f;
  f.kind = kind;
  f.bitmapId = id;
  f.bitmapMatrix = {20, 0, 0, 20, 100, 100};
  return f;
}

// A shape with every kind of record: moves, both fill sides, lines, curves
// and (from version 2) new style arrays.
swf::Shape RichShape(int version) {
  const bool alpha = version >= 3;
  swf::ShapeStyles first{
      {SolidFill({10, 20, 30, 255}),
       GradientFill(swf::FillKind::LinearGradient, swf::SpreadMode::Pad, swf::InterpolationMode::Rgb),
       BitmapFill(swf::FillKind::ClippedBitmapHard, 7)},
      {SolidLine(40, {1, 2, 3, 255})}};
  // Below version 3, colours carry no alpha, so the half-alpha stop is raised to 255 for the round
  // trip to hold.
  if (!alpha) first.fills[1].gradient.stops[1].color.a = 255;
  ShapeBuilder b;
  // Style selectors come before each piece of geometry. Fill1(3) switches the right side to the
  // third fill, the clipped bitmap, for the curve.
  b.Styles(first)
      .Fill0(0)
      .Fill1(1)
      .Line(1)
      .Rectangle(0, 0, 2000, 1000)
      .Fill1(3)
      .CurveTo(3000, 0, 3000, 500)
      .LineTo(3000, 1000);
  if (version >= 2) {
    // From version 2 a second style array replaces the first in mid-shape. Its fill has partial
    // alpha only when colours carry alpha.
    swf::ShapeStyles second{{SolidFill({200, 100, 50, alpha ? std::uint8_t{90} : std::uint8_t{255}})}, {}};
    if (version == 4) {
      swf::LineStyle l2 = SolidLine(0, {9, 9, 9, 10});
      l2.startCap = swf::CapStyle::None;
      l2.endCap = swf::CapStyle::Square;
      l2.join = swf::JoinStyle::Miter;
      l2.miterLimit = 2.5;
      l2.noHScale = true;
      l2.pixelHinting = true;
      l2.noClose = true;
      second.lines.push_back(l2);
      // A line style with width 100 that paints with a focal gradient fill. It is only written for
      // version 4.
      swf::LineStyle filled = SolidLine(100, {});
      filled.fill =
          GradientFill(swf::FillKind::FocalGradient, swf::SpreadMode::Reflect, swf::InterpolationMode::LinearRgb);
      second.lines.push_back(filled);
      second.fills.push_back(
          GradientFill(swf::FillKind::RadialGradient, swf::SpreadMode::Repeat, swf::InterpolationMode::Rgb));
    }
    // In version 4, index 2 selects that gradient-filled line. Otherwise 0 selects no line.
    b.Styles(second).Fill0(1).Line(version == 4 ? 2 : 0).MoveTo(-500, -700).LineTo(-400, -700).LineTo(-500, -600);
  }
  // Many styles need wide style indices.
  swf::Shape s = b.Build(12, version, {-500, 3000, -700, 1000});
  // Edge bounds and the two usage flags are only set for version 4, so earlier versions compare
  // against their defaults.
  if (version == 4) {
    s.edgeBounds = {-480, 2980, -680, 980};
    s.usesNonScalingStrokes = true;
    s.usesFillWindingRule = true;
  }
  return s;
}

TEST(ShapeReader, RoundTripsEveryVersion) {
  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    const swf::Shape shape = RichShape(version);
    const SwfTag tag = DefineShapeTag(shape);
    std::string error;
    const auto read = swf::ReadDefineShape(tag.code, tag.body, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->id, 12);
    EXPECT_EQ(read->version, version);
    EXPECT_EQ(read->bounds, shape.bounds);
    EXPECT_EQ(read->edgeBounds, shape.edgeBounds);
    EXPECT_EQ(read->usesNonScalingStrokes, shape.usesNonScalingStrokes);
    EXPECT_EQ(read->usesFillWindingRule, shape.usesFillWindingRule);
    EXPECT_EQ(read->styles, shape.styles);
    EXPECT_EQ(read->records, shape.records);
  }
}

TEST(ShapeReader, ExtendedStyleCountsFromShape2) {
  swf::ShapeStyles many;
  // 300 fills exceed what a one-byte count can hold, so the extended count from DefineShape2 is
  // exercised, and Fill1(300) needs a wide index.
  for (int i = 0; i < 300; ++i) many.fills.push_back(SolidFill({static_cast<std::uint8_t>(i), 0, 0, 255}));
  ShapeBuilder b;
  b.Styles(many).Fill1(300).Rectangle(0, 0, 20, 20);
  const swf::Shape shape = b.Build(1, 2, {0, 20, 0, 20});
  const SwfTag tag = DefineShapeTag(shape);
  const auto read = swf::ReadDefineShape(tag.code, tag.body);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->styles.fills.size(), 300u);
  EXPECT_EQ(read->records, shape.records);
}

TEST(ShapeReader, RefusesCutDataAndUnknownFillKinds) {
  const SwfTag tag = DefineShapeTag(RichShape(4));
  // Unlike the font reader, every strict prefix of a shape body must be refused.
  for (std::size_t n = 0; n < tag.body.size(); ++n) {
    std::span<const std::uint8_t> cut(tag.body.data(), n);
    EXPECT_FALSE(swf::ReadDefineShape(tag.code, cut)) << n;
  }
  Bytes bad = DefineShapeTag(RichShape(1)).body;
  // The first fill style type byte follows the id and the rect.
  const std::size_t at = 2 + WriteRect(-500, 3000, -700, 1000).size() + 1;
  // 0x33 is not one of the fill kinds this test writes, and the reader must reject it with an
  // error message.
  bad[at] = 0x33;
  std::string error;
  EXPECT_FALSE(swf::ReadDefineShape(2, bad, &error));
  EXPECT_FALSE(error.empty());
  // An unrecognised tag code is refused even when the body is well formed.
  EXPECT_FALSE(swf::ReadDefineShape(99, tag.body));
}

swf::MorphShape MakeMorph(int version) {
  swf::MorphShape m;
  m.id = 5;
  m.version = version;
  m.startBounds = {0, 2000, 0, 2000};
  m.endBounds = {0, 4000, 0, 1000};
  m.startEdgeBounds = m.startBounds;
  m.endEdgeBounds = m.endBounds;
  m.startStyles.fills = {SolidFill({255, 0, 0, 255}),
                         GradientFill(swf::FillKind::RadialGradient, swf::SpreadMode::Pad, swf::InterpolationMode::Rgb),
                         BitmapFill(swf::FillKind::RepeatingBitmap, 3)};
  // The end styles start as a copy of the start styles. Then each fill kind gets one changed
  // field, so a reader that mixes up start and end fails.
  m.endStyles.fills = m.startStyles.fills;
  m.endStyles.fills[0].color = {0, 0, 255, 128};
  m.endStyles.fills[1].gradient.matrix.tx = 9000;
  m.endStyles.fills[1].gradient.stops[2].ratio = 200;
  m.endStyles.fills[2].bitmapMatrix.tx = -40;
  swf::LineStyle ls = SolidLine(20, {0, 0, 0, 255}), le = SolidLine(200, {255, 255, 255, 255});
  // Only version 2 sets non-default joins and caps, to check that those fields round trip.
  if (version == 2) {
    ls.join = le.join = swf::JoinStyle::Bevel;
    ls.endCap = le.endCap = swf::CapStyle::None;
  }
  m.startStyles.lines = {ls};
  m.endStyles.lines = {le};
  ShapeBuilder start, end;
  // The start records set styles and draw a rectangle. The end records only move and draw lines of
  // the same count and carry no style changes.
  start.Fill1(1).Line(1).Rectangle(0, 0, 2000, 2000);
  end.MoveTo(0, 0).LineTo(4000, 0).LineTo(4000, 1000).LineTo(0, 1000).LineTo(0, 0);
  // Only the records are kept from each build, and the id and bounds passed are ignored.
  m.startRecords = start.Build(0, 3, {}).records;
  m.endRecords = end.Build(0, 3, {}).records;
  return m;
}

TEST(ShapeReader, MorphShapesRoundTrip) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    const swf::MorphShape m = MakeMorph(version);
    const SwfTag tag = DefineMorphShapeTag(m);
    std::string error;
    const auto read = swf::ReadDefineMorphShape(tag.code, tag.body, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->startBounds, m.startBounds);
    EXPECT_EQ(read->endBounds, m.endBounds);
    EXPECT_EQ(read->startStyles, m.startStyles);
    EXPECT_EQ(read->endStyles, m.endStyles);
    EXPECT_EQ(read->startRecords, m.startRecords);
    EXPECT_EQ(read->endRecords, m.endRecords);
    // Every prefix of each morph body must be refused, for both versions.
    for (std::size_t n = 0; n < tag.body.size(); ++n) {
      EXPECT_FALSE(swf::ReadDefineMorphShape(tag.code, std::span<const std::uint8_t>(tag.body.data(), n))) << n;
    }
  }
}

}  // namespace
