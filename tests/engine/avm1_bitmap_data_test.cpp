// flash.display.BitmapData as scripts see it: refused sizes make undefined,
// disposed bitmaps and short argument lists answer -1, refused arguments a
// code for the check that failed, and compare's answers.
#include <gtest/gtest.h>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

Value NewBitmap(Script& s, std::vector<Value> args) {
  Value ctor = s.Get(s.Get(s.Global("flash"), "display"), "BitmapData");
  return s.vm.Construct(ctor, avm1::Args{args.data(), args.size()});
}

TEST(Avm1BitmapData, RefusedSizesMakeUndefined) {
  Script s(8);
  EXPECT_TRUE(NewBitmap(s, {}).IsUndefined());
  EXPECT_TRUE(NewBitmap(s, {Value(2881), Value(1)}).IsUndefined());
  Value b = NewBitmap(s, {Value(10.5), Value(3), Value(false)});
  EXPECT_EQ(s.Str(s.Get(b, "width")), "10");
  EXPECT_EQ(s.Str(s.Get(b, "rectangle")), "(x=0, y=0, w=10, h=3)");
  EXPECT_EQ(s.Str(s.Call(b, "getPixel32", {Value(0), Value(0)})), "-1");  // white by default
}

TEST(Avm1BitmapData, AnswersNameTheRefusedArgument) {
  Script s(8);
  Value b = NewBitmap(s, {Value(3), Value(3)});
  Value gone = NewBitmap(s, {Value(3), Value(3)});
  s.Call(gone, "dispose");
  Value rect = s.Call(b, "clone");
  rect = s.Get(b, "rectangle");
  Value point = s.vm.NewObject();
  struct Case {
    const char* method;
    std::vector<Value> args;
    const char* answer;
  } cases[] = {
      {"copyPixels", {b, rect}, "-1"},
      {"copyPixels", {Value(1), rect, point}, "-2"},
      {"copyPixels", {gone, rect, point}, "-3"},
      {"copyPixels", {b, Value::Null(), point}, "-4"},
      {"copyPixels", {b, rect, point}, "0"},
      {"colorTransform", {Value::Null(), Value::Null()}, "-2"},
      {"colorTransform", {rect, s.vm.NewObject()}, "-3"},
      {"getPixel", {Value(0)}, "-1"},
      {"threshold", {b, rect, point, s.Text("=="), Value(-1)}, "9"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Str(s.Call(b, c.method, c.args)), c.answer) << c.method;
  EXPECT_EQ(s.Str(s.Get(gone, "width")), "-1");
  EXPECT_EQ(s.Str(s.Call(gone, "getPixel32", {Value(0), Value(0)})), "-1");
}

TEST(Avm1BitmapData, CompareGivesCodesOrADifferenceBitmap) {
  Script s(8);
  Value a = NewBitmap(s, {Value(2), Value(1), Value(true), Value(4289379276.0)});
  Value same = NewBitmap(s, {Value(2), Value(1), Value(true), Value(4289379276.0)});
  Value wide = NewBitmap(s, {Value(3), Value(1)});
  EXPECT_EQ(s.Str(s.Call(a, "compare", {same})), "0");
  EXPECT_EQ(s.Str(s.Call(a, "compare", {wide})), "-3");
  EXPECT_EQ(s.Str(s.Call(a, "compare", {s.Text("x")})), "-2");
  s.Call(same, "setPixel32", {Value(0), Value(0), Value(4292734719.0)});
  s.Call(same, "setPixel32", {Value(1), Value(0), Value(4272602060.0)});
  Value diff = s.Call(a, "compare", {same});
  EXPECT_EQ(s.Str(s.Call(diff, "getPixel32", {Value(0), Value(0)})), "-3289651");  // 0xFFCDCDCD
  EXPECT_EQ(s.Str(s.Call(diff, "getPixel32", {Value(1), Value(0)})), "33554431");  // 0x01FFFFFF
}

}  // namespace
