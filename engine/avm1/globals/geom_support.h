#pragma once
// What the flash.geom classes share: their package object and arithmetic
// that follows the script operators (their methods are specified as script).
#include <string>
#include <string_view>
#include <vector>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/package.h"
#include "engine/avm1/vm.h"

namespace avm1::geom {

// _global.flash.geom (SWF 8 and later), made on first use.
inline Object* Package(Vm& vm) { return FlashPackage(vm, "geom"); }

// The `+` operator.
inline Value Add(Vm& vm, Value x, Value y) {
  if (x.IsNumber() && y.IsNumber()) return Value(x.num + y.num);
  x = vm.ToPrimitive(x);
  y = vm.ToPrimitive(y);
  if (x.IsString() || y.IsString()) return vm.Text(vm.ToString(x) + vm.ToString(y));
  return Value(vm.ToNumber(x) + vm.ToNumber(y));
}

inline double Num(Vm& vm, Value v) { return vm.ToNumber(v); }
inline Value Get(Vm& vm, Value o, const char* name) { return vm.GetMember(o, vm.Intern(name)); }
inline void Put(Vm& vm, Value o, const char* name, Value v) { vm.SetMember(o, Value(vm.Intern(name)), v); }

// "(a=1, b=2)" from the named properties of `o`.
inline std::string Describe(Vm& vm, Value o, std::initializer_list<std::pair<const char*, const char*>> fields) {
  std::string s = "(";
  bool first = true;
  for (auto& [label, prop] : fields) {
    if (!first) s += ", ";
    first = false;
    s += label;
    s += '=';
    s += vm.ToString(Get(vm, o, prop));
  }
  return s + ")";
}

// new flash.geom.<cls>(args) through the constructor scripts see now.
inline Value New(Vm& vm, const char* cls, std::vector<Value> args) {
  Value ctor = vm.Get(Package(vm), vm.Intern(cls));
  return vm.Construct(ctor, Args{args.data(), args.size()});
}

}  // namespace avm1::geom
