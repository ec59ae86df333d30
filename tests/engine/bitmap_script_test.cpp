// BitmapData and filters reaching the display list: a bitmap attached to a
// clip is drawn, and drawn again with its new pixels after a change; draw()
// paints one bitmap into another inside its clip rectangle; filters set on a
// clip are drawn and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/recording_renderer.h"
#include "render_cairo/cairo_renderer.h"
#include "tests/engine/scripted_movie.h"

namespace {

using scripted::Asm;
using scripted::DoAction;
using scripted::ScriptedMovie;
namespace act = swf::action;

// new flash.<package>.<cls>(args...) left on the stack.
Asm& New(Asm& a, const char* package, const char* cls, std::vector<double> args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Num(*it);
  a.Num(static_cast<double>(args.size())).Str("flash").Op(act::GetVariable).Str(package).Op(act::GetMember);
  return a.Str(cls).Op(act::NewMethod);
}

Asm& Var(Asm& a, const char* name) { return a.Str(name).Op(act::GetVariable); }

// trace(<target>.getPixel32(x, y))
Asm& TracePixel(Asm& a, const char* target, int x, int y) {
  a.Num(y).Num(x).Num(2);
  return Var(a, target).Str("getPixel32").Op(act::CallMethod).Op(act::Trace);
}

TEST(BitmapScript, AttachedBitmapsAreDrawnWithTheirCurrentPixels) {
  Asm make;
  make.Str("b");
  New(make, "display", "BitmapData", {2, 3, 1, 4278255360.0}).Op(act::SetVariable);
  make.Num(1);
  Var(make, "b").Num(2);
  Var(make, "_root").Str("attachBitmap").Op(act::CallMethod).Op(act::Pop);
  Asm change;
  change.Num(0).Num(0).Num(0).Num(3);
  Var(change, "b").Str("setPixel32").Op(act::CallMethod).Op(act::Pop);

  ScriptedMovie movie({{DoAction(make)}, {DoAction(change)}}, 8);
  render::RecordingRenderer renderer;
  movie.player.Render(renderer, 100, 100);
  EXPECT_EQ(renderer.Describe(), (std::vector<std::string>{"begin-frame", "bitmap 0 @(0,0)", "end-frame"}));
  movie.player.Render(renderer, 100, 100);
  EXPECT_EQ(renderer.registeredBitmaps(), 1);  // unchanged pixels are not registered again
  movie.player.RunFrame();
  movie.player.Render(renderer, 100, 100);
  EXPECT_EQ(renderer.registeredBitmaps(), 2);
}

TEST(BitmapScript, DrawPaintsInsideTheClipRectangle) {
  Asm make;
  make.Str("s");
  New(make, "display", "BitmapData", {4, 4, 0, 4278190335.0}).Op(act::SetVariable);  // blue
  make.Str("t");
  New(make, "display", "BitmapData", {4, 4, 0, 4294901760.0}).Op(act::SetVariable);  // red
  Asm draw;
  New(draw, "geom", "Rectangle", {1, 1, 2, 2});
  draw.Undef().Undef().Undef();
  Var(draw, "s").Num(5);
  Var(draw, "t").Str("draw").Op(act::CallMethod).Op(act::Pop);
  TracePixel(draw, "t", 0, 0);
  TracePixel(draw, "t", 1, 1);
  TracePixel(draw, "t", 2, 2);
  TracePixel(draw, "t", 3, 3);

  ScriptedMovie movie({{DoAction(make)}, {DoAction(draw)}}, 8);
  movie.player.Scripts().SetBitmapRenderers([] { return std::make_unique<render::CairoRenderer>(1, 1); });
  movie.Take();
  movie.player.RunFrame();
  EXPECT_EQ(movie.Take(), "-65536\n-16776961\n-16776961\n-65536\n");
}

TEST(BitmapScript, FiltersSetOnAClipAreDrawnAndReadBack) {
  Asm a;
  a.Str("_root").Op(act::GetVariable).Str("filters");
  New(a, "filters", "BlurFilter", {10, 6, 2}).Num(1).Op(act::InitArray).Op(act::SetMember);
  Var(a, "_root").Str("filters").Op(act::GetMember).Num(0).Op(act::GetMember).Str("blurY").Op(act::GetMember);
  a.Op(act::Trace);
  ScriptedMovie movie({{DoAction(a)}}, 8);
  EXPECT_EQ(movie.Take(), "6\n");
  render::RecordingRenderer renderer;
  movie.player.Render(renderer, 100, 100);
  const auto calls = renderer.Describe();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "begin-group blend 1 filters 1"), calls.end());
}

}  // namespace
