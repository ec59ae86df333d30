// What scripts read of a clip's geometry: getBounds in its own and other
// spaces, localToGlobal / globalToLocal, and _width / _height of turned clips,
// all in whole twips as the player keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scripted_movie.h"
#include "tests/support/display_writer.h"
#include "tests/support/shape_writer.h"

namespace {

using namespace scripted;

// A w x h twips box with its corner at the origin.
SwfTag Box(std::uint16_t id, int w, int h) {
  ShapeBuilder b;
  b.Styles({{SolidFill({255, 0, 0, 255})}, {}}).Fill1(1).Rectangle(0, 0, w, h);
  return DefineShapeTag(b.Build(id, 3, {0, w, 0, h}));
}

// A turn by 45 degrees as a file stores it (16.16 fixed point).
swf::Matrix Turn45() {
  const double c = 46341 / 65536.0;
  return {c, c, -c, c, 0, 0};
}

// Box 1 (1000 twips square) turned 45 degrees in sprite 2, which sits turned
// again as "inner" in sprite 3, placed as "outer" at (100, 100) px.
std::vector<SwfTag> NestedTurns() {
  return {Box(1, 1000, 1000), DefineSpriteTag(2, {{PlaceObject2Tag(Place(1, 1, Turn45()))}}),
          DefineSpriteTag(3, {{PlaceObject2Tag(Place(1, 2, Turn45()).Name("inner"))}}),
          PlaceObject2Tag(Place(1, 3, swf::Matrix::Translate(2000, 2000)).Name("outer"))};
}

// trace(path.getBounds(space...).xMin, ...xMax, ...yMin, ...yMax) on one line each.
Asm TraceBounds(const std::string& path, const Asm& space, bool hasSpace) {
  Asm a;
  for (const char* field : {"xMin", "xMax", "yMin", "yMax"}) {
    a.b.insert(a.b.end(), space.b.begin(), space.b.end());
    a.Num(hasSpace ? 1 : 0).Str(path).Op(act::GetVariable).Str("getBounds").Op(act::CallMethod);
    a.Str(field).Op(act::GetMember).Op(act::Trace);
  }
  return a;
}

TEST(ClipGeometry, BoundsCarryEachPartOnItsOwnAndRoundToWholeTwipsInEverySpace) {
  struct Case {
    const char* what;
    Asm space;
    bool hasSpace;
    const char* reads;
  };
  const std::vector<Case> cases = {
      // The box turned twice lies at 90 degrees: not the box of inner's turned box.
      {"own", Asm(), false, "-50\n0\n0\n50\n"},
      {"root", Asm().Str("_root").Op(act::GetVariable), true, "50\n100\n100\n150\n"},
      // A path names the space from the clip asked; the stage trip rounds twice.
      {"path", Asm().Str("inner"), true, "-35.35\n35.4\n0\n70.7\n"},
      {"no such clip", Asm().Str("nothing"), true, "undefined\nundefined\nundefined\nundefined\n"},
      {"empty path", Asm().Str(""), true, "undefined\nundefined\nundefined\nundefined\n"},
  };
  for (const Case& c : cases) {
    std::vector<SwfTag> frame = NestedTurns();
    frame.push_back(DoAction(TraceBounds("outer", c.space, c.hasSpace)));
    ScriptedMovie run({frame}, 8);
    EXPECT_EQ(run.Take(), c.reads) << c.what;
  }
}

TEST(ClipGeometry, PointsConvertInWholeTwipsOnlyWhenTheirOwnXAndYAreNumbers) {
  // p = {x: x, y: y}; outer.inner.<method>(p); trace(p.x); trace(p.y)
  struct Case {
    const char* method;
    Asm x, y;
    const char* reads;
  };
  const std::vector<Case> cases = {
      {"localToGlobal", Asm().Num(10.01), Asm().Num(0), "107.1\n107.1\n"},
      {"globalToLocal", Asm().Num(107.05), Asm().Num(107.1), "10.05\n0.05\n"},
      {"localToGlobal", Asm().Num(1), Asm().Str("2"), "1\n2\n"},
      {"globalToLocal", Asm().Num(1), Asm().Rec(act::Push, {2}), "1\nnull\n"},
  };
  for (const Case& c : cases) {
    Asm script;
    script.Str("p").Str("x");
    script.b.insert(script.b.end(), c.x.b.begin(), c.x.b.end());
    script.Str("y");
    script.b.insert(script.b.end(), c.y.b.begin(), c.y.b.end());
    script.Num(2).Op(act::InitObject).Op(act::SetVariable);
    script.Str("p").Op(act::GetVariable).Num(1).Str("outer").Op(act::GetVariable).Str("inner").Op(act::GetMember);
    script.Str(c.method).Op(act::CallMethod).Op(act::Pop);
    script.Str("p").Op(act::GetVariable).Str("x").Op(act::GetMember).Op(act::Trace);
    script.Str("p").Op(act::GetVariable).Str("y").Op(act::GetMember).Op(act::Trace);
    std::vector<SwfTag> frame = NestedTurns();
    frame.push_back(DoAction(script));
    ScriptedMovie run({frame}, 8);
    EXPECT_EQ(run.Take(), c.reads) << c.method;
  }
  // An inherited y is not the point's own.
  Asm script;
  script.Str("Object").Op(act::GetVariable).Str("prototype").Op(act::GetMember).Str("y").Num(5).Op(act::SetMember);
  script.Str("p").Str("x").Num(1).Num(1).Op(act::InitObject).Op(act::SetVariable);
  script.Str("p").Op(act::GetVariable).Num(1).Str("outer").Op(act::GetVariable).Str("localToGlobal");
  script.Op(act::CallMethod).Op(act::Pop);
  script.Str("p").Op(act::GetVariable).Str("x").Op(act::GetMember).Op(act::Trace);
  std::vector<SwfTag> frame = NestedTurns();
  frame.push_back(DoAction(script));
  ScriptedMovie run({frame}, 8);
  EXPECT_EQ(run.Take(), "1\n");
}

TEST(ClipGeometry, WidthAndHeightOfATurnedClipScaleFromItsExtentTurnedWithoutScale) {
  // A 50 x 100 px box turned 90 degrees: 100 px wide, 50 px high.
  auto set = [](Asm& a, const char* property, double value) {
    a.Str("a").Op(act::GetVariable).Str(property).Num(value).Op(act::SetMember);
  };
  auto show = [](Asm& a) {
    for (const char* property : {"_width", "_height", "_xscale", "_yscale"}) {
      a.Str("a").Op(act::GetVariable).Str(property).Op(act::GetMember).Op(act::Trace);
    }
  };
  Asm script;
  set(script, "_rotation", 90);
  // _width 50: the x scale stretches the turned width (100) to 50, the y scale
  // keeps the height; the x axis runs down the stage, so the height halves.
  set(script, "_width", 50);
  show(script);
  // Again: now the y scale takes the height (25) over the turned height (50).
  set(script, "_width", 50);
  show(script);
  ScriptedMovie run({{Box(1, 1000, 2000), DefineSpriteTag(2, {{PlaceObject2Tag(Place(1, 1))}}),
                      PlaceObject2Tag(Place(1, 2).Name("a")), DoAction(script)}},
                    8);
  EXPECT_EQ(run.Take(), "100\n25\n50\n100\n50\n25\n50\n50\n");
}

// A clip with nothing in it has no extent to stretch: a width given to it
// shrinks it to a point, and what it shows later stays there.
TEST(ClipGeometry, AWidthGivenToAnEmptyClipShrinksItToAPoint) {
  Asm script;
  script.Num(1).Str("e").Num(2).Str("_root").Op(act::GetVariable).Str("createEmptyMovieClip");
  script.Op(act::CallMethod).Op(act::Pop);
  script.Str("e").Op(act::GetVariable).Str("_width").Num(20).Op(act::SetMember);
  // e.beginFill(0xFF); e.lineTo(50, 0); e.lineTo(50, 50); e.endFill();
  auto call = [&script](const char* method, std::vector<double> args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) script.Num(*it);
    script.Num(static_cast<double>(args.size())).Str("e").Op(act::GetVariable).Str(method);
    script.Op(act::CallMethod).Op(act::Pop);
  };
  call("beginFill", {255});
  call("lineTo", {50, 0});
  call("lineTo", {50, 50});
  call("endFill", {});
  for (const char* property : {"_width", "_height"})
    script.Str("e").Op(act::GetVariable).Str(property).Op(act::GetMember).Op(act::Trace);
  ScriptedMovie run({{DoAction(script)}}, 8);
  EXPECT_EQ(run.Take(), "0\n0\n");
}

}  // namespace
