// setInterval, clearInterval, setTimeout, clearTimeout on the frame clock.
#include <cmath>
#include <memory>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/interval.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value Add(Vm& vm, Args args, bool once) {
  Interval iv;
  std::size_t next;
  Object* first = args[0].AsObject();
  if (!first) return Value();
  if (first->IsFunction()) {
    iv.target = args[0];
    next = 1;
  } else {
    iv.target = args[0];
    iv.method = Value(vm.Key(args[1]));
    next = 2;
  }
  double ms = vm.ToNumber(args[next]);
  if (std::isnan(ms) || ms < 0) ms = 0;
  iv.periodMs = ms;
  for (std::size_t i = next + 1; i < args.size(); ++i) iv.args.push_back(args[i]);
  iv.once = once;
  iv.id = vm.nextIntervalId_++;
  iv.dueMs = vm.timerNowMs_ + std::max(ms, 1.0);
  vm.intervals_.push_back(std::make_unique<Interval>(std::move(iv)));
  return Value(vm.intervals_.back()->id);
}

Value SetInterval(Vm& vm, Value, Args args) { return Add(vm, args, false); }
Value SetTimeout(Vm& vm, Value, Args args) { return Add(vm, args, true); }

Value Clear(Vm& vm, Value, Args args) {
  double id = vm.ToNumber(args[0]);
  for (auto& iv : vm.intervals_)
    if (iv->id == id) iv->dead = true;
  return Value();
}

}  // namespace

void InstallTimers(Vm& vm) {
  Object* g = vm.global();
  vm.Method(g, "setInterval", SetInterval);
  vm.Method(g, "setTimeout", SetTimeout);
  vm.Method(g, "clearInterval", Clear);
  vm.Method(g, "clearTimeout", Clear);
}

}  // namespace avm1
