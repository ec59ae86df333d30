#include "engine/data/case_fold.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseFold, LowersLettersOfTheOldTablesOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"FooBAR_9", "foobar_9"},
      {"\xC3\x84", "\xC3\xA4"},                                  // Ä -> ä
      {"\xD3\xA4", "\xD3\xA5"},                                  // Cyrillic Ӥ -> ӥ
      {"\xC7\xB1\xC7\xB2\xC7\xB3", "\xC7\xB3\xC7\xB3\xC7\xB3"},  // Ǳ ǲ ǳ all -> ǳ
      {"\xC8\xBA", "\xC8\xBA"},                                  // Ⱥ: its lower case came later
      {"\xCF\xB7", "\xCF\xB7"},                                  // Ϸ: a later letter
      {"\xF0\x9F\x98\x8B", "\xF0\x9F\x98\x8B"},                  // beyond the 16-bit range, no case
      {"A\xFF\xC3", "a\xFF\xC3"},                                // bytes that are not UTF-8 stay
  };
  for (const auto& c : cases) EXPECT_EQ(engine::data::FoldCase(c.in), c.out) << c.in;
  EXPECT_TRUE(engine::data::SameFolded("clip\xC3\x84\xC7\xB2", "CLIP\xC3\xA4\xC7\xB1"));
  EXPECT_FALSE(engine::data::SameFolded("\xC8\xBA", "\xE2\xB1\xA5"));
}

}  // namespace
