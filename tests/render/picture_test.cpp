// The cairo renderer's pictures: fixtures made by the SWF writer, read back by
// the record readers and drawn through the Renderer interface, compared with
// golden PNGs (tolerance and outliers) and probed at a few telling pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/bitmaps/bitmap_tags.h"
#include "engine/display/focus_highlight.h"
#include "render_cairo/cairo_renderer.h"
#include "swf/records/shape_reader.h"
#include "tests/render/golden.h"
#include "tests/support/image_writer.h"
#include "tests/support/shape_writer.h"

namespace {

constexpr int kSize = 100;  // px; stage twips are 20 a pixel
constexpr swf::Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 160, 0, 255}, kBlack{0, 0, 0, 255};

swf::Shape Parsed(const swf::Shape& s) {
  const SwfTag tag = DefineShapeTag(s);
  auto read = swf::ReadDefineShape(tag.code, tag.body);
  EXPECT_TRUE(read);
  return read ? *read : swf::Shape{};
}

swf::Shape Box(swf::FillStyle fill, int x, int y, int w, int h, int version = 3) {
  ShapeBuilder b;
  b.Styles({{std::move(fill)}, {}}).Fill1(1).Rectangle(x * 20, y * 20, w * 20, h * 20);
  return Parsed(b.Build(1, version, {x * 20, (x + w) * 20, y * 20, (y + h) * 20}));
}

swf::FillStyle Gradient(swf::FillKind kind, swf::SpreadMode spread, swf::InterpolationMode interp, double cx, double cy,
                        double scale) {
  swf::FillStyle f;
  f.kind = kind;
  // The gradient square (32768 twips) scaled to `scale` px, centred at (cx, cy) px.
  const double k = scale * 20 / 32768.0;
  f.gradient.matrix = {k, 0, 0, k, cx * 20, cy * 20};
  f.gradient.spread = spread;
  f.gradient.interpolation = interp;
  f.gradient.stops = {{0, kRed}, {255, kBlue}};
  f.gradient.focalPoint = kind == swf::FillKind::FocalGradient ? 0.75 : 0;
  return f;
}

struct Scene {
  render::CairoRenderer r{kSize, kSize};
  Scene(render::Quality q = render::Quality::High) {
    render::FrameParams f;
    f.quality = q;
    r.BeginFrame(f);
  }
  render::DrawParams At(double x = 0, double y = 0) {
    render::DrawParams d;
    d.matrix = swf::Matrix::Translate(x * 20, y * 20);
    return d;
  }
  void Draw(const swf::Shape& s, const render::DrawParams& d, const render::BitmapResolver& bitmaps = {}) {
    r.DrawShape(r.RegisterShape(s, bitmaps), d);
  }
  // What `draw` draws, as one group composited with `mode`.
  template <class F>
  void InGroup(swf::BlendMode mode, F draw) {
    render::GroupParams g;
    g.blend = mode;
    r.BeginGroup(g);
    draw();
    r.EndGroup();
  }
  PixelSurface Finish() {
    r.EndFrame();
    return r.Pixels();
  }
};

void ExpectColor(const PixelSurface& s, int x, int y, swf::Rgba want, int tolerance = 3) {
  const swf::Rgba got = PixelAt(s, x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
}

TEST(Picture, SolidFillsWithTwoFillsPerEdgeAndCurves) {
  Scene s;
  ShapeBuilder b;
  b.Styles({{SolidFill(kRed), SolidFill(kBlue)}, {}})
      .Fill1(1)
      .MoveTo(1000, 1000)
      .LineTo(200, 1000)
      .LineTo(200, 200)
      .LineTo(1000, 200)
      .Fill0(2)
      .LineTo(1000, 1000)
      .Fill1(0)
      .LineTo(1800, 1000)
      .LineTo(1800, 200)
      .LineTo(1000, 200);
  b.Fill0(0).Fill1(1).MoveTo(200, 1200).CurveTo(1000, 2000, 1800, 1200).LineTo(200, 1200);
  s.Draw(Parsed(b.Build(1, 2, {200, 1800, 200, 1600})), s.At());
  // The same shape again, scaled by a half and moved.
  render::DrawParams half = s.At(50, 50);
  half.matrix = half.matrix * swf::Matrix::Scale(0.5, 0.5);
  s.Draw(Parsed(b.Build(1, 2, {200, 1800, 200, 1600})), half);
  const PixelSurface px = s.Finish();
  ExpectColor(px, 30, 30, kRed);
  ExpectColor(px, 70, 30, kBlue);
  ExpectColor(px, 50, 5, {255, 255, 255, 255});
  ExpectColor(px, 50, 68, kRed);  // inside the curve's bulge
  ExpectColor(px, 50, 80, {255, 255, 255, 255});
  ExpectColor(px, 90, 60, kBlue);  // the scaled copy's right half
  EXPECT_TRUE(MatchesGolden(px, "fills"));
}

TEST(Picture, GradientsSpreadsFocalAndLinearRgb) {
  Scene s;
  using K = swf::FillKind;
  using S = swf::SpreadMode;
  using I = swf::InterpolationMode;
  s.Draw(Box(Gradient(K::LinearGradient, S::Pad, I::Rgb, 25, 15, 20), 0, 0, 50, 30), s.At());
  s.Draw(Box(Gradient(K::LinearGradient, S::Reflect, I::Rgb, 75, 15, 20), 50, 0, 50, 30), s.At());
  s.Draw(Box(Gradient(K::LinearGradient, S::Repeat, I::Rgb, 25, 45, 20), 0, 30, 50, 30), s.At());
  s.Draw(Box(Gradient(K::LinearGradient, S::Pad, I::LinearRgb, 75, 45, 40), 50, 30, 50, 30), s.At());
  s.Draw(Box(Gradient(K::RadialGradient, S::Pad, I::Rgb, 25, 80, 36), 0, 60, 50, 40), s.At());
  s.Draw(Box(Gradient(K::FocalGradient, S::Reflect, I::Rgb, 75, 80, 20), 50, 60, 50, 40, 4), s.At());
  const PixelSurface px = s.Finish();
  ExpectColor(px, 2, 15, kRed);       // padded before the start
  ExpectColor(px, 48, 15, kBlue);     // padded after the end
  ExpectColor(px, 25, 80, kRed, 12);  // radial centre (half a pixel off it)
  ExpectColor(px, 1, 61, kBlue);      // radial corner, padded
  // Linear-light interpolation is brighter in the middle than sRGB mixing (127).
  const swf::Rgba mid = PixelAt(px, 75, 45);
  EXPECT_GT(mid.r, 150);
  EXPECT_GT(mid.b, 150);
  EXPECT_TRUE(MatchesGolden(px, "gradients"));
}

// Anti-aliased strokes come from cairo; aliased ones (low quality) are
// polygons of their own, with each end's own cap.
TEST(Picture, StrokesWidthsCapsJoinsAndScaling) {
  for (const auto& [quality, golden] :
       {std::pair{render::Quality::High, "strokes"}, std::pair{render::Quality::Low, "strokes_low"}}) {
    SCOPED_TRACE(golden);
    Scene s(quality);
    auto line = [](swf::LineStyle l, std::vector<swf::Point> pts, bool nonScaling = false) {
      ShapeBuilder b;
      b.Styles({{}, {std::move(l)}}).Line(1).MoveTo(pts[0].x * 20, pts[0].y * 20);
      for (std::size_t i = 1; i < pts.size(); ++i) b.LineTo(pts[i].x * 20, pts[i].y * 20);
      swf::Shape shape = b.Build(1, 4, {0, 2000, 0, 2000});
      shape.usesNonScalingStrokes = nonScaling;
      return Parsed(shape);
    };
    swf::LineStyle hair = SolidLine(0, kBlack);
    s.Draw(line(hair, {{5, 5}, {95, 5}}), s.At());
    swf::LineStyle thick = SolidLine(200, kBlue);  // 10 px
    thick.startCap = thick.endCap = swf::CapStyle::None;
    s.Draw(line(thick, {{20, 20}, {80, 20}}), s.At());
    thick.startCap = thick.endCap = swf::CapStyle::Square;
    thick.color = kGreen;
    s.Draw(line(thick, {{20, 40}, {80, 40}}), s.At());
    swf::LineStyle miter = SolidLine(120, kRed);
    miter.join = swf::JoinStyle::Miter;
    miter.miterLimit = 10;
    s.Draw(line(miter, {{10, 90}, {25, 60}, {40, 90}}), s.At());
    swf::LineStyle bevel = miter;
    bevel.join = swf::JoinStyle::Bevel;
    s.Draw(line(bevel, {{50, 90}, {65, 60}, {80, 90}}), s.At());
    // A 1 px line scaled 4x: 4 px wide; the same with no-scale stays 1 px.
    render::DrawParams big = s.At();
    big.matrix = swf::Matrix::Translate(0, 1000) * swf::Matrix::Scale(4, 4);
    s.Draw(line(SolidLine(20, kBlack), {{2, 0}, {12, 0}}), big);
    swf::LineStyle fixed = SolidLine(20, kBlack);
    fixed.noHScale = fixed.noVScale = true;
    s.Draw(line(fixed, {{14, 0}, {24, 0}}, true), big);
    const PixelSurface px = s.Finish();
    ExpectColor(px, 50, 20, kBlue);
    ExpectColor(px, 18, 20, {255, 255, 255, 255});  // no cap: ends at the point
    ExpectColor(px, 18, 40, kGreen);                // square cap: half the width beyond
    ExpectColor(px, 25, 57, kRed);                  // the miter's tip above the corner
    ExpectColor(px, 65, 57, {255, 255, 255, 255});  // a bevel has none
    ExpectColor(px, 28, 51, kBlack);                // scaled line, 1.5 px off its centre
    ExpectColor(px, 76, 52, {255, 255, 255, 255});  // no-scale line stays thin
    EXPECT_TRUE(MatchesGolden(px, golden));
  }
}

TEST(Picture, NestedMasks) {
  Scene s;
  s.r.PushMask();
  s.Draw(Box(SolidFill(kBlack), 0, 0, 60, 100), s.At());  // outer mask: left 60 px
  s.r.ActivateMask();
  s.r.PushMask();
  s.Draw(Box(SolidFill({0, 0, 0, 10}), 0, 40, 100, 60), s.At());  // inner: bottom 60 px; its alpha does not matter
  s.r.ActivateMask();
  s.Draw(Box(SolidFill(kRed), 0, 0, 100, 100), s.At());
  s.r.PopMask();
  s.Draw(Box(SolidFill(kBlue), 0, 0, 100, 20), s.At());  // only the outer mask
  s.r.PopMask();
  s.Draw(Box(SolidFill(kGreen), 80, 80, 20, 20), s.At());  // unmasked
  const PixelSurface px = s.Finish();
  ExpectColor(px, 30, 70, kRed);
  ExpectColor(px, 80, 60, {255, 255, 255, 255});
  ExpectColor(px, 30, 30, {255, 255, 255, 255});
  ExpectColor(px, 30, 10, kBlue);
  ExpectColor(px, 80, 10, {255, 255, 255, 255});
  ExpectColor(px, 90, 90, kGreen);
  EXPECT_TRUE(MatchesGolden(px, "masks"));
}

TEST(Picture, MorphShapeAtRatios) {
  swf::MorphShape m;
  m.id = 3;
  m.version = 1;
  m.startStyles.fills = {SolidFill(kRed)};
  m.endStyles.fills = {SolidFill(kBlue)};
  ShapeBuilder start, end;
  start.Fill1(1).Rectangle(0, 0, 400, 400);
  end.MoveTo(0, 0).LineTo(600, 0).CurveTo(600, 900, 600, 1800).LineTo(0, 1800).LineTo(0, 0);
  m.startRecords = start.Build(0, 3, {}).records;
  m.endRecords = end.Build(0, 3, {}).records;
  const SwfTag tag = DefineMorphShapeTag(m);
  const auto read = swf::ReadDefineMorphShape(tag.code, tag.body);
  ASSERT_TRUE(read);
  Scene s;
  const render::ShapeHandle h = s.r.RegisterMorphShape(*read, {});
  for (int i = 0; i < 3; ++i) {
    render::DrawParams d = s.At(5 + 32 * i, 5);
    d.ratio = static_cast<std::uint16_t>(i * 32767 + (i == 2 ? 1 : 0));
    s.r.DrawShape(h, d);
  }
  const PixelSurface px = s.Finish();
  ExpectColor(px, 15, 15, kRed);
  ExpectColor(px, 15, 40, {255, 255, 255, 255});
  ExpectColor(px, 42, 50, {128, 0, 127, 255}, 4);
  ExpectColor(px, 70, 90, kBlue);
  EXPECT_TRUE(MatchesGolden(px, "morph"));
}

// Stops that share a ratio each take the next ramp entry, in their order, as
// hard edges: the first keeps its own entry and the next one.
TEST(Picture, GradientStopsSharingARatioEachShow) {
  Scene s;
  // 10 px per ramp entry, entry 128 from x = 50.
  swf::FillStyle f =
      Gradient(swf::FillKind::LinearGradient, swf::SpreadMode::Pad, swf::InterpolationMode::Rgb, 50, 50, 2560);
  f.gradient.stops = {{0, kRed}, {128, kGreen}, {128, kBlue}, {128, kBlack}, {255, {255, 255, 255, 255}}};
  s.Draw(Box(f, 0, 0, 100, 100), s.At());
  const PixelSurface px = s.Finish();
  ExpectColor(px, 45, 50, {1, 158, 0, 255}, 1);
  ExpectColor(px, 55, 50, kGreen);
  ExpectColor(px, 65, 50, kGreen);
  ExpectColor(px, 75, 50, kBlue);
  ExpectColor(px, 85, 50, kBlack);
  ExpectColor(px, 95, 50, {4, 4, 4, 255}, 1);
}

TEST(Picture, ColorTransformsOnSolidsGradientsAndBitmaps) {
  Scene s;
  const swf::ColorTransform cx{0.5, 1, 1, 0.5, 0, 0, 128, 0};
  render::DrawParams d = s.At();
  d.cxform = cx;
  s.Draw(Box(SolidFill(kRed), 0, 0, 50, 50), d);
  s.Draw(Box(Gradient(swf::FillKind::LinearGradient, swf::SpreadMode::Pad, swf::InterpolationMode::Rgb, 75, 25, 40), 50,
             0, 50, 50),
         d);
  const auto bmp = bitmaps::DecodeBitmapTag(swf::tag::DefineBitsLossless,
                                            DefineBitsLosslessTag(4, QuadrantImage(8, 8), 5, false).body, {}, nullptr);
  ASSERT_TRUE(bmp);
  const render::BitmapHandle bh = s.r.RegisterBitmap(bmp->bitmap);
  render::DrawParams b = s.At(10, 60);
  b.matrix = b.matrix * swf::Matrix::Scale(4, 4);
  b.cxform = cx;
  b.smoothing = false;
  s.r.DrawBitmap(bh, b);
  const PixelSurface px = s.Finish();
  // Red at half: 127, blue + 128; alpha 0.5 over white.
  ExpectColor(px, 25, 25, {191, 127, 191, 255}, 3);
  ExpectColor(px, 14, 64, {191, 127, 191, 255}, 3);  // the bitmap's red quadrant, transformed the same
  EXPECT_TRUE(MatchesGolden(px, "color_transform"));
}

TEST(Picture, EveryBitmapKindAsClippedAndRepeatingFills) {
  const TestImage image = QuadrantImage(8, 8, 128);
  const TestImage opaque = QuadrantImage(8, 8);
  Bytes defineBits = {0, 0};
  const Bytes abbreviated = EncodeJpegAbbreviated(opaque);
  defineBits.insert(defineBits.end(), abbreviated.begin(), abbreviated.end());
  const std::vector<std::pair<SwfTag, Bytes>> tags = {
      {DefineBitsLosslessTag(0, opaque, 3, false), {}},
      {DefineBitsLosslessTag(0, opaque, 4, false), {}},
      {DefineBitsLosslessTag(0, image, 5, true), {}},
      {DefineBitsJpeg2Tag(0, EncodeJpeg(opaque)), {}},
      {DefineBitsJpeg2Tag(0, EncodePng(image)), {}},
      {DefineBitsJpeg2Tag(0, EncodeGif(QuadrantImage(8, 8, 0))), {}},
      {DefineBitsJpeg3Tag(0, EncodeJpeg(opaque), image), {}},
      {{swf::tag::DefineBits, defineBits}, EncodeJpegTables()},
  };
  Scene s;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    std::string error;
    const auto bmp = bitmaps::DecodeBitmapTag(tags[i].first.code, tags[i].first.body, tags[i].second, &error);
    ASSERT_TRUE(bmp) << i << ": " << error;
    const render::BitmapHandle bh = s.r.RegisterBitmap(bmp->bitmap);
    const int x = static_cast<int>(i % 4) * 25, y = static_cast<int>(i / 4) * 50;
    for (int repeat = 0; repeat < 2; ++repeat) {
      swf::FillStyle f;
      f.kind = repeat ? swf::FillKind::RepeatingBitmapHard : swf::FillKind::ClippedBitmap;
      f.bitmapId = 77;
      f.bitmapMatrix = {40, 0, 0, 40, (x + 2) * 20.0, (y + 2 + repeat * 25) * 20.0};  // 2 px per bitmap pixel
      s.Draw(Box(f, x + 2, y + 2 + repeat * 25, 21, 21), s.At(),
             [bh](std::uint16_t id) { return id == 77 ? bh : render::BitmapHandle{}; });
    }
  }
  const PixelSurface px = s.Finish();
  ExpectColor(px, 5, 5, kRed, 6);  // lossless 8-bit, top-left quadrant
  ExpectColor(px, 13, 5, {0, 255, 0, 255}, 6);
  ExpectColor(px, 12, 29, {0, 255, 0, 255}, 6);  // repeating: the first tile's top right
  ExpectColor(px, 20, 29, kRed, 6);              // and the second tile starts over at 16 px
  EXPECT_TRUE(MatchesGolden(px, "bitmaps"));
}

TEST(Picture, BlendModesAndFilters) {
  Scene s;
  s.Draw(Box(SolidFill({200, 200, 0, 255}), 0, 0, 100, 50), s.At());
  const swf::BlendMode modes[] = {swf::BlendMode::Multiply, swf::BlendMode::Screen,     swf::BlendMode::Lighten,
                                  swf::BlendMode::Darken,   swf::BlendMode::Difference, swf::BlendMode::Add,
                                  swf::BlendMode::Subtract, swf::BlendMode::Invert};
  for (int i = 0; i < 8; ++i) {
    render::GroupParams g;
    g.blend = modes[i];
    s.r.BeginGroup(g);
    s.Draw(Box(SolidFill({0, 100, 200, 255}), 2 + i * 12, 10, 10, 30), s.At());
    s.r.EndGroup();
  }
  // A layer with an erased hole.
  s.InGroup(swf::BlendMode::Layer, [&] {
    s.Draw(Box(SolidFill(kGreen), 5, 55, 40, 40), s.At());
    s.InGroup(swf::BlendMode::Erase, [&] { s.Draw(Box(SolidFill(kBlack), 15, 65, 20, 20), s.At()); });
  });
  // Erase with no enclosing group leaves the stage alone.
  s.InGroup(swf::BlendMode::Erase, [&] { s.Draw(Box(SolidFill(kBlack), 45, 42, 10, 6), s.At()); });
  // Glow and drop shadow.
  std::vector<swf::Filter> filters(2);
  filters[0].kind = swf::FilterKind::Glow;
  filters[0].color = kRed;
  filters[0].blurX = filters[0].blurY = 6;
  filters[0].strength = 2;
  filters[1].kind = swf::FilterKind::DropShadow;
  filters[1].blurX = filters[1].blurY = 4;
  filters[1].distance = 5;
  filters[1].angle = M_PI / 4;
  render::GroupParams fx;
  fx.filters = filters;
  s.r.BeginGroup(fx);
  s.Draw(Box(SolidFill(kBlue), 60, 60, 20, 20), s.At());
  s.r.EndGroup();
  const PixelSurface px = s.Finish();
  ExpectColor(px, 7, 25, {0, 78, 0, 255}, 3);        // multiply
  ExpectColor(px, 19, 25, {200, 222, 200, 255}, 3);  // screen
  ExpectColor(px, 67, 25, {200, 255, 200, 255}, 3);  // add, saturating
  ExpectColor(px, 79, 25, {200, 100, 0, 255}, 3);    // subtract
  ExpectColor(px, 91, 25, {55, 55, 255, 255}, 3);    // invert
  ExpectColor(px, 25, 75, {255, 255, 255, 255});     // erased
  ExpectColor(px, 50, 45, {200, 200, 0, 255});       // not erased
  ExpectColor(px, 10, 60, kGreen);
  ExpectColor(px, 70, 70, kBlue);
  const swf::Rgba glow = PixelAt(px, 58, 70);
  EXPECT_GT(glow.r, glow.g + 50);  // the glow reddens just outside the square
  EXPECT_TRUE(MatchesGolden(px, "blend_filters"));
}

// Alpha multiplies the enclosing layer by the object's alpha where the object
// has any; the rest of the layer, and the parts where the object is fully
// clear, keep what they have. Aliased, so the picture is exact.
TEST(Picture, AlphaBlendCutsItsLayerWhereItHasAlpha) {
  Scene s(render::Quality::Low);
  s.Draw(Box(SolidFill({200, 200, 0, 255}), 0, 0, 100, 100), s.At());
  s.InGroup(swf::BlendMode::Layer, [&] {
    s.Draw(Box(SolidFill(kBlue), 10, 10, 80, 80), s.At());
    s.InGroup(swf::BlendMode::Alpha, [&] {
      swf::FillStyle fade =
          Gradient(swf::FillKind::LinearGradient, swf::SpreadMode::Pad, swf::InterpolationMode::Rgb, 50, 50, 40);
      fade.gradient.stops = {{0, {0, 0, 0, 0}}, {255, {0, 0, 0, 255}}};
      s.Draw(Box(fade, 20, 20, 60, 40), s.At());
      s.Draw(Box(SolidFill({0, 0, 0, 128}), 20, 70, 60, 10), s.At());
    });
  });
  // Alpha with no enclosing layer draws nothing.
  s.InGroup(swf::BlendMode::Alpha, [&] { s.Draw(Box(SolidFill(kBlack), 0, 92, 100, 8), s.At()); });
  const PixelSurface px = s.Finish();
  ExpectColor(px, 15, 15, kBlue, 0);                 // outside the alpha object
  ExpectColor(px, 25, 40, kBlue, 0);                 // the gradient's clear end pads: untouched
  ExpectColor(px, 75, 40, kBlue, 0);                 // its opaque end keeps the layer
  ExpectColor(px, 50, 40, {100, 100, 128, 255}, 4);  // half way: half of the layer over the yellow
  ExpectColor(px, 50, 75, {100, 100, 128, 255}, 2);  // half alpha
  ExpectColor(px, 50, 95, {200, 200, 0, 255}, 0);
  EXPECT_TRUE(MatchesGolden(px, "blend_alpha_layer", 2, 0));
}

// Bevel: the highlight on the side the light comes from (against the angle),
// the shadow on the other; inner within the shape, outer around it, full both;
// knockout leaves out the shape itself.
TEST(Picture, BevelLightsOneSideAndShadesTheOther) {
  struct Case {
    bool inner, onTop, knockout;
    int x, y;                           // the square's corner, px
    bool insideLit, outsideLit, shows;  // highlight just inside, just outside; the shape's own colour
  };
  const Case cases[] = {
      {true, false, false, 10, 10, true, false, true},   // inner
      {false, false, false, 60, 10, false, true, true},  // outer
      {false, true, false, 10, 60, true, true, true},    // full
      {true, false, true, 60, 60, true, false, false},   // inner, knockout
  };
  Scene s;
  for (const Case& c : cases) {
    std::vector<swf::Filter> filters(1);
    swf::Filter& f = filters[0];
    f.kind = swf::FilterKind::Bevel;
    f.highlight = kRed;
    f.color = kBlue;
    f.blurX = f.blurY = 4;
    f.distance = 4;
    f.angle = M_PI / 4;
    f.inner = c.inner;
    f.onTop = c.onTop;
    f.knockout = c.knockout;
    render::GroupParams fx;
    fx.filters = filters;
    s.r.BeginGroup(fx);
    s.Draw(Box(SolidFill(kGreen), c.x, c.y, 30, 30), s.At());
    s.r.EndGroup();
  }
  const PixelSurface px = s.Finish();
  const swf::Rgba white{255, 255, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "square at " << c.x << ", " << c.y);
    const swf::Rgba inLit = PixelAt(px, c.x + 1, c.y + 1), inShaded = PixelAt(px, c.x + 28, c.y + 28);
    const swf::Rgba outLit = PixelAt(px, c.x - 2, c.y - 2), outShaded = PixelAt(px, c.x + 31, c.y + 31);
    if (c.insideLit) {
      EXPECT_GT(inLit.r, inLit.b + 100);
      EXPECT_GT(inShaded.b, inShaded.r + 100);
    } else {
      EXPECT_EQ(inLit, kGreen);
    }
    if (c.outsideLit) {
      EXPECT_GT(outLit.r, outLit.b + 50);
      EXPECT_GT(outShaded.b, outShaded.r + 50);
    } else {
      EXPECT_EQ(outLit, white);
    }
    EXPECT_EQ(PixelAt(px, c.x + 15, c.y + 15), c.shows ? kGreen : white);
  }
  EXPECT_TRUE(MatchesGolden(px, "bevel"));
}

TEST(Picture, ColourMatrixFilterWorksOnStraightColour) {
  Scene s;
  std::vector<swf::Filter> filters(1);
  filters[0].kind = swf::FilterKind::ColorMatrix;
  // Red and blue swapped, green raised by 100, alpha kept.
  filters[0].matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 100, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  render::GroupParams fx;
  fx.filters = filters;
  s.r.BeginGroup(fx);
  s.Draw(Box(SolidFill({200, 50, 0, 255}), 10, 10, 30, 30), s.At());
  s.Draw(Box(SolidFill({200, 50, 0, 128}), 60, 10, 30, 30), s.At());
  s.r.EndGroup();
  const PixelSurface px = s.Finish();
  ExpectColor(px, 25, 25, {0, 150, 200, 255}, 1);
  // Half transparent: the same colour at half strength over the white below.
  ExpectColor(px, 75, 25, {127, 202, 227, 255}, 2);
  ExpectColor(px, 50, 50, {255, 255, 255, 255}, 0);  // nothing drawn stays clear
}

// A filtered object is drawn on a pixel grid that starts at its bounds'
// top-left, and the filtered picture lands on the nearest whole pixel: a
// square 0.4 px off the grid comes out whole.
TEST(Picture, FilteredGroupsLandOnWholePixels) {
  for (const bool withOrigin : {true, false}) {
    SCOPED_TRACE(withOrigin ? "origin given" : "no origin");
    Scene s;
    std::vector<swf::Filter> filters(1);
    filters[0].kind = swf::FilterKind::ColorMatrix;
    render::GroupParams fx;
    fx.filters = filters;
    if (withOrigin) fx.origin = swf::Point{10.4 * 20, 10.6 * 20};
    s.r.BeginGroup(fx);
    s.Draw(Box(SolidFill(kGreen), 10, 10, 30, 30), s.At(0.4, 0.6));
    s.r.EndGroup();
    const PixelSurface px = s.Finish();
    const swf::Rgba white{255, 255, 255, 255};
    // Moved to x = 10..40 and y = 11..41, or anti-aliased at every edge.
    EXPECT_EQ(PixelAt(px, 10, 25) == kGreen, withOrigin);
    EXPECT_EQ(PixelAt(px, 40, 25) == white, withOrigin);
    EXPECT_EQ(PixelAt(px, 25, 10) == white, withOrigin);
    EXPECT_EQ(PixelAt(px, 25, 40) == kGreen, withOrigin);
  }
}

TEST(Picture, QualityLowDrawsWithoutAntialiasing) {
  for (auto q : {render::Quality::Low, render::Quality::High}) {
    Scene s(q);
    ShapeBuilder b;
    b.Styles({{SolidFill(kBlack)}, {}}).Fill1(1).MoveTo(200, 200).LineTo(1800, 400).LineTo(1000, 1800).LineTo(200, 200);
    s.Draw(Parsed(b.Build(1, 3, {0, 2000, 0, 2000})), s.At());
    const PixelSurface px = s.Finish();
    int partial = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const auto v = PixelAt(px, x, y).r;
        if (v > 10 && v < 245) ++partial;
      }
    if (q == render::Quality::Low) {
      EXPECT_EQ(partial, 0);
    } else {
      EXPECT_GT(partial, 50);
    }
  }
}

// A mask's coverage is its fills: the lines of a mask shape reveal nothing.
TEST(Picture, MaskLinesCountForNothing) {
  Scene s(render::Quality::Low);
  ShapeBuilder b;
  b.Styles({{SolidFill(kBlack)}, {SolidLine(400, kBlack)}}).Fill1(1).Line(1).Rectangle(400, 400, 1200, 1200);
  s.r.PushMask();
  s.Draw(Parsed(b.Build(1, 2, {200, 1800, 200, 1800})), s.At());
  s.r.ActivateMask();
  s.Draw(Box(SolidFill(kRed), 0, 0, kSize, kSize), s.At());
  s.r.PopMask();
  const PixelSurface px = s.Finish();
  ExpectColor(px, 50, 50, kRed, 0);
  ExpectColor(px, 21, 50, kRed, 0);
  ExpectColor(px, 19, 50, {255, 255, 255, 255}, 0);  // under the line only
  ExpectColor(px, 50, 81, {255, 255, 255, 255}, 0);
}

// The focus highlight: bounds rounded to whole pixels, a three-pixel yellow
// frame inside them, aliased edges; a small object's frame is filled whole.
TEST(Picture, FocusHighlightFrame) {
  EXPECT_FALSE(engine::FocusHighlightRect(engine::Bounds{}));
  EXPECT_FALSE(engine::FocusHighlightRect(engine::Bounds{100, 100, 105, 300, false}));
  Scene s(render::Quality::Low);
  const auto rect = engine::FocusHighlightRect(engine::Bounds{195.5, 205, 1009, 1011, false});
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->xMin, 200);
  EXPECT_EQ(rect->xMax, 1000);
  EXPECT_EQ(rect->yMin, 200);
  EXPECT_EQ(rect->yMax, 1020);
  s.Draw(engine::FocusHighlightDrawing(*rect).AsShape(), {});
  s.Draw(engine::FocusHighlightDrawing({1200, 1200, 1300, 1300, false}).AsShape(), {});
  const PixelSurface px = s.Finish();
  constexpr swf::Rgba kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};
  for (int x : {10, 12, 47, 49}) ExpectColor(px, x, 30, kYellow, 0);
  for (int x : {9, 13, 46, 50}) ExpectColor(px, x, 30, kWhite, 0);
  for (int y : {10, 12, 48, 50}) ExpectColor(px, 30, y, kYellow, 0);
  for (int y : {9, 13, 47, 51}) ExpectColor(px, 30, y, kWhite, 0);
  ExpectColor(px, 62, 62, kYellow, 0);
}

}  // namespace
