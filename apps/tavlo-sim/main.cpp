// tavlo-sim SCRIPT: runs a scenario script against the player on a simulated device.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "apps/tavlo-sim/interpreter.h"

namespace {
void Usage(std::ostream& out) {
  out << "usage: tavlo-sim SCRIPT | tavlo-sim -\n"
         "Runs a scenario script (docs/tavlo-sim.md) against the player on a fresh simulated device.\n"
         "Exits 0 when every line held, 1 at the first failing line (SCRIPT:LINE: message on standard error).\n";
}

bool TakeOption(const std::string& arg, const char* name, std::string& value) {
  const std::string prefix = std::string(name) + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--second-instance") {
    Interpreter::SecondInstance o;
    for (int i = 2; i < argc; ++i) {
      const std::string a = argv[i];
      std::string v;
      if (TakeOption(a, "--device-root", v)) o.root = v;
      else if (TakeOption(a, "--module", v)) o.module = v;
      else if (TakeOption(a, "--clock", v)) o.clock = std::stoull(v);
      else if (TakeOption(a, "--control", v)) o.control = v;
      else if (TakeOption(a, "--command-line", v)) o.commandLine = v;
      else if (TakeOption(a, "--screen", v)) std::sscanf(v.c_str(), "%dx%dx%dx%d", &o.width, &o.height, &o.menuBar, &o.dpi);
    }
    return Interpreter::RunSecondInstance(o);
  }
  if (argc != 2) {
    Usage(std::cerr);
    return 2;
  }
  const std::string arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    Usage(std::cout);
    return 0;
  }
  std::string text;
  if (arg == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::cerr << "tavlo-sim: cannot read " << arg << "\n";
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  Interpreter interpreter(arg == "-" ? "-" : arg, std::move(text));
  return interpreter.Run();
}
