#include "engine/data/url_variables.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/data/loaded_text.h"

namespace {

using engine::data::DecodeUrlVariables;
using engine::data::UrlVariable;

TEST(UrlVariables, EscapeKeepsOnlyLettersAndDigits) {
  EXPECT_EQ(engine::data::Escape("23vsd!@#$%^&*()_+-=;':\",.<>/?[{]}\\`~] "),
            "23vsd%21%40%23%24%25%5E%26%2A%28%29%5F%2B%2D%3D%3B%27%3A%22%2C%2E%3C%3E%2F%3F%5B%7B%5D%7D%5C%60%7E%5D%20");
  EXPECT_EQ(engine::data::Escape("\xC3\xA9z9"), "%C3%A9z9");
}

TEST(UrlVariables, Unescape) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"The%20test%20passed", "The test passed"},
      {"a+b%2B", "a b+"},
      {"%zz%4%", "%zz%4%"},    // no two hex digits: the '%' stays
      {"%c3%A9", "\xC3\xA9"},  // bytes read as UTF-8
      {"%C4%D6", "\xC5\x96"},  // and leniently when they are not
      {"%41%4", "A%4"},
      {"a%00b", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::data::Unescape(c.in), c.out) << c.in;
}

TEST(UrlVariables, DecodePairs) {
  const struct {
    const char* in;
    std::vector<UrlVariable> out;
  } cases[] = {
      {"myVar=Hurray&also=The%20test%20passed", {{"myVar", "Hurray"}, {"also", "The test passed"}}},
      {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
      {"&&a=b+c&=x&flag&e=", {{"a", "b c"}, {"flag", ""}, {"e", ""}}},
      {"k=v=w&%61%3D=%26", {{"k", "v=w"}, {"a=", "&"}}},
      {"variableA=hello\n", {{"variableA", "hello\n"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeUrlVariables(c.in);
    EXPECT_EQ(decoded.pairs, c.out) << c.in;
    EXPECT_TRUE(decoded.warning.empty());
  }
}

TEST(UrlVariables, EncodeRoundTrips) {
  const std::vector<UrlVariable> pairs = {{"l", "m"}, {"k", "undefined"}, {"a b", "x&y=z\xC3\xA9"}};
  const std::string text = engine::data::EncodeUrlVariables(pairs);
  EXPECT_EQ(text, "l=m&k=undefined&a%20b=x%26y%3Dz%C3%A9");
  EXPECT_EQ(DecodeUrlVariables(text).pairs, pairs);
}

TEST(UrlVariables, AMillionPairsStopAtTheCapWithOneWarning) {
  std::string text;
  text.reserve(8u << 20);
  for (int i = 0; i < 1'000'000; ++i) text += "v=1&";
  const auto decoded = DecodeUrlVariables(text);
  EXPECT_EQ(decoded.pairs.size(), engine::data::kMaxUrlVariables);
  EXPECT_NE(decoded.warning.find("pairs"), std::string::npos);
}

TEST(LoadedText, LenientUtf8AndByteOrderMarks) {
  const auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  const struct {
    std::string_view in;
    const char* out;
  } cases[] = {
      // Valid UTF-8 stays; a UTF-8 mark goes.
      {"\xEF\xBB\xBF\xC3\x84\xE7\x89\x87", "\xC3\x84\xE7\x89\x87"},
      // Latin-1 bytes: a lead byte takes the next byte whatever it is.
      {"\xC4\xD6\xDC \xDF -", "\xC5\x96\xDA\xA0\xDD\xA0-"},
      // Shift JIS: stray continuation bytes stand for themselves.
      {"\x95\xD0\x89\xBC\x96\xBC", "\xC2\x95\xD0\x89\xC2\xBC\xC2\x96\xC2\xBC"},
      // A character cut short by the end is dropped; a sum below zero; bytes that lead nothing.
      {"a\xE7\x89", "a"},
      {"\xC4\xD6 \xDF", "\xC5\x96 "},
      {"\xC0\x20", "\xEF\xBF\xBD"},
      {"\xE0\x20\x80", "\xEF\xBF\xBD"},
      {"\xF8\xFF", "\xC3\xB8\xC3\xBF"},
      // UTF-16 either way round, with a surrogate pair.
      {std::string_view("\xFF\xFE"
                        "A\0\x3D\xD8\x00\xDE",
                        8),
       "A\xF0\x9F\x98\x80"},
      {std::string_view("\xFE\xFF\0A\0B", 6), "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::data::DecodeLoadedText(bytes(c.in)), c.out);
}

}  // namespace
