// The keyboard focus: Selection.setFocus/getFocus and its listeners, Tab and
// Shift+Tab through the tab order, and the focus leaving hidden objects.
#include <gtest/gtest.h>

#include <string>

#include "swf/records/button.h"
#include "tests/engine/scripted_movie.h"
#include "tests/support/display_writer.h"
#include "tests/support/shape_writer.h"

namespace {

using namespace scripted;
using Kind = engine::InputEvent::Kind;

SwfTag Box(std::uint16_t id, int w, int h) {
  ShapeBuilder b;
  b.Styles({{SolidFill(swf::Rgba{0, 0, 255, 255})}, {}}).Fill1(1).Rectangle(0, 0, w * 20, h * 20);
  return DefineShapeTag(b.Build(id, 3, {0, w * 20, 0, h * 20}));
}

// Selection.addListener({onSetFocus: function(o, n) { trace(o + "->" + n); }})
Asm FocusListener() {
  Asm body;
  body.Str("o").Op(act::GetVariable).Str("->").Op(act::Add2).Str("n").Op(act::GetVariable).Op(act::Add2);
  body.Op(act::Trace);
  Asm a;
  a.Str("l").Num(0).Str("Object").Op(act::NewObject).Op(act::SetVariable);
  a.Str("l").Op(act::GetVariable).Str("onSetFocus").Function(body, {"o", "n"}).Op(act::SetMember);
  a.Str("l").Op(act::GetVariable).Num(1).Str("Selection").Op(act::GetVariable).Str("addListener");
  a.Op(act::CallMethod).Op(act::Pop);
  return a;
}

// trace(Selection.<method>(arg))
Asm CallSelection(const std::string& method, const std::string& arg) {
  Asm a;
  a.Str(arg).Num(1).Str("Selection").Op(act::GetVariable).Str(method).Op(act::CallMethod).Op(act::Trace);
  return a;
}

Asm SetNumber(const std::string& path, const std::string& name, double v) {
  Asm a;
  a.Str(path).Op(act::GetVariable).Str(name).Num(v).Op(act::SetMember);
  return a;
}

TEST(Focus, TabStepsByPositionAndSelectionMovesTheFocus) {
  std::vector<SwfTag> frame1{Box(1, 10, 10), SpriteTag(10, {{PlaceClip(1, 1, "shape")}})};
  // a at (50, 0), b at (0, 50), c at (0, 0); buttons by their handlers, so focusable and tabbable.
  const std::pair<const char*, std::pair<double, double>> clips[] = {{"a", {50, 0}}, {"b", {0, 50}}, {"c", {0, 0}}};
  std::uint16_t depth = 1;
  for (const auto& [name, at] : clips) {
    frame1.push_back(PlaceClip(depth++, 10, name));
    frame1.push_back(DoAction(SetNumber(name, "_x", at.first)));
    frame1.push_back(DoAction(SetNumber(name, "_y", at.second)));
    frame1.push_back(DoAction(SetHandler(name, "onPress", "")));
  }
  frame1.push_back(DoAction(SetHandler("c", "onKillFocus", "c onKillFocus")));
  frame1.push_back(DoAction(FocusListener()));
  Asm hide;
  hide.Str("a").Op(act::GetVariable).Str("_visible").Rec(act::Push, {5, 0}).Op(act::SetMember);
  Asm getFocus;
  getFocus.Num(0).Str("Selection").Op(act::GetVariable).Str("getFocus").Op(act::CallMethod).Op(act::Trace);
  ScriptedMovie run({frame1,
                     {DoAction(CallSelection("setFocus", "a")), DoAction(hide), DoAction(getFocus),
                      DoAction(CallSelection("setFocus", "nothing.there"))}});
  run.Take();
  auto key = [&](Kind kind, int code) {
    engine::InputEvent e;
    e.kind = kind;
    e.keyCode = code;
    run.player.Input(e);
  };
  // Top to bottom, then left to right; Shift+Tab goes back; the order wraps.
  key(Kind::KeyDown, 9);
  key(Kind::KeyDown, 9);
  key(Kind::KeyDown, 9);
  key(Kind::KeyDown, 9);
  key(Kind::KeyDown, 16);
  key(Kind::KeyDown, 9);
  key(Kind::KeyUp, 16);
  EXPECT_EQ(run.Take(),
            "null->_level0.c\n"
            "c onKillFocus\n_level0.c->_level0.a\n"
            "_level0.a->_level0.b\n"
            "_level0.b->_level0.c\n"
            "c onKillFocus\n_level0.c->_level0.b\n");
  // Paths give the focus too; hiding the focused object takes it away; an unknown path is refused.
  run.player.RunFrame();
  EXPECT_EQ(run.Take(), "_level0.b->_level0.a\ntrue\n_level0.a->null\nnull\nfalse\n");
}

// Tab shows the highlight around the focused clip's stage bounds; up to SWF 8
// a pointer move or a left or right press hides it (the middle button does
// not); from SWF 9 the pointer leaves it alone.
TEST(Focus, TabShowsTheHighlightAndThePointerHidesItUpToVersion8) {
  struct Case {
    int version;
    Kind kind;
    engine::InputEvent::MouseButton button;
    bool shown;
  };
  using B = engine::InputEvent::MouseButton;
  const Case cases[] = {{8, Kind::MouseMove, B::Left, false},
                        {8, Kind::MouseUp, B::Right, false},
                        {8, Kind::MouseUp, B::Middle, true},
                        {9, Kind::MouseMove, B::Left, true},
                        {9, Kind::MouseUp, B::Right, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " kind " << int(c.kind));
    ScriptedMovie run({{Box(1, 10, 20), SpriteTag(10, {{PlaceClip(1, 1, "shape")}}), PlaceClip(1, 10, "a"),
                        DoAction(SetNumber("a", "_x", 5.5)), DoAction(SetNumber("a", "tabEnabled", 1))}},
                      c.version);
    engine::script::Focus& focus = run.player.Scripts().GetFocus();
    EXPECT_FALSE(focus.HighlightBounds());
    engine::InputEvent tab;
    tab.kind = Kind::KeyDown;
    tab.keyCode = 9;
    run.player.Input(tab);
    const auto bounds = focus.HighlightBounds();
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->xMin, 110);
    EXPECT_EQ(bounds->xMax, 310);
    EXPECT_EQ(bounds->yMax, 400);
    engine::InputEvent pointer;
    pointer.kind = c.kind;
    pointer.button = c.button;
    pointer.x = pointer.y = 90;  // off the clip: a left press there would take the focus away
    run.player.Input(pointer);
    EXPECT_EQ(focus.HighlightBounds().has_value(), c.shown);
  }
}

// A focused button hears a key before Key's listeners do, and Space clicks it:
// the press's actions and onPress, then the release's and onRelease.
TEST(Focus, AFocusedButtonHearsKeysFirstAndSpaceClicksIt) {
  auto trace = [](const std::string& text) {
    Bytes push{0};
    push.insert(push.end(), text.begin(), text.end());
    push.push_back(0);
    return std::vector<swftag::Action>{{act::Push, push}, {act::Trace, {}}};
  };
  namespace bc = swf::button_condition;
  const SwfTag button =
      DefineButton2Tag(2, {{swf::button_state::Up | swf::button_state::HitTest, 1, 1, {}, {}}},
                       {{bc::OverUpToOverDown, 0, trace("press")}, {bc::OverDownToOverUp, 0, trace("release")}});
  Asm listener;
  listener.Str("l").Num(0).Str("Object").Op(act::NewObject).Op(act::SetVariable);
  listener.Str("l").Op(act::GetVariable).Str("onKeyDown").Function(Asm().Trace("listener")).Op(act::SetMember);
  listener.Str("l").Op(act::GetVariable).Num(1).Str("Key").Op(act::GetVariable).Str("addListener");
  listener.Op(act::CallMethod).Op(act::Pop);
  ScriptedMovie run(
      {{Box(1, 10, 10), button, PlaceObject2Tag(Place(1, 2).Name("b")),
        DoAction(SetHandler("b", "onKeyDown", "b onKeyDown")), DoAction(SetHandler("b", "onPress", "b onPress")),
        DoAction(SetHandler("b", "onRelease", "b onRelease")), DoAction(listener),
        DoAction(CallSelection("setFocus", "b"))}});
  EXPECT_EQ(run.Take(), "true\n");
  for (const int code : {13, 32}) {
    engine::InputEvent e;
    e.kind = Kind::KeyDown;
    e.keyCode = code;
    run.player.Input(e);
    e.kind = Kind::KeyUp;
    run.player.Input(e);
  }
  EXPECT_EQ(run.Take(),
            "b onKeyDown\nlistener\n"
            "b onKeyDown\nlistener\npress\nb onPress\nrelease\nb onRelease\n");
}

// A tab index puts any clip in the order, handlers or not; a focused button's
// rectangle goes around its hit area, not what it shows.
TEST(Focus, ATabIndexPutsAnyClipInTheOrderAndAButtonsRectangleGoesAroundItsHitArea) {
  const SwfTag button =
      DefineButton2Tag(3, {{swf::button_state::Up, 1, 1, {}, {}}, {swf::button_state::HitTest, 2, 2, {}, {}}}, {});
  ScriptedMovie run(
      {{Box(1, 40, 40), Box(2, 10, 10), button, SpriteTag(10, {{PlaceClip(1, 1, "shape")}}),
        PlaceObject2Tag(Place(1, 3).Name("b")), PlaceClip(2, 10, "c"), DoAction(SetNumber("b", "tabIndex", 1)),
        DoAction(SetNumber("c", "tabIndex", 2)), DoAction(FocusListener())}});
  engine::InputEvent tab;
  tab.kind = Kind::KeyDown;
  tab.keyCode = 9;
  run.player.Input(tab);
  const auto bounds = run.player.Scripts().GetFocus().HighlightBounds();
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->xMax, 200);
  EXPECT_EQ(bounds->yMax, 200);
  run.player.Input(tab);
  EXPECT_EQ(run.Take(), "null->_level0.b\n_level0.b->_level0.c\n");
}

}  // namespace
