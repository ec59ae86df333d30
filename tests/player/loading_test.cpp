#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player/loading/jump_to_box.h"

namespace {

TEST(IsAllDigitsTest, AcceptsOnlyNonEmptyDecimalDigits) {
  using namespace std::string_literals;
  struct Case {
    WString text;
    bool digits;
  };
  const Case cases[] = {
      {u"0", true},     {u"0123456789", true}, {u"99999999999999999999", true},
      {u"", false},     {u"-5", false},        {u"+5", false},
      {u" 7", false},   {u"7 ", false},        {u"5.5", false},
      {u"abc", false},  {u"1a", false},        {u"%", false},
      {u"/", false},    {u":", false},         {u"\uFF11", false},  // full-width one
      {u"1\0"s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllDigits(c.text), c.digits) << "case " << (&c - cases);
}

// Each read of the total is recorded, so a case shows how often the control is asked.
struct TotalReads {
  std::vector<std::int32_t> answers;  // given in turn; the last one repeats
  int reads = 0;
  std::int32_t operator()() {
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(reads), answers.size() - 1);
    ++reads;
    return answers[at];
  }
};

TEST(JumpTargetTest, ReadsTheEntryAsFrameOrPercentage) {
  struct Case {
    const char16_t* entry;
    std::int32_t frameText;
    std::int32_t total;
    std::optional<std::int32_t> target;
    int reads;  // how often the total is read
  };
  const Case cases[] = {
      {u"50%", 0, 200, 100, 1},
      {u"150%", 0, 200, 200, 1},  // capped at 100 %
      {u"100%", 0, 200, 200, 1},  // the total itself, not the last frame
      {u"0%", 7, 200, 0, 1},
      {u"33%", 0, 10, 3, 1},  // 330 / 100, remainder dropped
      {u"99%", 0, 1, 0, 1},
      {u"000050%", 0, 200, 100, 1},
      {u"10", 0, 200, 10, 1},
      {u"200", 0, 200, 200, 1},
      {u"500", 0, 200, 200, 2},  // above the total: the total, read again
      {u"0", 5, 200, 0, 1},
      {u"-5", 0, 200, std::nullopt, 0},
      {u"5.5", 0, 200, std::nullopt, 0},
      {u"abc", 0, 200, std::nullopt, 0},
      {u" 7", 0, 200, std::nullopt, 0},
      {u"7 ", 0, 200, std::nullopt, 0},
      {u"%", 0, 200, std::nullopt, 0},
      {u"%%", 0, 200, std::nullopt, 0},
      {u"-5%", 0, 200, std::nullopt, 0},
      {u"5%0", 0, 200, std::nullopt, 0},
      {u"", 42, 200, 42, 1},  // empty: the frame shown in the dialog
      {u"", 420, 200, 200, 2},
      {u"", -1, 200, std::nullopt, 0},  // "-1" is not all digits
      // Beyond 32 bits: the digits saturate at 2147483647 before the caps.
      {u"99999999999999999999", 0, 200, 200, 2},
      {u"99999999999999999999", 0, 2147483647, 2147483647, 1},
      {u"2147483648", 0, 2147483647, 2147483647, 1},
      {u"99999999999999999999%", 0, 200, 200, 1},
      // Large totals: the product does not overflow.
      {u"50%", 0, 2147483647, 1073741823, 1},
      {u"100%", 0, 2147483647, 2147483647, 1},
      // A negative total (as the control may report): truncation toward zero, and any number is above it.
      {u"50%", 0, -7, -3, 1},
      {u"3", 0, -7, -7, 2},
  };
  for (const Case& c : cases) {
    TotalReads total{{c.total}};
    EXPECT_EQ(JumpTarget(c.entry, c.frameText, std::ref(total)), c.target) << "case " << (&c - cases);
    EXPECT_EQ(total.reads, c.reads) << "case " << (&c - cases);
  }
}

TEST(JumpTargetTest, AFrameAboveTheTotalTakesTheSecondRead) {
  // The movie may grow between the two reads: the second value is the one put.
  TotalReads total{{100, 150}};
  EXPECT_EQ(JumpTarget(u"120", 0, std::ref(total)), 150);
  EXPECT_EQ(total.reads, 2);
}

}  // namespace
