// Function: Function.prototype.call and apply.
#include "engine/avm1/function.h"

#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

// Function(x) gives x back; Function() a bare object that inherits nothing.
Value FunctionCtor(Vm& vm, Value, Args args) {
  if (args.size() > 0) return args[0];
  return Value(vm.heap().New<Object>(nullptr));
}

// call(thisArg, a, b) hands a and b to the callee by sliding the argument view one slot past
// thisArg; with zero or one argument the callee gets an empty list.
Value CallM(Vm& vm, Value self, Args args) {
  // No `this` (undefined or null) means the global object.
  Value thisv = args[0].IsNullish() ? Value(vm.global()) : args[0];
  Args rest{args.n > 1 ? args.v + 1 : nullptr, args.n > 1 ? args.n - 1 : 0};
  return vm.Call(self, thisv, rest);
}

Value ApplyM(Vm& vm, Value self, Args args) {
  Value thisv = args[0].IsNullish() ? Value(vm.global()) : args[0];
  std::vector<Value> list;
  // An Array's elements are copied directly. Any other object is read as array-like through its
  // length and its "0", "1", ... properties, up to 100000 reads. A second argument that is not an
  // object gives an empty argument list.
  if (Object* a = args[1].AsObject()) {
    if (a->cls_ == Cls::Array) {
      list = static_cast<ArrayObject*>(a)->elems_;
    } else {
      double n = vm.ToNumber(vm.Get(a, vm.atoms().length));
      // The loop compares against the unrounded length, so a length of 2.5 reads indices 0, 1 and
      // 2, and a NaN length reads none.
      for (int i = 0; i < n && i < 100000; ++i) list.push_back(vm.Get(a, vm.Intern(std::to_string(i))));
    }
  }
  return vm.Call(self, thisv, Args{list.data(), list.size()});
}

}  // namespace

void InstallFunction(Vm& vm) {
  Object* proto = vm.functionProto_;
  NativeFunction* ctor = vm.NewNative(FunctionCtor, nullptr, proto);
  vm.global()->Define(vm.Intern("Function"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "call", CallM);
  vm.Method(proto, "apply", ApplyM);
}

}  // namespace avm1
