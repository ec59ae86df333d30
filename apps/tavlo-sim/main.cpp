// tavlo-sim SCRIPT: runs a scenario script against the player on a simulated device.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/common/command_line.h"
#include "apps/tavlo-sim/interpreter.h"

namespace {
// Handed to cli::Parse together with the option table below; its last text promises statuses 0 and
// 1 from Run and 2 for a bad command line, which main passes on unchanged.
const cli::Program kSimProgram = {
    "tavlo-sim", "1.5", "[options] SCRIPT | tavlo-sim [options] -",
    "Runs a scenario script (docs/tavlo-sim.md) against the player on a fresh simulated device; '-' reads the\n"
    "script from standard input.",
    "Exit status: 0 when every line held, 1 at the first failing line (SCRIPT:LINE: message on standard error),\n"
    "2 for a bad command line.\n"};

// Sets a text field from an option's value.
auto Text(std::string& field) {
  // The handler keeps a reference to `field`, so the string (a member of `o` in main) must outlive
  // the table. An empty result means the value was accepted; the other handlers return a non-empty
  // text as the error.
  return [&field](const std::string& v) -> std::string {
    field = v;
    return {};
  };
}
}  // namespace

int main(int argc, char** argv) {
  // With SIGPIPE ignored, writing to a pipe whose reader has gone away gives a write error instead
  // of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  bool second = false;
  // Fields no option sets keep their defaults: a 240x320 screen, a 26-pixel menu bar, 96 dpi and
  // the "scripted" control.
  Interpreter::SecondInstance o;
  // The options past the first are the second start's (the `start2` word runs this program again with them).
  const std::vector<cli::Option> table = {
      {"second-instance", nullptr, "internal: run as the second start of `start2`",
       [&second](const std::string&) -> std::string {
         // This only records the flag. The choice is made after parsing, so the order of the
         // options does not matter.
         second = true;
         return {};
       }},
      {"device-root", "DIR", "internal (second start): the device root", Text(o.root)},
      {"module", "PATH", "internal (second start): the module path", Text(o.module)},
      {"clock", "MS", "internal (second start): the virtual clock at the start",
       [&o](const std::string& v) -> std::string {
         const auto ms = cli::ParseUnsigned(v);
         if (!ms) return "is not a whole number of milliseconds";
         o.clock = *ms;
         return {};
       }},
      {"control", "KIND", "internal (second start): scripted, engine or none", Text(o.control)},
      {"command-line", "TEXT", "internal (second start): the command line", Text(o.commandLine)},
      {"screen", "WxHxMxD", "internal (second start): width, height, menu bar height, dpi",
       [&o](const std::string& v) -> std::string {
         char end = 0;
         // The trailing %c catches extra text. "240x320x26x96" converts 4 fields and is accepted,
         // "240x320x26x96px" converts 5, and "240x320" converts 2; both of those are rejected.
         if (std::sscanf(v.c_str(), "%dx%dx%dx%d%c", &o.width, &o.height, &o.menuBar, &o.dpi, &end) != 4) {
           return "is not WIDTHxHEIGHTxMENUBARxDPI";
         }
         return {};
       }},
  };
  const cli::Result parsed = cli::Parse(kSimProgram, table, argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  // This is checked before the operand count, so a second start needs no SCRIPT operand.
  if (second) return Interpreter::RunSecondInstance(o);
  if (parsed.operands.size() != 1) {
    std::cerr << "tavlo-sim: give one SCRIPT (try 'tavlo-sim --help')\n";
    return cli::kUsageError;
  }
  const std::string arg = parsed.operands[0];
  std::string text;
  if (arg == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::cerr << "tavlo-sim: cannot read " << arg << "\n";
      // An unreadable script returns 1, the failure status, not cli::kUsageError.
      return 1;
    }
    // Binary mode keeps the bytes exactly as stored; SplitLines itself removes a "\r" before each
    // "\n" and a leading byte-order mark.
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The name is the SCRIPT part of the failure messages on standard error.
  Interpreter interpreter(arg == "-" ? "-" : arg, std::move(text));
  return interpreter.Run();
}
