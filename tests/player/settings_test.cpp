/*
 * Checks the settings text format and the module path helpers. ParseSettings reads up to seven
 * signed integers, separated by any run of white space, into a SettingsValues and returns how many
 * it stored. It stops at the first item that is not a number, clamps out-of-range values to the
 * int32 limits, and leaves the fields it does not reach as they were. FormatSettings writes the
 * seven values with single spaces, and parsing that text gives all of them back. SettingsPathFor
 * appends .cfg to the whole executable path, and ModuleFilePath cuts the device's module path to
 * kModulePathChars characters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files/file_system.h"
#include "platform/services/registry.h"
#include "player/settings/module_path.h"
#include "player/settings/settings_file.h"

namespace {

// Expected results where a number lies beyond the int32 range and is clamped: "2147483648" reads
// as kMax and "-2147483649" as kMin.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// The player view's defaults, which fields not read keep.
const SettingsValues kDefaults{{0, 1, 10, 560, 1, 0, 0}};

// One table row: name labels the gtest instance, count is the value ParseSettings must return, and
// expected is the whole array after the call.
struct ParseCase {
  const char* name;
  std::string text;
  int count;
  SettingsValues expected;
};

const ParseCase kParseCases[] = {
    {"Empty", "", 0, kDefaults},
    {"OnlyBlanks", " \t\r\n", 0, kDefaults},
    {"TwoFields", "1 0", 2, {{1, 0, 10, 560, 1, 0, 0}}},
    {"AllSeven", "1 0 3 4 5 2 8", 7, {{1, 0, 3, 4, 5, 2, 8}}},
    {"TabsLineEndsAndRuns", "\n 1\t\t0\r\n3   4\n5\t 2 \r8", 7, {{1, 0, 3, 4, 5, 2, 8}}},
    {"FirstItemLetters", "abc 1 2", 0, kDefaults},
    {"LettersMidway", "7 7 x 9", 2, {{7, 7, 10, 560, 1, 0, 0}}},
    {"DigitsThenLetters", "12abc 5", 1, {{12, 1, 10, 560, 1, 0, 0}}},
    {"SignWithoutDigits", "4 - 5", 1, {{4, 1, 10, 560, 1, 0, 0}}},
    {"PlusSign", "+3 -4", 2, {{3, -4, 10, 560, 1, 0, 0}}},
    // A space in the format also matches no white space: "1-2" is two numbers.
    {"SignAsSeparator", "1-2", 2, {{1, -2, 10, 560, 1, 0, 0}}},
    {"FifthOutOfByteRange", "1 1 10 560 300 0 0", 7, {{1, 1, 10, 560, 300, 0, 0}}},
    {"FifthNegative", "1 1 10 560 -1 0 0", 7, {{1, 1, 10, 560, -1, 0, 0}}},
    {"Int32Limits", "-2147483648 2147483647 -1 0 0 -7 -8", 7, {{kMin, kMax, -1, 0, 0, -7, -8}}},
    {"JustBeyondLimits", "2147483648 -2147483649", 2, {{kMax, kMin, 10, 560, 1, 0, 0}}},
    {"HugeNumbersSaturate",
     "99999999999999999999999999 -99999999999999999999999999 5",
     3,
     {{kMax, kMin, 5, 560, 1, 0, 0}}},
    {"LeadingZeros", "0000000000000000000000000000042", 1, {{42, 1, 10, 560, 1, 0, 0}}},
    {"TextAfterSeventh", "1 2 3 4 5 6 7 8 junk", 7, {{1, 2, 3, 4, 5, 6, 7}}},
};

class ParseSettingsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettingsTest, StoresFieldsReadAndKeepsTheRest) {
  const ParseCase& c = GetParam();
  // Starting from kDefaults lets each row check that the fields after count are untouched, e.g. "7
  // 7 x 9" stores two values and keeps 10, 560, 1, 0, 0.
  SettingsValues values = kDefaults;
  EXPECT_EQ(ParseSettings(c.text, values), c.count);
  EXPECT_EQ(values.v, c.expected.v);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseSettingsTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatSettingsTest, SingleSpacesNoLineEnd) {
  EXPECT_EQ(FormatSettings(kDefaults), "0 1 10 560 1 0 0");
  EXPECT_EQ(FormatSettings({{-1, 0, kMin, kMax, 255, 3, 8}}), "-1 0 -2147483648 2147483647 255 3 8");
}

TEST(FormatSettingsTest, RoundTripsThroughParse) {
  const SettingsValues cases[] = {kDefaults, {{kMin, kMax, -1, -560, 0, -3, 8}}, {{1, 0, 0, 0, 44, 2, 0}}};
  for (const SettingsValues& original : cases) {
    // Zero-filled, so a match with original shows the parse wrote every field.
    SettingsValues read{};
    EXPECT_EQ(ParseSettings(FormatSettings(original), read), kSettingsFieldCount);
    EXPECT_EQ(read.v, original.v);
  }
}

TEST(SettingsPathTest, KeepsTheExecutableExtension) {
  EXPECT_EQ(SettingsPathFor(u"\\Apps\\Player.exe"), u"\\Apps\\Player.exe.cfg");
}

TEST(ModulePathTest, CutsLongPathsToTheRequestedRoom) {
  const std::string root = (std::filesystem::path(::testing::TempDir()) / "module_path_test").string();
  VirtualClock clock;
  FileSystem files(root);
  Registry registry(root);
  Device device(clock, files, registry);

  device.SetModulePath(u"\\Apps\\Player.exe");
  EXPECT_EQ(ModuleFilePath(device), u"\\Apps\\Player.exe");

  // A backslash plus kModulePathChars - 1 letters makes exactly kModulePathChars characters, which
  // must come back whole, while the four characters added below must be cut off.
  const WString exact = u"\\" + WString(kModulePathChars - 1, u'a');
  device.SetModulePath(exact);
  EXPECT_EQ(ModuleFilePath(device), exact);

  device.SetModulePath(exact + u"bcd.exe");
  EXPECT_EQ(ModuleFilePath(device), exact);
}

}  // namespace
