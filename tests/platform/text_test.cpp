/*
 * These table cases check ToUtf16Le and FromUtf16Le. Encoding writes each UTF-16 unit low byte
 * first. Decoding pairs the bytes, stops at the first zero unit and drops an odd last byte. Rows
 * marked decodeOnly hold bytes that are not the text's encoding, so only decoding is checked for
 * them.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Utf16LeTest, EncodesUnitsLowByteFirstAndDecodesToTheFirstZeroUnit) {
  struct Case {
    const char* name;
    WString text;
    std::string bytes;
    bool decodeOnly = false;  // the bytes hold more than the text gives back, so only decode
  } cases[] = {
      {"empty", u"", ""},
      {"ascii", u"Ab", "A\0b\0"s},
      {"high byte", u"\u00e9\u20ac\uff00", "\xe9\x00\xac\x20\x00\xff"s},
      {"surrogate pair stays two units", u"\U0001F600", "\x3d\xd8\x00\xde"s},
      {"unpaired surrogate passes", u"\xdc00", "\x00\xdc"s},
      {"stops at a zero unit", u"a", "a\0\0\0b\0"s, true},
      {"zero low byte alone is no terminator", u"\u0100", "\x00\x01"s},
      {"odd last byte ignored", u"ab", "a\0b\0c"s, true},
      {"single byte", u"", "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf16Le(c.bytes), c.text);
    if (!c.decodeOnly) {
      EXPECT_EQ(ToUtf16Le(c.text), c.bytes);
    }
  }
}

// Unlike decoding, encoding keeps zero units, so a decode of this output gives back only "a".
TEST(Utf16LeTest, EncodesAnEmbeddedZeroUnitWithoutStopping) { EXPECT_EQ(ToUtf16Le(u"a\0b"s), "a\0\0\0b\0"s); }

}  // namespace
