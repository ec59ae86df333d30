// The shared command-line parser and tavlo's status line and movie path.
#include "apps/common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/tavlo/options.h"
#include "apps/tavlo/status_line.h"

namespace {

const cli::Program kProgram = {"prog", "9.9", "[options] [FILE]", "about", ""};

struct Parsed {
  std::optional<int> exitCode;
  std::vector<std::string> operands;
  std::string root;
  std::optional<std::uint64_t> ms;
  bool flag = false;
};

Parsed ParseArgs(std::vector<std::string> args) {
  Parsed p;
  const std::vector<cli::Option> table = {
      {"root", "DIR", "", [&p](const std::string& v) -> std::string { return p.root = v, ""; }},
      {"ms", "N", "",
       [&p](const std::string& v) -> std::string {
         p.ms = cli::ParseUnsigned(v);
         return p.ms ? "" : "is not a number";
       }},
      {"flag", nullptr, "", [&p](const std::string&) -> std::string { return p.flag = true, ""; }},
  };
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  cli::Result r = cli::Parse(kProgram, table, static_cast<int>(args.size()), argv.data());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  p.exitCode = r.exitCode;
  p.operands = r.operands;
  return p;
}

TEST(CommandLineTest, BothValueFormsOptionsAfterOperandsAndDoubleDash) {
  Parsed p = ParseArgs({"--root=/a b", "movie.swf", "--ms", "1000", "--flag"});
  EXPECT_EQ(p.exitCode, std::nullopt);
  EXPECT_EQ(p.root, "/a b");
  EXPECT_EQ(p.ms, 1000u);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.operands, std::vector<std::string>{"movie.swf"});

  p = ParseArgs({"--ms=5", "--", "--flag", "-x"});
  EXPECT_EQ(p.exitCode, std::nullopt);
  EXPECT_FALSE(p.flag);
  EXPECT_EQ(p.operands, (std::vector<std::string>{"--flag", "-x"}));
}

TEST(CommandLineTest, RefusesUnknownOptionsAndBadValuesWithExitCode2) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--bogus=1"},
      {"-x"},
      {"--ms", "-5"},
      {"--ms=abc"},
      {"--ms="},
      {"--ms", "12x"},
      {"--ms"},
      {"a.swf", "--root"},
      {"--flag=1"},
      {"--ms", "99999999999999999999999"},
  };
  for (const auto& args : bad) {
    EXPECT_EQ(ParseArgs(args).exitCode, cli::kUsageError) << args[0];
  }
  EXPECT_EQ(ParseArgs({"--help"}).exitCode, 0);
  EXPECT_EQ(ParseArgs({"--version"}).exitCode, 0);
  EXPECT_EQ(ParseArgs({"-"}).operands, std::vector<std::string>{"-"});
}

TEST(CommandLineTest, ParseUnsignedTakesOnlyWholeDecimalNumbers) {
  EXPECT_EQ(cli::ParseUnsigned("0"), 0u);
  EXPECT_EQ(cli::ParseUnsigned("18446744073709551615"), UINT64_MAX);
  for (const char* text : {"", "-1", "+1", " 1", "1 ", "0x10", "18446744073709551616", "1e3"}) {
    EXPECT_EQ(cli::ParseUnsigned(text), std::nullopt) << text;
  }
  EXPECT_EQ(cli::ParseUnsigned("300", 255), std::nullopt);
}

TEST(CommandLineTest, MovieCommandLineMakesRelativeHostPathsAbsolute) {
  struct Case {
    std::vector<std::string> operands;
    std::string expected;
  };
  const Case cases[] = {
      {{"probe/demo.swf"}, "/home/me/probe/demo.swf"},
      {{"../demo.swf"}, "/home/demo.swf"},
      {{"my", "clip.swf"}, "/home/me/my clip.swf"},
      {{"/tmp/a.swf"}, "/tmp/a.swf"},
      {{"\\Movies\\a.swf"}, "\\Movies\\a.swf"},
      {{"http://host/a.swf"}, "http://host/a.swf"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MovieCommandLine(c.operands, "/home/me"), c.expected);
}

TEST(StatusLineTest, SaysWhatTheMovieDoesInWords) {
  struct Case {
    MovieStatus status;
    std::string expected;
  };
  const std::string u = "file:///m.swf";
  const Case cases[] = {
      {{"", 0, 0, 0, false, "", false}, "tavlo: no movie"},
      {{"file://", 0, 0, 0, false, "", false}, "tavlo: no movie"},
      {{u, 0, 0, 0, false, "", false}, "tavlo: loading: " + u},
      {{u, 3, 1, 40, true, "", false}, "tavlo: loading, frame 2 of 40: " + u},
      {{u, 4, 2, 40, true, "", false}, "tavlo: playing, frame 3 of 40: " + u},
      {{u, 4, 9, 40, false, "", false}, "tavlo: paused, frame 10 of 40: " + u},
      {{u, 4, 0, 40, false, "", false}, "tavlo: stopped, frame 1 of 40: " + u},
      {{u, 0, 0, 0, false, "cannot open /m.swf", false}, "tavlo: failed: cannot open /m.swf: " + u},
      {{u, 0, 0, 0, false, "cannot open /m.swf", true}, "tavlo: no movie"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusLine(c.status), c.expected);
}

}  // namespace
