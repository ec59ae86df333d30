// Whole movies drawn through the display list onto cairo: a golden picture of
// a small stage (masks, sprites with colour transforms, a morph at its ratio,
// a button's up state) and the movie control painting its window through an
// injected renderer factory.
#include <gtest/gtest.h>

#include <vector>

#include "engine/player.h"
#include "render_cairo/cairo_renderer.h"
#include "swf/records/button.h"
#include "swf/stream_decoder.h"
#include "tests/engine/engine_fixture.h"
#include "tests/render/golden.h"
#include "tests/support/display_writer.h"
#include "tests/support/shape_writer.h"

namespace {

constexpr swf::Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 160, 0, 255};

SwfTag Box(std::uint16_t id, int w, int h, swf::Rgba color) {
  ShapeBuilder b;
  b.Styles({{SolidFill(color)}, {}}).Fill1(1).Rectangle(0, 0, w * 20, h * 20);
  return DefineShapeTag(b.Build(id, 3, {0, w * 20, 0, h * 20}));
}

SwfTag Diamond(std::uint16_t id, int size) {
  const int s = size * 20, h = s / 2;
  ShapeBuilder b;
  b.Styles({{SolidFill(kBlue)}, {}}).Fill1(1).MoveTo(h, 0).LineTo(s, h).LineTo(h, s).LineTo(0, h).LineTo(h, 0);
  return DefineShapeTag(b.Build(id, 3, {0, s, 0, s}));
}

SwfTag Morph(std::uint16_t id) {
  swf::MorphShape m;
  m.id = id;
  m.startStyles.fills = {SolidFill(kRed)};
  m.endStyles.fills = {SolidFill(kBlue)};
  ShapeBuilder start, end;
  start.Fill1(1).Rectangle(0, 0, 200, 200);
  end.Fill1(1).Rectangle(0, 0, 600, 400);
  m.startRecords = start.Build(0, 3, {}).records;
  m.endRecords = end.Build(0, 3, {}).records;
  m.startBounds = {0, 200, 0, 200};
  m.endBounds = {0, 600, 0, 400};
  return DefineMorphShapeTag(m);
}

swf::Matrix At(double xPx, double yPx) { return swf::Matrix::Translate(xPx * 20, yPx * 20); }

Bytes Stage() {
  swf::ColorTransform greenish;
  greenish.rMul = 0;
  greenish.gAdd = 160;
  greenish.aMul = 0.5;
  namespace bs = swf::button_state;
  return MovieOfFrames(
      100, 100,
      {{swftag::SetBackgroundColorTag(230, 230, 230), Box(1, 40, 40, kRed), Diamond(2, 40), Box(3, 20, 20, kGreen),
        Morph(4), DefineSpriteTag(10, {{PlaceObject2Tag(Place(1, 1, At(0, 0)))}}),
        DefineButton2Tag(
            20, {{bs::Up, 3, 1, At(0, 0), {}}, {bs::Over, 1, 1, At(0, 0), {}}, {bs::HitTest, 1, 1, {}, {}}}, {}),
        // A diamond masks the red box at depths 2 and 3.
        PlaceObject2Tag(Place(1, 2, At(5, 5)).ClipDepth(3)), PlaceObject2Tag(Place(2, 1, At(5, 5))),
        // The sprite's colour transform tints its red box green, half transparent, over the box above.
        PlaceObject2Tag(Place(4, 10, At(30, 30)).Cxform(greenish)),
        // The morph half way: 20 x 15 px, purple.
        PlaceObject2Tag(Place(5, 4, At(70, 5)).Ratio(32768)), PlaceObject2Tag(Place(6, 20, At(70, 70)))}});
}

TEST(DisplayPictures, MasksSpritesMorphsAndButtons) {
  engine::Player player;
  player.SetMovie(std::make_shared<const LoadResult>(DecodeSwf(Stage())));
  player.Start(0);
  render::CairoRenderer renderer(100, 100);
  player.Render(renderer, 100, 100);
  const PixelSurface pixels = renderer.Pixels();
  EXPECT_TRUE(MatchesGolden(pixels, "display_list"));
  // Probes: the mask cuts the box's corner, the tinted sprite, the morph's colour, the button's up state.
  EXPECT_EQ(PixelAt(pixels, 7, 7), (swf::Rgba{230, 230, 230, 255}));
  EXPECT_EQ(PixelAt(pixels, 25, 25), kRed);
  const swf::Rgba tinted = PixelAt(pixels, 60, 60);
  EXPECT_NEAR(tinted.g, 195, 3);  // half of 160 over half of the background
  EXPECT_LT(tinted.r, 130);
  const swf::Rgba morph = PixelAt(pixels, 75, 10);
  EXPECT_NEAR(morph.r, 128, 3);
  EXPECT_NEAR(morph.b, 127, 3);
  EXPECT_EQ(PixelAt(pixels, 80, 80), kGreen);
}

TEST(DisplayPictures, ControlPaintsItsWindowInsideTheClip) {
  MovieDir dir;
  FakeSite site(dir.Path());
  MovieControl control(site, render::CairoRendererFactory());
  site.Bind(control);
  LoadBytes(control, dir, Stage());
  control.Resize(200, 100);
  // Show all: the 100 x 100 stage is centred in the 200 x 100 window.
  std::vector<std::uint32_t> pixels(200 * 100, 0xFF123456u);
  const PixelSurface target{reinterpret_cast<std::uint8_t*>(pixels.data()), 200, 100, 200 * 4};
  control.Paint(target, Rect{0, 0, 150, 100});
  EXPECT_EQ(PixelAt(target, 75, 25), kRed);                             // the box, 50 px to the right
  EXPECT_EQ(PixelAt(target, 10, 50), (swf::Rgba{230, 230, 230, 255}));  // the background around the stage
  EXPECT_EQ(pixels[50 * 200 + 180], 0xFF123456u);                       // outside the clip: kept
}

}  // namespace
