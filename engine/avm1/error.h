#pragma once
// How script control leaves native code: a thrown script value, or the end of
// all script work (time limit, recursion limit, memory cap). Both stay inside
// the machine: Vm::Run catches them.
#include <string>

#include "engine/avm1/value.h"

namespace avm1 {

struct ScriptThrow {
  Value value;
};

struct ScriptAbort {
  std::string warning;  // the log line, empty for none
  bool disable = true;  // false: only the running action list ends
};

}  // namespace avm1
