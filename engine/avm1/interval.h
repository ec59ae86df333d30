#pragma once
// A setInterval/setTimeout entry on the frame clock.
#include <vector>

#include "engine/avm1/value.h"

namespace avm1 {

struct Interval {
  int id = 0;
  Value target;  // the function, or the object whose method is called
  Value method;  // method name when `target` is an object
  std::vector<Value> args;
  double periodMs = 0;
  double dueMs = 0;
  bool once = false;
  bool dead = false;
  void Trace(Tracer& t) const {
    target.Trace(t);
    method.Trace(t);
    for (auto& v : args) v.Trace(t);
  }
};

}  // namespace avm1
