// The display list drawn through a recording renderer: depth order, world
// matrices and colour transforms through sprites, masks by clip depth,
// characters registered once; and hit tests through shapes' fills.
#include <gtest/gtest.h>

#include <memory>

#include "engine/player.h"
#include "engine/render/recording_renderer.h"
#include "swf/stream_decoder.h"
#include "tests/support/display_writer.h"
#include "tests/support/shape_writer.h"

namespace {

using engine::DisplayObject;
using engine::kTimelineDepthOffset;
using engine::Player;

constexpr swf::Rgba kRed{255, 0, 0, 255};

SwfTag Box(std::uint16_t id, int w, int h) {
  ShapeBuilder b;
  b.Styles({{SolidFill(kRed)}, {}}).Fill1(1).Rectangle(0, 0, w * 20, h * 20);
  return DefineShapeTag(b.Build(id, 3, {0, w * 20, 0, h * 20}));
}

// A right triangle filling the lower-left half of a w x h px box.
SwfTag Triangle(std::uint16_t id, int w, int h) {
  ShapeBuilder b;
  b.Styles({{SolidFill(kRed)}, {}}).Fill1(1).MoveTo(0, 0).LineTo(0, h * 20).LineTo(w * 20, h * 20).LineTo(0, 0);
  return DefineShapeTag(b.Build(id, 3, {0, w * 20, 0, h * 20}));
}

swf::Matrix At(double xPx, double yPx) { return swf::Matrix::Translate(xPx * 20, yPx * 20); }

struct Running {
  explicit Running(const std::vector<std::vector<SwfTag>>& frames) {
    player.SetMovie(std::make_shared<const LoadResult>(DecodeSwf(MovieOfFrames(100, 100, frames))));
    player.Start(0);
  }
  DisplayObject* At(int swfDepth) { return player.GetStage().Root()->At(swfDepth + kTimelineDepthOffset); }
  std::vector<std::string> Draw() {
    player.Render(renderer, 100, 100);
    return renderer.Describe();
  }
  Player player;
  render::RecordingRenderer renderer;
};

TEST(DisplayDraw, DepthOrderWorldTransformsAndMasks) {
  swf::ColorTransform half;
  half.aMul = 0.5;
  Running run({{
      Box(1, 10, 10),
      Box(2, 10, 10),
      Box(3, 10, 10),
      DefineSpriteTag(10, {{PlaceObject2Tag(Place(1, 2, At(5, 0)))}}),
      PlaceObject2Tag(Place(1, 1, At(10, 10)).ClipDepth(3)),
      PlaceObject2Tag(Place(2, 10, At(20, 0)).Cxform(half)),
      PlaceObject2Tag(Place(3, 3, At(0, 30))),
      PlaceObject2Tag(Place(4, 3, At(40, 40))),
      PlaceObject2Tag(Place(5, 3, At(60, 60))),
  }});
  run.At(5)->SetVisible(false);
  const std::vector<std::string> want{"begin-frame",   "push-mask",        "shape 1 @(10,10)",
                                      "activate-mask", "shape 2 @(25,0)",  "shape 3 @(0,30)",
                                      "pop-mask",      "shape 3 @(40,40)", "end-frame"};
  EXPECT_EQ(run.Draw(), want);
  // The sprite's colour transform reaches its child.
  EXPECT_DOUBLE_EQ(run.renderer.calls()[4].draw.cxform.aMul, 0.5);
  // Stage twips to view pixels at scale 1.
  EXPECT_DOUBLE_EQ(run.renderer.calls()[0].frame.stageToDevice.a, 1 / 20.0);
  // Characters are registered once, not per frame.
  EXPECT_EQ(run.Draw(), want);
  EXPECT_EQ(run.renderer.registeredShapes(), 3);
}

TEST(DisplayDraw, StageScaleModeAndQualityReachTheRenderer) {
  Running run({{Box(1, 10, 10), PlaceObject2Tag(Place(1, 1))}});
  run.player.GetContext().quality = "LOW";
  run.player.Render(run.renderer, 200, 100);  // show all: scale 1, centred across
  const auto& frame = run.renderer.calls()[0].frame;
  EXPECT_EQ(frame.quality, render::Quality::Low);
  EXPECT_DOUBLE_EQ(frame.stageToDevice.a, 1 / 20.0);
  EXPECT_DOUBLE_EQ(frame.stageToDevice.tx, 50);
}

TEST(DisplayDraw, HitTestsFollowFillsNotBounds) {
  Running run({{Triangle(1, 40, 40), PlaceObject2Tag(Place(1, 1, At(10, 10)))}});
  DisplayObject& tri = *run.At(1);
  struct Case {
    double x, y;  // stage px
    bool shape, box;
  } cases[] = {
      {15, 45, true, true},    // inside the triangle
      {45, 15, false, true},   // inside the bounds, outside the fill
      {70, 70, false, false},  // outside both
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tri.HitTest(c.x * 20, c.y * 20, true), c.shape) << c.x << "," << c.y;
    EXPECT_EQ(tri.HitTest(c.x * 20, c.y * 20, false), c.box) << c.x << "," << c.y;
    EXPECT_EQ(run.player.GetStage().Root()->HitTest(c.x * 20, c.y * 20, true), c.shape);
  }
}

}  // namespace
