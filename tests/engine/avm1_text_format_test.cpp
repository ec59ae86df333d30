// TextFormat on the machine: unset properties, conversions of written values
// and the constructor's order and truncation.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

TEST(Avm1TextFormat, WrittenValuesAreConverted) {
  struct Case {
    const char* property;
    Value written;
    const char* read;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"size", Value(2.5), "2"},
      {"size", Value(3.5), "4"},
      {"size", Value(nan), "-2147483648"},
      {"size", Value(), "null"},
      {"color", Value(-3.5), "4294967293"},
      {"color", Value(nan), "0"},
      {"leftMargin", Value(-3), "0"},
      {"leftMargin", Value(2.5), "2"},
      {"bold", Value(0.5), "true"},
      {"letterSpacing", Value(2.5), "2.5"},
      {"align", Value(), "center"},
      {"display", Value(), "block"},
  };
  for (const Case& c : cases) {
    Script s;
    Value tf = s.New("TextFormat");
    s.Set(tf, "align", s.Text("CENTER"));
    s.Set(tf, "align", s.Text("nowhere"));  // ignored
    s.Set(tf, c.property, c.written);
    EXPECT_EQ(s.Str(s.Get(tf, c.property)), c.read) << c.property;
  }
}

TEST(Avm1TextFormat, ConstructorTakesTheReferenceOrderAndTruncates) {
  Script s;
  Value tf = s.New("TextFormat", {s.Text(std::string(70, 'f')), Value(-10.9), Value(-10.9), Value(1), Value(0), Value(),
                                  s.Text("u"), s.Text("t"), s.Text("right"), Value(-5.5)});
  EXPECT_EQ(s.Str(s.Get(tf, "font")), std::string(64, 'f'));
  EXPECT_EQ(s.Str(s.Get(tf, "size")), "-10");
  EXPECT_EQ(s.Str(s.Get(tf, "color")), "4294967286");
  EXPECT_EQ(s.Str(s.Get(tf, "bold")), "true");
  EXPECT_EQ(s.Str(s.Get(tf, "italic")), "false");
  EXPECT_EQ(s.Str(s.Get(tf, "underline")), "null");
  EXPECT_EQ(s.Str(s.Get(tf, "target")), "t");
  EXPECT_EQ(s.Str(s.Get(tf, "align")), "right");
  EXPECT_EQ(s.Str(s.Get(tf, "leftMargin")), "-5");
  EXPECT_EQ(s.Str(s.Get(tf, "leading")), "null");
  EXPECT_EQ(s.Str(s.Get(tf, "display")), "block");
}

}  // namespace
