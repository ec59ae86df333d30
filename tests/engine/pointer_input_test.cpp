// The pointer through buttons and clips that act as buttons: which one takes
// it, the transitions a move, press or release makes, and the order of the
// mouse events and the handlers they call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scripted_movie.h"
#include "tests/support/shape_writer.h"

namespace {

using namespace scripted;
using Kind = engine::InputEvent::Kind;

SwfTag Box(std::uint16_t id, int w, int h) {
  ShapeBuilder b;
  b.Styles({{SolidFill(swf::Rgba{255, 0, 0, 255})}, {}}).Fill1(1).Rectangle(0, 0, w * 20, h * 20);
  return DefineShapeTag(b.Build(id, 3, {0, w * 20, 0, h * 20}));
}

Asm SetFlag(const std::string& path, const std::string& name, bool on) {
  Asm a;
  a.Str(path).Op(act::GetVariable).Str(name).Rec(act::Push, {5, static_cast<std::uint8_t>(on)}).Op(act::SetMember);
  return a;
}

struct Step {
  Kind kind;
  double x, y;
  const char* log;
};

void Play(ScriptedMovie& run, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    engine::InputEvent e;
    e.kind = step.kind;
    e.x = step.x;
    e.y = step.y;
    run.player.Input(e);
    EXPECT_EQ(run.Take(), step.log) << static_cast<int>(step.kind) << " at " << step.x << "," << step.y;
  }
}

TEST(PointerInput, ClipsWithPointerHandlersActAsButtons) {
  // "over" (a box with a handled child inside) lies on "under"; both have pointer handlers.
  std::vector<SwfTag> frame1{Box(1, 40, 40), SpriteTag(10, {{PlaceClip(1, 1, "shape")}}),
                             SpriteTag(11, {{PlaceClip(1, 10, "inner")}}), PlaceClip(1, 10, "under"),
                             PlaceClip(2, 11, "over")};
  for (const char* name : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver",
                           "onDragOut", "onMouseDown", "onMouseUp"}) {
    frame1.push_back(DoAction(SetHandler("over", name, std::string("over ") + name)));
    frame1.push_back(DoAction(SetHandler("under", name, std::string("under ") + name)));
    if (name[2] != 'M') frame1.push_back(DoAction(SetHandler("over.inner", name, std::string("inner ") + name)));
  }
  ScriptedMovie run(
      {frame1, {DoAction(SetFlag("over", "enabled", false)), DoAction(SetFlag("over.inner", "trackAsMenu", true))}});
  run.Take();
  Play(run, {
                {Kind::MouseMove, 10, 10, "over onRollOver\n"},
                // Mouse events reach every clip, children and higher depths first, before the press.
                {Kind::MouseDown, 10, 10, "over onMouseDown\nunder onMouseDown\nover onPress\n"},
                {Kind::MouseMove, 80, 80, "over onDragOut\n"},
                {Kind::MouseMove, 20, 20, "over onDragOver\n"},
                {Kind::MouseUp, 20, 20, "over onMouseUp\nunder onMouseUp\nover onRelease\n"},
                {Kind::MouseDown, 20, 20, "over onMouseDown\nunder onMouseDown\nover onPress\n"},
                {Kind::MouseMove, 80, 80, "over onDragOut\n"},
                {Kind::MouseUp, 80, 80, "over onMouseUp\nunder onMouseUp\nover onReleaseOutside\n"},
                {Kind::MouseMove, 10, 10, "over onRollOver\n"},
                {Kind::MouseMove, 60, 60, "over onRollOut\n"},
            });
  // A disabled clip lets the pointer through to what is inside it; a press
  // dragged onto a menu clip is taken by it.
  run.player.RunFrame();
  run.Take();
  Play(run, {
                {Kind::MouseDown, 80, 80, "over onMouseDown\nunder onMouseDown\n"},
                {Kind::MouseMove, 10, 10, "inner onDragOver\n"},
                {Kind::MouseMove, 90, 10, "inner onDragOut\n"},
                {Kind::MouseMove, 10, 10, "inner onDragOver\n"},
                {Kind::MouseUp, 10, 10, "over onMouseUp\nunder onMouseUp\ninner onRelease\n"},
                {Kind::MouseMove, 90, 90, "inner onRollOut\n"},
                {Kind::MouseMove, 10, 10, "inner onRollOver\n"},
                {Kind::MouseDown, 10, 10, "over onMouseDown\nunder onMouseDown\ninner onPress\n"},
            });
}

}  // namespace
