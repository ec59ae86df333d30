// Text drawn through the cairo renderer, compared with golden pictures (per
// channel tolerance and an outlier count): static text from an embedded
// font, text fields with an embedded font, with device fonts (DejaVu) and
// with the Noto Sans override.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/text/device_fonts.h"
#include "engine/text/edit_text_model.h"
#include "engine/text/embedded_font.h"
#include "engine/text/static_text.h"
#include "engine/text/text_draw.h"
#include "render_cairo/cairo_renderer.h"
#include "swf/records/font_reader.h"
#include "tests/render/golden.h"
#include "tests/support/shape_writer.h"
#include "tests/support/text_writer.h"

namespace {

using namespace engine::text;

constexpr int kTolerance = 16, kOutliers = 24;  // anti-aliasing differs slightly between cairo builds

std::shared_ptr<const EmbeddedFont> Boxes() {
  // Read back through the font reader, as a movie would define it.
  const SwfTag tag = DefineFontTag(MakeBoxFont(1, 2, 'a', 26, "Boxes"));
  return std::make_shared<EmbeddedFont>(*swf::ReadDefineFont(tag.code, tag.body));
}

class TextPictures : public testing::Test {
 protected:
  TextPictures() : renderer_(200, 100), cache_(renderer_) {
    render::FrameParams frame;
    frame.background = {230, 230, 230, 255};
    renderer_.BeginFrame(frame);
  }
  void Check(const std::string& name) {
    renderer_.EndFrame();
    EXPECT_TRUE(MatchesGolden(renderer_.Pixels(), name, kTolerance, kOutliers));
  }
  render::CairoRenderer renderer_;
  GlyphCache cache_;
};

TEST_F(TextPictures, StaticTextFromEmbeddedFont) {
  const auto font = Boxes();
  swf::StaticText t;
  t.matrix = swf::Matrix::Translate(200, 600);
  t.records.push_back({1, swf::Rgba{200, 0, 0, 255}, 0, 0, 480, {{0, 300}, {1, 300}, {7, 400}}});
  t.records.push_back({std::nullopt, swf::Rgba{0, 0, 255, 255}, 100, 900, std::nullopt, {{3, 350}, {4, 0}}});
  const auto glyphs = LayOutStaticText(t, [&](std::uint16_t) { return font; });
  render::DrawParams draw;
  draw.matrix = swf::Matrix{1.5, 0, 0.3, 1, 400, 0};
  DrawStaticText(cache_, t, glyphs, draw);
  draw.matrix = swf::Matrix::Translate(2000, 400);
  draw.cxform.aMul = 0.5;
  DrawStaticText(cache_, t, glyphs, draw);
  Check("text_static_embedded");
}

TEST_F(TextPictures, EditTextEmbeddedFontAlignedWithBorder) {
  const auto font = Boxes();
  swf::EditText def;
  def.bounds = {0, 1800, 0, 1200};
  def.border = def.wordWrap = def.multiline = def.useOutlines = true;
  def.fontId = 1;
  def.fontHeight = 240;
  def.color = swf::Rgba{0, 100, 0, 255};
  def.hasLayout = true;
  def.align = swf::TextAlign::Center;
  def.leading = 40;
  def.initialText = "abc defg hij\rklm";
  EditTextModel m(def, {"Boxes"}, 8, [&](std::string_view, bool, bool, bool) { return font; });
  render::DrawParams draw;
  draw.matrix = swf::Matrix::Translate(200, 200);
  m.Draw(cache_, draw);
  def.align = swf::TextAlign::Right;
  def.border = false;
  EditTextModel right(def, {"Boxes"}, 8, [&](std::string_view, bool, bool, bool) { return font; });
  draw.matrix = swf::Matrix::Translate(2100, 200);
  right.Draw(cache_, draw);
  Check("text_edit_embedded");
}

TEST_F(TextPictures, EditTextEmbeddedGlyphsLandOnWholePixelsInsideTheGutter) {
  const auto font = Boxes();
  swf::EditText def;
  def.bounds = {0, 1200, 0, 700};
  def.useOutlines = true;
  def.fontId = 1;
  def.fontHeight = 400;
  def.color = swf::Rgba{0, 0, 0, 255};
  def.initialText = "aaaa";  // 5 px boxes 6.25 px apart
  const FontResolver resolve = [&](std::string_view, bool, bool, bool) { return font; };
  // Half a pixel off the grid, the boxes still have hard edges.
  EditTextModel offGrid(def, {"Boxes"}, 8, resolve);
  render::DrawParams draw;
  draw.matrix = swf::Matrix::Translate(210, 210);
  offGrid.Draw(cache_, draw);
  // Scrolled 3 px sideways, the first box is cut at the gutter, 2 px inside the field.
  def.initialText = "aaaaaaaaaaaaaa";
  EditTextModel scrolled(def, {"Boxes"}, 8, resolve);
  scrolled.SetHScroll(3);
  draw.matrix = swf::Matrix::Translate(200, 1000);
  scrolled.Draw(cache_, draw);
  renderer_.EndFrame();
  const PixelSurface px = renderer_.Pixels();
  const swf::Rgba kBack{230, 230, 230, 255}, kInk{0, 0, 0, 255};
  int ink = 0;
  for (int y = 10; y < 46; ++y) {
    for (int x = 10; x < 72; ++x) {
      const swf::Rgba v = PixelAt(px, x, y);
      EXPECT_TRUE(v == kBack || v == kInk) << x << "," << y << ": " << int(v.r);
      ink += v == kInk;
    }
  }
  EXPECT_GT(ink, 0);
  const int row = 62;  // inside the scrolled field's boxes (rows 60 to 69)
  EXPECT_EQ(PixelAt(px, 11, row), kBack);
  EXPECT_EQ(PixelAt(px, 12, row), kInk);
}

TEST(GlyphPictures, AliasedGlyphCurvesBecomeChordsWithinAFractionOfTheirEm) {
  // A parabola over a baseline, 160 px wide and 60 px high (glyph units are
  // twips, drawn 1:1 without anti-aliasing). Its chords stray from the curve
  // by at most 1/480 of the em, inwards: every pixel whose centre lies outside
  // is clear, every one further inside than that is covered, and with a
  // coarse em the curve visibly becomes chords (or, coarser still, nothing).
  constexpr double kX = 20, kBase = 80, kW = 160, kH = 60;
  const swf::Shape glyph =
      ShapeBuilder().Fill1(1).MoveTo(0, 0).CurveTo(kW * 10, -kH * 40, kW * 20, 0).LineTo(0, 0).Build(0, 1, {});
  auto distanceToOutline = [&](double cx, double cy) {
    double d = std::abs(cy - kBase);
    for (int i = 0; i <= 4000; ++i) {
      const double u = i / 4000.0;
      d = std::min(d, std::hypot(cx - (kX + kW * u), cy - (kBase - 4 * kH * u * (1 - u))));
    }
    return d;
  };
  const struct {
    double em;
    bool chordsVisible, nothingDrawn;
  } kCases[] = {{1024, false, false}, {96000, true, false}, {1e6, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.em);
    const double tolerance = c.em / 480 / 20;  // px
    render::CairoRenderer r(200, 100);
    const render::ShapeHandle h = r.RegisterGlyph(glyph, c.em);
    render::FrameParams frame;
    frame.quality = render::Quality::Low;
    r.BeginFrame(frame);
    render::DrawParams draw;
    draw.matrix = swf::Matrix::Translate(kX * 20, kBase * 20);
    draw.antialiased = false;
    r.DrawGlyph(h, {0, 0, 0, 255}, draw);
    r.EndFrame();
    const PixelSurface px = r.Pixels();
    int ink = 0, uncoveredInside = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        const double cx = x + 0.5, cy = y + 0.5, u = (cx - kX) / kW;
        const bool covered = PixelAt(px, x, y).r == 0;
        ink += covered;
        const double d = distanceToOutline(cx, cy);
        if (d < 0.04) continue;
        const bool inside = u > 0 && u < 1 && cy > kBase - 4 * kH * u * (1 - u) && cy < kBase;
        if (!inside) {
          EXPECT_FALSE(covered) << x << "," << y;
        } else if (d > tolerance + 0.04) {
          EXPECT_TRUE(covered) << x << "," << y;
        } else {
          uncoveredInside += !covered;
        }
      }
    }
    if (c.chordsVisible) {
      EXPECT_GT(uncoveredInside, 0);
    }
    EXPECT_EQ(ink == 0, c.nothingDrawn);
  }
}

void DrawDeviceFields(GlyphCache& cache, DeviceFonts& fonts) {
  const FontResolver resolve = [&](std::string_view name, bool bold, bool italic, bool) {
    return fonts.Face(name, bold, italic);
  };
  swf::EditText def;
  def.bounds = {0, 3600, 0, 900};
  def.border = def.multiline = def.html = true;
  def.fontId = 1;
  def.fontHeight = 240;
  def.initialText =
      "<p>Plain <b>bold</b> <i>it</i> <u>under</u></p><p align=\"right\"><font face=\"_serif\" color=\"#C00000\" "
      "size=\"14\">Serif</font> <font face=\"_typewriter\">mono</font></p>";
  EditTextModel m(def, {"_sans"}, 8, resolve);
  render::DrawParams draw;
  draw.matrix = swf::Matrix::Translate(100, 100);
  m.Draw(cache, draw);
  swf::EditText plain;
  plain.bounds = {0, 3000, 0, 600};
  plain.fontId = 1;
  plain.fontHeight = 360;
  plain.initialText = "Gutter 2px: Ag";
  EditTextModel p(plain, {"Arial"}, 8, resolve);
  draw.matrix = swf::Matrix::Translate(100, 1100);
  p.Draw(cache, draw);
}

TEST_F(TextPictures, EditTextDeviceFontsDejaVu) {
  DeviceFonts fonts;
  DrawDeviceFields(cache_, fonts);
  Check("text_edit_device_dejavu");
}

TEST_F(TextPictures, EditTextDeviceFontOverride) {
  DeviceFonts fonts("Noto Sans");
  DrawDeviceFields(cache_, fonts);
  Check("text_edit_device_noto");
}

}  // namespace
