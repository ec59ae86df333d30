// swfrun: the engine alone on a virtual clock, for conformance runs, frame
// export and fuzzing. See --help.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/swfrun/headless_run.h"
#include "apps/swfrun/options.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = swfrun::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "swfrun: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(swfrun::HelpText(), stdout);
    return 0;
  }
  std::optional<swfrun::InputScript> input;
  if (!options->input.empty()) {
    std::ifstream in(options->input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "swfrun: cannot read the input file %s\n", options->input.c_str());
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    input = swfrun::InputScript::Parse(text.str(), error);
    if (!input) {
      std::fprintf(stderr, "swfrun: %s: %s\n", options->input.c_str(), error.c_str());
      return 2;
    }
  }
  const int status = swfrun::RunMovie(*options, std::move(input), error);
  if (status != 0) std::fprintf(stderr, "swfrun: %s\n", error.c_str());
  return status;
}
