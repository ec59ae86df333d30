// The display list drawn through a recording renderer: depth order, world
// matrices and colour transforms through sprites, masks by clip depth,
// characters registered once; and hit tests through shapes' fills.
#include <gtest/gtest.h>

#include <memory>

#include "engine/display/button.h"
#include "engine/player.h"
#include "engine/render/recording_renderer.h"
#include "swf/records/button.h"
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

// Records the button actions queued, by the transition (or key) that fired them.
class ButtonLog : public engine::ActionRunner {
 public:
  void Run(const engine::QueuedAction& action) override {
    if (action.kind == engine::ActionKind::Button) fired.push_back(action.event ? action.event : 0xFFFF);
  }
  std::vector<std::uint32_t> fired;  // 0xFFFF: a key's block
};

TEST(DisplayDraw, ButtonStatesFollowThePointerThroughTheHitArea) {
  namespace bs = swf::button_state;
  namespace bc = swf::button_condition;
  const std::vector<ButtonActionSpec> actions{
      {bc::IdleToOverUp, 0, {}},
      {bc::OverUpToIdle, 0, {}},
      {bc::OverUpToOverDown, 0, {}},
      {bc::OverDownToOverUp, 0, {}},
      {bc::OverDownToOutDown, 0, {}},
      {bc::OutDownToOverDown, 0, {}},
      {bc::OutDownToIdle, 0, {}},
      {0, 'a', {}},
      {0, 1, {}},
  };
  Running run(
      {{Box(1, 40, 40), Box(2, 40, 40), Box(3, 40, 40), Triangle(4, 40, 40),
        DefineButton2Tag(
            20,
            {{bs::Up, 1, 1, {}, {}}, {bs::Over, 2, 1, {}, {}}, {bs::Down, 3, 1, {}, {}}, {bs::HitTest, 4, 1, {}, {}}},
            actions),
        PlaceObject2Tag(Place(1, 20, At(10, 10)))}});
  ButtonLog log;
  run.player.SetActionRunner(&log);
  auto* button = run.At(1)->AsButton();
  ASSERT_NE(button, nullptr);
  using Kind = engine::InputEvent::Kind;
  struct Step {
    Kind kind;
    double x, y;
    std::uint16_t shown;  // the character the button draws after the event
    std::vector<std::uint32_t> fired;
  } steps[] = {
      {Kind::MouseMove, 45, 15, 1, {}},  // inside the bounds, outside the triangle
      {Kind::MouseMove, 15, 45, 2, {bc::IdleToOverUp}},
      {Kind::MouseDown, 15, 45, 3, {bc::OverUpToOverDown}},
      {Kind::MouseMove, 80, 80, 2, {bc::OverDownToOutDown}},  // dragged off: shown over
      {Kind::MouseMove, 16, 44, 3, {bc::OutDownToOverDown}},
      {Kind::MouseUp, 16, 44, 2, {bc::OverDownToOverUp}},
      {Kind::MouseDown, 16, 44, 3, {bc::OverUpToOverDown}},
      {Kind::MouseMove, 80, 80, 2, {bc::OverDownToOutDown}},
      {Kind::MouseUp, 80, 80, 1, {bc::OutDownToIdle}},
      {Kind::MouseMove, 15, 45, 2, {bc::IdleToOverUp}},
      {Kind::MouseMove, 90, 5, 1, {bc::OverUpToIdle}},
  };
  for (const Step& step : steps) {
    log.fired.clear();
    engine::InputEvent e;
    e.kind = step.kind;
    e.x = step.x;
    e.y = step.y;
    run.player.Input(e);
    EXPECT_EQ(log.fired, step.fired) << step.x << "," << step.y;
    const auto drawn = run.Draw();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], "shape " + std::to_string(step.shown) + " @(10,10)") << step.x << "," << step.y;
  }
  // Keys: a typed character and a named key reach the blocks that wait for them.
  log.fired.clear();
  engine::InputEvent typed;
  typed.kind = Kind::TextInput;
  typed.character = U'a';
  run.player.Input(typed);
  engine::InputEvent left;
  left.kind = Kind::KeyDown;
  left.keyCode = 37;
  run.player.Input(left);
  typed.character = U'b';
  run.player.Input(typed);
  EXPECT_EQ(log.fired, (std::vector<std::uint32_t>{0xFFFF, 0xFFFF}));
}

}  // namespace
