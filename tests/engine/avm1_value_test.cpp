// Value conversions as the reference player does them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/avm1/value.h"

namespace {

TEST(Avm1Value, NumberToStringTable) {
  struct Case {
    double d;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-42, "-42"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1e+15"},
      {2e19, "2e+19"},
      {2.123123123219e20, "2.123123123219e+20"},
      {1.5e-5, "0.000015"},
      {1e-6, "1e-6"},
      {5e-25, "5e-25"},
      {0.0001, "0.0001"},
      {1.010101e-13, "1.010101e-13"},
      {-1.5, "-1.5"},
      {NAN, "NaN"},
      {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(avm1::NumberToString(c.d), c.text) << c.d;
}

TEST(Avm1Value, StringToNumberDependsOnVersion) {
  struct Case {
    const char* s;
    int version;
    double want;  // NaN: expect NaN
  } cases[] = {
      {"12", 7, 12},  {" 12 ", 7, 12},    {"1e3", 7, 1000},     {"-0x10", 7, -16},     {"0x10", 5, NAN},
      {"", 7, NAN},   {"", 4, 0},         {"150a", 4, 150},     {"150a", 7, NAN},      {"abc", 4, 0},
      {".5", 6, 0.5}, {"5.", 6, 5},       {"Infinity", 7, NAN}, {"0xFFFFFFFF", 7, -1}, {"Infinity", 4, 0},
      {"-INF", 4, 0}, {"-1.5x", 4, -1.5}, {"0x10", 4, 0},
  };
  for (const auto& c : cases) {
    double got = avm1::StringToNumber(c.s, c.version);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << c.s << " v" << c.version;
    else
      EXPECT_EQ(got, c.want) << c.s << " v" << c.version;
  }
}

TEST(Avm1Value, Int32Wraps) {
  EXPECT_EQ(avm1::ToInt32(4294967296.0 + 5), 5);
  EXPECT_EQ(avm1::ToInt32(2147483648.0), -2147483648);
  EXPECT_EQ(avm1::ToInt32(-1.9), -1);
  EXPECT_EQ(avm1::ToInt32(NAN), 0);
  EXPECT_EQ(avm1::ClampToInt32(-6.1e136), -2147483648);
  EXPECT_EQ(avm1::ClampToInt32(4294967296.0 + 5), 2147483647);
  EXPECT_EQ(avm1::ClampToInt32(-1.9), -1);
  EXPECT_EQ(avm1::ClampToInt32(NAN), 0);
  EXPECT_EQ(avm1::NumberToRadixString(255, 16), "ff");
  EXPECT_EQ(avm1::NumberToRadixString(-8, 2), "-1000");
}

}  // namespace
