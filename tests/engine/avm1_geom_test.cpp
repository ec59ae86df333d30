// flash.geom on the machine: Point, Rectangle, Matrix and ColorTransform
// arithmetic, their text forms, and the package's version gate.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

// Looks up flash.geom.<cls> through the global object and constructs it. With no args, as in
// Geom(s, "Matrix"), the constructor gets no arguments. Args only points at the vector's data, and
// the vector lives as a parameter until Construct returns.
Value Geom(Script& s, const char* cls, std::vector<Value> args = {}) {
  Value ctor = s.Get(s.Get(s.Global("flash"), "geom"), cls);
  return s.vm.Construct(ctor, avm1::Args{args.data(), args.size()});
}

TEST(Avm1Geom, PointAndRectangle) {
  Script s;
  Value p = Geom(s, "Point", {Value(3), Value(4)});
  EXPECT_EQ(s.Str(p), "(x=3, y=4)");
  // length is sqrt(3*3 + 4*4) = 5.
  EXPECT_EQ(s.Str(s.Get(p, "length")), "5");
  EXPECT_EQ(s.Str(s.Call(p, "add", {Geom(s, "Point", {Value(1), Value(1)})})), "(x=4, y=5)");
  // Adding undefined in place of a Point gives NaN on both axes, not an error.
  EXPECT_EQ(s.Str(s.Call(p, "add", {Value()})), "(x=NaN, y=NaN)");
  // A missing y stays undefined in the text form rather than becoming 0 or NaN.
  EXPECT_EQ(s.Str(Geom(s, "Point", {Value(1)})), "(x=1, y=undefined)");
  // normalize works in place: (3,4) has length 5, so scaling it to length 10 multiplies by 2 and
  // gives (6,8).
  s.Call(p, "normalize", {Value(10)});
  EXPECT_EQ(s.Str(p), "(x=6, y=8)");
  Value r = Geom(s, "Rectangle", {Value(0), Value(0), Value(10), Value(10)});
  Value r2 = Geom(s, "Rectangle", {Value(5), Value(5), Value(10), Value(10)});
  // On each axis [0,10] and [5,15] overlap in [5,10], so the intersection starts at 5 and is 5
  // wide.
  EXPECT_EQ(s.Str(s.Call(r, "intersection", {r2})), "(x=5, y=5, w=5, h=5)");
  EXPECT_EQ(s.Str(s.Call(r, "union", {r2})), "(x=0, y=0, w=15, h=15)");
  // x=10 is the right edge x+width, and it counts as outside.
  EXPECT_EQ(s.Str(s.Call(r, "contains", {Value(10), Value(5)})), "false");
  // Setting left moves x but keeps the right edge at 10, so the width drops from 10 to 8.
  s.Set(r, "left", Value(2));
  EXPECT_EQ(s.Str(r), "(x=2, y=0, w=8, h=10)");
  // bottomRight is worked out from the current fields, (2+8, 0+10).
  EXPECT_EQ(s.Str(s.Get(r, "bottomRight")), "(x=10, y=10)");
}

TEST(Avm1Geom, MatrixOperations) {
  Script s;
  Value m = Geom(s, "Matrix", {Value(2), Value(3), Value(5), Value(7), Value(9), Value(11)});
  s.Call(m, "invert");
  // The determinant is 2*7 - 3*5 = -1, so a=7/-1=-7, b=-3/-1=3, c=-5/-1=5, d=2/-1=-2. Then
  // tx=(c*ty - d*tx)/det=(55-63)/-1=8 and ty=(b*tx - a*ty)/det=(27-22)/-1=-5.
  EXPECT_EQ(s.Str(m), "(a=-7, b=3, c=5, d=-2, tx=8, ty=-5)");
  Value id = Geom(s, "Matrix");
  s.Call(id, "translate", {Value(3), Value(5)});
  // Scaling after translating scales the translation too: tx 3*2=6, ty 5*2=10.
  s.Call(id, "scale", {Value(2), Value(2)});
  EXPECT_EQ(s.Str(id), "(a=2, b=0, c=0, d=2, tx=6, ty=10)");
  Value t = Geom(s, "Matrix", {Value(2), Value(3), Value(5), Value(7), Value(11), Value(13)});
  // x = a*1 + c*1 + tx = 2+5+11 = 18; y = b*1 + d*1 + ty = 3+7+13 = 23.
  EXPECT_EQ(s.Str(s.Call(t, "transformPoint", {Geom(s, "Point", {Value(1), Value(1)})})), "(x=18, y=23)");
  // The matrix's earlier contents are replaced, not combined with the new values.
  s.Call(id, "createGradientBox", {Value(200), Value(300)});
  // a = 200/1638.4 and d = 300/1638.4; tx and ty are half the width and height.
  EXPECT_EQ(s.Str(id), "(a=0.1220703125, b=0, c=0, d=0.18310546875, tx=100, ty=150)");
}

TEST(Avm1Geom, ColorTransformRgbAndConcat) {
  Script s;
  Value ct = Geom(s, "ColorTransform");
  // 0xFF1900 splits into offsets 255, 25 and 0, and the three colour multipliers become 0. Reading
  // rgb back gives 255*65536 + 25*256 = 16718080.
  s.Set(ct, "rgb", Value(0xFF1900));
  EXPECT_EQ(s.Str(s.Get(ct, "rgb")), "16718080");
  EXPECT_EQ(s.Str(ct),
            "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, redOffset=255, "
            "greenOffset=25, blueOffset=0, alphaOffset=0)");
  Value a = Geom(s, "ColorTransform",
                 {Value(0.5), Value(0.5), Value(0.5), Value(0.5), Value(10), Value(20), Value(30), Value(40)});
  Value b = Geom(s, "ColorTransform",
                 {Value(0.5), Value(0.5), Value(0.5), Value(0.5), Value(50), Value(60), Value(70), Value(80)});
  // Multipliers multiply (0.5*0.5 = 0.25). Each offset becomes a's offset plus a's multiplier
  // times b's offset: red 10 + 0.5*50 = 35, green 20+30 = 50, blue 30+35 = 65, alpha 40+40 = 80.
  s.Call(a, "concat", {b});
  EXPECT_EQ(s.Str(a),
            "(redMultiplier=0.25, greenMultiplier=0.25, blueMultiplier=0.25, alphaMultiplier=0.25, redOffset=35, "
            "greenOffset=50, blueOffset=65, alphaOffset=80)");
  // A non-numeric string written to a multiplier is stored as NaN, not refused.
  s.Set(a, "redMultiplier", s.Text("x"));
  EXPECT_TRUE(std::isnan(s.Get(a, "redMultiplier").num));
}

TEST(Avm1Geom, PackageExistsFromSwf8) {
  // At version 7 the flash global is absent; from version 8 it is an object.
  Script old(7);
  EXPECT_TRUE(old.Global("flash").IsUndefined());
  Script s(8);
  EXPECT_TRUE(s.Global("flash").IsObject());
}

}  // namespace
