#pragma once
// Command-line parsing shared by the executables: one table of options read
// with getopt_long, both `--opt value` and `--opt=value`, `--help` and
// `--version` handled here, unknown options and bad values refused with one
// line on standard error and exit code 2.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kUsageError = 2;

// One option. `value` names the option's argument in --help; nullptr makes it a
// flag. `apply` takes the value (empty for a flag) and returns an error text
// (empty when the value was taken).
struct Option {
  const char* name;
  const char* value;
  const char* help;
  std::function<std::string(const std::string& value)> apply;
};

struct Program {
  const char* name;      // "tavlo"
  const char* version;   // "1.5"
  const char* synopsis;  // "[options] [MOVIE]"
  const char* about;     // printed after the synopsis in --help
  const char* notes;     // printed after the options in --help (may be empty)
};

struct Result {
  std::optional<int> exitCode;        // set: end now with this code (--help, --version, an error)
  std::vector<std::string> operands;  // the arguments that are not options, in order
};

// Parses argv[1..]. Options may follow operands; `--` ends the options.
Result Parse(const Program& program, std::span<const Option> options, int argc, char** argv);

// The --help text: synopsis, about, one line per option, notes.
std::string HelpText(const Program& program, std::span<const Option> options);

// The version line: "NAME VERSION".
std::string VersionText(const Program& program);

// A whole decimal number in [0, max]; nullopt for anything else (signs, blanks, junk, overflow).
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max = UINT64_MAX);

}  // namespace cli
