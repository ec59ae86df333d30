#pragma once
// tavlo's command line: the options table and what they set.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/command_line.h"
#include "apps/common/device_root.h"
#include "platform/types.h"

struct TavloOptions {
  std::string root;                    // the device root (host folder)
  std::optional<std::uint64_t> runMs;  // end after this long; nullopt: run until a signal
  WString module = u"\\Program Files\\Tavlo\\tavlo.exe";
  bool withControl = true;
  bool headless = false;    // no window even when a display is there
  bool vga = false;         // a 480 x 640 screen at 192 dpi
  int scale = 0;            // the window's whole scale factor; 0: the largest that fits, at most 2
  std::string screenshot;   // a PNG of the screen written at the end of the run
  bool trace = false;       // the movie's log (trace output, warnings) on stderr
  std::string commandLine;  // the movie, as the player gets it
};

// One entry per option; adding an option is adding a row here.
std::vector<cli::Option> TavloOptionTable(TavloOptions& options);

extern const cli::Program kTavloProgram;

// The player's command line from the operands: joined with blanks, and a
// relative host path made absolute against cwd (device paths, host paths and
// URLs pass unchanged).
std::string MovieCommandLine(const std::vector<std::string>& operands, const std::string& cwd);

// Parses argv into options; the exit code when the program should end at once.
std::optional<int> ParseTavloCommandLine(int argc, char** argv, TavloOptions& options);
