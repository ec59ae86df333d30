// flash.filters objects: defaults, what the setters keep of what scripts
// write, and clones that do not share their figures.
#include <gtest/gtest.h>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

Value Filter(Script& s, const char* cls, std::vector<Value> args = {}) {
  Value ctor = s.Get(s.Get(s.Global("flash"), "filters"), cls);
  return s.vm.Construct(ctor, avm1::Args{args.data(), args.size()});
}

TEST(Avm1Filters, SettersKeepWhatTheReferenceStores) {
  Script s;
  struct Case {
    const char* cls;
    const char* field;
    Value written;
    const char* read;
  } cases[] = {
      {"BlurFilter", "quality", Value(2.5), "2"},
      {"BlurFilter", "quality", Value(100), "15"},
      {"BlurFilter", "blurX", Value(-1), "0"},
      {"BlurFilter", "blurY", Value(256), "255"},
      {"GlowFilter", "alpha", Value(0.5), "0.498039215686275"},
      {"GlowFilter", "alpha", Value(1.5), "1"},
      {"GlowFilter", "color", Value(-305419896), "13347208"},
      {"GlowFilter", "strength", Value(1.5), "1.5"},
      {"BevelFilter", "angle", Value(366), "6"},
      {"BevelFilter", "angle", Value(-1), "-1"},
      {"BevelFilter", "type", s.Text("outer"), "outer"},
      {"BevelFilter", "type", s.Text("INNER"), "full"},
      {"DropShadowFilter", "hideObject", Value::Null(), "false"},
      {"DisplacementMapFilter", "mode", s.Text("clamp"), "clamp"},
      {"DisplacementMapFilter", "mode", s.Text("Color"), "wrap"},
      {"DisplacementMapFilter", "componentX", Value(-234.5), "-234"},
      {"DisplacementMapFilter", "scaleX", Value(65536), "65535"},
      {"ConvolutionFilter", "matrixX", Value(100), "15"},
  };
  for (const Case& c : cases) {
    Value f = Filter(s, c.cls);
    s.Set(f, c.field, c.written);
    EXPECT_EQ(s.Str(s.Get(f, c.field)), c.read) << c.cls << "." << c.field;
  }
}

TEST(Avm1Filters, DefaultsMatricesGradientsAndClones) {
  Script s;
  EXPECT_EQ(s.Str(s.Get(Filter(s, "GlowFilter"), "color")), "16711680");
  EXPECT_EQ(s.Str(s.Get(Filter(s, "DropShadowFilter"), "angle")), "44.9999999772279");
  EXPECT_EQ(s.Str(s.Get(Filter(s, "ColorMatrixFilter", {Value::Null()}), "matrix")),
            "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0");
  EXPECT_EQ(s.Str(s.Get(Filter(s, "ColorMatrixFilter", {Value(-1)}), "matrix")).substr(0, 8), "NaN,NaN,");

  // A convolution matrix grows with its size and keeps longer lists.
  Value conv = Filter(s, "ConvolutionFilter");
  auto* list = s.vm.NewArray();
  list->elems_ = {Value(1), Value(2), Value(3)};
  s.Set(conv, "matrix", Value(static_cast<avm1::Object*>(list)));
  s.Set(conv, "matrixX", Value(2));
  s.Set(conv, "matrixY", Value(2));
  EXPECT_EQ(s.Str(s.Get(conv, "matrix")), "1,2,3,0");

  // Gradient lists follow the colours; ratios cut them short.
  Value glow = Filter(s, "GradientGlowFilter");
  auto* colors = s.vm.NewArray();
  colors->elems_ = {Value(-305419896), Value(10)};
  s.Set(glow, "colors", Value(static_cast<avm1::Object*>(colors)));
  EXPECT_EQ(s.Str(s.Get(glow, "alphas")), "0,0");
  auto* ratios = s.vm.NewArray();
  ratios->elems_ = {Value(500)};
  s.Set(glow, "ratios", Value(static_cast<avm1::Object*>(ratios)));
  EXPECT_EQ(s.Str(s.Get(glow, "colors")), "13347208");
  EXPECT_EQ(s.Str(s.Get(glow, "ratios")), "255");

  Value blur = Filter(s, "BlurFilter", {Value(10), Value(20)});
  Value copy = s.Call(blur, "clone");
  s.Set(copy, "blurX", Value(3));
  EXPECT_EQ(s.Str(s.Get(blur, "blurX")), "10");
  EXPECT_EQ(s.Str(s.Get(copy, "blurY")), "20");
  EXPECT_TRUE(s.Call(Filter(s, "BitmapFilter"), "clone").IsUndefined());
}

}  // namespace
