// The MovieClip drawing methods: what a clip's Drawing keeps (fills closed,
// lines per style, extent with strokes, hit tests), and a drawing made by a
// script seen through _width, hitTest and the drawn picture.
#include "engine/display/drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/player.h"
#include "render_cairo/cairo_renderer.h"
#include "swf/stream_decoder.h"
#include "tests/engine/avm1_test_support.h"
#include "tests/support/swf_writer.h"

namespace {

using avm1test::Asm;
using engine::Drawing;
namespace act = swf::action;

swf::Point Px(double x, double y) { return {x * 20, y * 20}; }

swf::FillStyle Solid(swf::Rgba c) {
  swf::FillStyle f;
  f.color = c;
  return f;
}

swf::LineStyle Line(double px) {
  swf::LineStyle l;
  l.width = static_cast<std::uint16_t>(px * 20);
  return l;
}

TEST(Drawing, FillsCloseAndLinesWidenTheExtent) {
  Drawing d;
  EXPECT_TRUE(d.Empty());
  d.BeginFill(Solid({255, 0, 0, 255}));
  d.MoveTo(Px(10, 10));
  d.LineTo(Px(50, 10));
  d.LineTo(Px(50, 50));
  // Still open: drawn as if closed back to (10, 10).
  EXPECT_TRUE(d.Contains(Px(40, 20)));
  EXPECT_FALSE(d.Contains(Px(20, 40)));
  const engine::Bounds fill = d.GetBounds();
  EXPECT_DOUBLE_EQ(fill.xMin, 200);
  EXPECT_DOUBLE_EQ(fill.yMax, 1000);

  const std::uint32_t before = d.Serial();
  d.EndFill();
  d.SetLineStyle(Line(4));
  d.MoveTo(Px(0, 80));
  d.CurveTo(Px(20, 120), Px(40, 80));  // dips to y = 100 halfway
  EXPECT_NE(d.Serial(), before);
  const engine::Bounds b = d.GetBounds();
  EXPECT_DOUBLE_EQ(b.xMin, -40);  // half the line's width past the start
  EXPECT_DOUBLE_EQ(b.yMax, 100 * 20 + 40);
  EXPECT_TRUE(d.Contains(Px(20, 100)));  // on the stroke
  EXPECT_FALSE(d.Contains(Px(20, 90)));

  // The shape keeps one style per fill and per line style.
  const swf::Shape& shape = d.AsShape();
  EXPECT_EQ(shape.styles.fills.size(), 1u);
  EXPECT_EQ(shape.styles.lines.size(), 1u);

  Drawing copy = d;  // duplicateMovieClip copies what was drawn
  d.Clear();
  EXPECT_TRUE(d.Empty());
  EXPECT_FALSE(d.Contains(Px(40, 20)));
  EXPECT_TRUE(copy.Contains(Px(40, 20)));
  // Clear also ends the line style: a line after it draws nothing.
  d.LineTo(Px(90, 90));
  EXPECT_TRUE(d.Empty());
}

// `target.method(args...)`, its result dropped.
Asm& Call(Asm& a, const std::string& target, const std::string& method, const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Num(*it);
  a.Num(static_cast<double>(args.size())).Str(target).Op(act::GetVariable).Str(method).Op(act::CallMethod);
  return a.Op(act::Pop);
}

Asm& TraceOf(Asm& a, const std::string& target, const std::string& method, const std::vector<double>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Num(*it);
  a.Num(static_cast<double>(args.size())).Str(target).Op(act::GetVariable).Str(method).Op(act::CallMethod);
  return a.Op(act::Trace);
}

TEST(Drawing, ScriptsDrawFillsAndLinesIntoClips) {
  Asm a;
  a.Num(1).Str("d").Num(2).Str("_root").Op(act::GetVariable).Str("createEmptyMovieClip").Op(act::CallMethod);
  a.Op(act::Pop);
  Call(a, "d", "lineStyle", {10, 0x0000FF, 100});
  Call(a, "d", "beginFill", {0xFF0000, 100});
  Call(a, "d", "moveTo", {20, 20});
  Call(a, "d", "lineTo", {70, 20});
  Call(a, "d", "lineTo", {70, 70});
  Call(a, "d", "lineTo", {20, 70});  // no endFill: the fill and its outline close by themselves
  a.Str("d").Op(act::GetVariable).Str("_width").Op(act::GetMember).Op(act::Trace);
  TraceOf(a, "d", "hitTest", {40, 40, 1});
  TraceOf(a, "d", "hitTest", {90, 90, 1});

  std::string log;
  engine::Player player([&log](std::string_view line) {
    log += line;
    log += '\n';
  });
  SwfMovie m = MakeSimpleMovie(100, 100, 0);
  m.version = 8;
  m.frameCount = 1;
  Bytes body = a.b;
  body.push_back(0);
  m.tags.push_back(SwfTag{swf::tag::DoAction, body, false});
  m.tags.push_back(swftag::ShowFrameTag());
  player.SetMovie(std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m))));
  player.Start(0);
  EXPECT_EQ(log, "60\ntrue\nfalse\n");

  render::CairoRenderer renderer(100, 100);
  player.Render(renderer, 100, 100);
  const PixelSurface px = renderer.Pixels();
  auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(px.data + y * px.stride)[x]; };
  EXPECT_EQ(at(45, 45), 0xFFFF0000u);  // the fill
  EXPECT_EQ(at(20, 45), 0xFF0000FFu);  // the closing edge, stroked
  EXPECT_EQ(at(45, 17), 0xFF0000FFu);  // the first edge, stroked
  EXPECT_EQ(at(90, 90), 0xFFFFFFFFu);  // the background
}

}  // namespace
