/*
 * Builds a getopt_long table from the caller's options, adds --help, --version and the terminator,
 * and loops over argv. Each option's return value is its index plus kFirstTableOption, so a result
 * maps straight back into `options`. Help and version print to stdout and end with code 0. Unknown
 * options, missing values, unwanted values and values that `apply` refuses become one line through
 * Fail with kUsageError. Whatever getopt leaves from optind onward is returned as operands.
 */
#include "apps/common/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <sstream>

namespace cli {
namespace {

// Above 0xFFFF, so these values cannot collide with a short option's character such as 'h'.
constexpr int kHelp = 0x10000;  // getopt_long return values past any character
constexpr int kVersion = 0x10001;
constexpr int kFirstTableOption = 0x10002;

int Fail(const Program& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s (try '%s --help')\n", program.name, message.c_str(), program.name);
  return kUsageError;
}

}  // namespace

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  // The leading-digit check rejects empty text, signs and blanks before from_chars sees them.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr != end rejects trailing junk such as "12x". An overflow sets ec, and a value above max is
  // refused, e.g. ParseUnsigned("300", 255) gives nullopt.
  if (ec != std::errc() || ptr != end || value > max) return std::nullopt;
  return value;
}

std::string HelpText(const Program& program, std::span<const Option> options) {
  std::ostringstream out;
  out << "usage: " << program.name << ' ' << program.synopsis << "\n" << program.about << "\n\noptions:\n";
  // The left column is 24 wide including its 2-space indent. "--device-root DIR" is 17 characters,
  // so 5 spaces of padding follow it. A name that reaches the column pushes its help onto the next
  // line.
  auto row = [&out](const std::string& left, const char* help) {
    constexpr std::size_t kColumn = 24;
    out << "  " << left;
    if (left.size() + 2 >= kColumn) {
      out << "\n" << std::string(kColumn, ' ');
    } else {
      out << std::string(kColumn - 2 - left.size(), ' ');
    }
    // Continuation lines of the help text line up under its first line.
    for (const char* c = help; *c; ++c) {
      out << *c;
      if (*c == '\n') out << std::string(kColumn, ' ');
    }
    out << "\n";
  };
  for (const Option& o : options) {
    row(std::string("--") + o.name + (o.value ? std::string(" ") + o.value : std::string()), o.help);
  }
  row("--help", "this text");
  row("--version", "the program's name and version");
  if (program.notes && *program.notes) out << "\n" << program.notes;
  return out.str();
}

std::string VersionText(const Program& program) { return std::string(program.name) + " " + program.version + "\n"; }

Result Parse(const Program& program, std::span<const Option> options, int argc, char** argv) {
  std::vector<option> table;
  // The three extra slots hold help, version and the all-null terminator.
  table.reserve(options.size() + 3);
  for (std::size_t i = 0; i < options.size(); ++i) {
    table.push_back({options[i].name, options[i].value ? required_argument : no_argument, nullptr,
                     kFirstTableOption + static_cast<int>(i)});
  }
  table.push_back({"help", no_argument, nullptr, kHelp});
  table.push_back({"version", no_argument, nullptr, kVersion});
  table.push_back({nullptr, 0, nullptr, 0});

  Result result;
  // getopt_long keeps its position in globals: start from the beginning, and
  // report errors ourselves (opterr = 0, ':' first) as one line.
  optind = 0;
  opterr = 0;
  for (;;) {
    // The leading ':' makes a missing value return ':' instead of '?', which is how the two
    // messages are told apart.
    const int c = getopt_long(argc, argv, ":h", table.data(), nullptr);
    if (c == -1) break;
    if (c == kHelp || c == 'h') {
      std::fputs(HelpText(program, options).c_str(), stdout);
      result.exitCode = 0;
      return result;
    }
    if (c == kVersion) {
      std::fputs(VersionText(program).c_str(), stdout);
      result.exitCode = 0;
      return result;
    }
    if (c == ':' || c == '?') {
      // A long option's errors leave it at argv[optind - 1]; a short one's letter is in optopt.
      const std::string arg = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      const bool isLong = arg.rfind("--", 0) == 0;
      // The name is cut at '=' so "--click=x" reports "--click". The code treats a nonzero optopt
      // on a long option as a known flag that was given a value.
      const std::string name = isLong ? arg.substr(0, arg.find('=')) : std::string("-") + static_cast<char>(optopt);
      std::string message = "unknown option '" + name + "'";
      if (c == ':') {
        message = "option '" + name + "' needs a value";
      } else if (isLong && optopt != 0) {
        message = "option '" + name + "' takes no value";
      }
      result.exitCode = Fail(program, message);
      return result;
    }
    // c is neither help, version nor an error here, so it must be a table option.
    const Option& o = options[static_cast<std::size_t>(c - kFirstTableOption)];
    // Flags pass an empty value to `apply`.
    const std::string value = o.value && optarg ? optarg : "";
    if (std::string error = o.apply(value); !error.empty()) {
      // The message reads e.g. "--click 'x': is not a button id".
      result.exitCode = Fail(program, "--" + std::string(o.name) + (o.value ? " '" + value + "'" : "") + ": " + error);
      return result;
    }
  }
  // GNU getopt moves operands after the options, so everything from optind onward is an operand.
  for (int i = optind; i < argc; ++i) result.operands.emplace_back(argv[i]);
  return result;
}

}  // namespace cli
