/*
 * Checks the text forms the simulator prints for values: integers, booleans, the missing marker,
 * doubles, hex and quoted text. Each test is a table of inputs and exact expected strings, and the
 * last test feeds QuoteText output back through LineReader so printed values stay readable as
 * script text.
 */
#include "apps/tavlo-sim/values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "apps/tavlo-sim/script_syntax.h"

namespace {

TEST(ValuesTest, FormatsIntegersBooleansAndMissing) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-80), "-80");
  EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatBool(true), "true");
  EXPECT_EQ(FormatBool(false), "false");
  EXPECT_EQ(Missing(), "<missing>");
}

// Each expected text is the shortest that reads back to the same double: a float widened to double
// shows all its digits, -0.0 keeps its sign, large values use exponent form, and a NaN prints
// without its sign.
TEST(ValuesTest, FormatsDoublesInTheirShortestForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {-80, "-80"},
      {333, "333"},
      {static_cast<double>(133.33334f), "133.33334350585938"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {1e100, "1e+100"},
      {0, "0"},
      {-0.0, "-0"},
      {1.0 / 3, "0.3333333333333333"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDouble(c.value), c.text);
  }
}

TEST(ValuesTest, DoublesReadBackExactly) {
  // Values at the edges of double: a sum that is not exactly 0.3, the smallest subnormal, the
  // largest finite value and an integer above 2^53, each of which must survive strtod unchanged.
  const double values[] = {133.33334350585938, 0.1 + 0.2,          5e-324, std::numeric_limits<double>::max(),
                           -1234.5678e-9,      12345678901234567.0};
  for (double v : values) {
    const std::string text = FormatDouble(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(ValuesTest, FormatsHexUpperCaseAndPadded) {
  const struct {
    std::uint64_t value;
    // A minimum width: shorter values are zero-padded, longer ones print in full, and 0 digits
    // still gives one digit.
    int digits;
    const char* text;
  } cases[] = {
      {0xC1, 2, "0xC1"},
      {0x86, 4, "0x0086"},
      {0x1008, 4, "0x1008"},
      {0x30003, 8, "0x00030003"},
      {0, 4, "0x0000"},
      {0, 0, "0x0"},
      {0x12345, 2, "0x12345"},  // wider than asked: never cut
      {0xFFFFFFFFFFFFFFFF, 8, "0xFFFFFFFFFFFFFFFF"},
      {0xabcdef, 8, "0x00ABCDEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatHex(c.value, c.digits), c.text);
  }
}

// Printable characters outside ASCII pass through as UTF-8, while control characters, NUL, DEL,
// lone surrogates and invisible or noncharacter code points are escaped.
TEST(ValuesTest, QuotesText) {
  const struct {
    WString text;
    const char* quoted;
  } cases[] = {
      {u"", R"("")"},
      {u"file://\\Movies\\intro.swf", R"("file://\\Movies\\intro.swf")"},
      {u"say \"hi\"", R"("say \"hi\"")"},
      {u"a\nb\tc", R"("a\nb\tc")"},
      {u"\r\x1B\x7F", R"("\x0D\x1B\x7F")"},
      {WString(u"a\0b", 3), R"("a\x00b")"},
      {u"caf\u00E9 \u4E2D \U0001F600", "\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\""},
      {u"\u0085\u00AD\u200B\uFEFF\uFFFF", R"("\u0085\u00AD\u200B\uFEFF\uFFFF")"},
      {WString(1, char16_t{0xD800}) + u"x" + WString(1, char16_t{0xDC00}), R"("\uD800x\uDC00")"},
      {u"\U0010FFFF", R"("\uDBFF\uDFFF")"},  // a noncharacter beyond 16 bits: its surrogates
      {u"#", R"("#")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuoteText(c.text), c.quoted);
  }
}

// What a query prints must read back through the script's own text syntax, so that `expect` lines can be written
// by copying printed values.
TEST(ValuesTest, QuotedTextReadsBackThroughLineReader) {
  const WString texts[] = {
      u"",
      u"plain # not a comment",
      u"\"\\\n\t\r\x01\x7F",
      u"caf\u00E9 \u4E2D \U0001F600 \u0085\u200B\uFFFE",
      WString(1, char16_t{0xDBFF}) + u"a" + WString(1, char16_t{0xDFFF}),
      WString(u"\0\0", 2),
  };
  for (const auto& text : texts) {
    const std::string quoted = QuoteText(text);
    // The comment after the closing quote checks that a # inside quotes stays text and that
    // reading stops at the quote.
    LineReader reader(quoted + "  # trailing comment");
    EXPECT_EQ(reader.Text(), text) << quoted << ": " << reader.Error();
  }
}

}  // namespace
