// Error: name, message and toString.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value ErrorConstruct(Vm& vm, Value self, Args args) {
  // The message is set only for a defined first argument; otherwise the prototype's message
  // "Error" shows through.
  if (Object* o = self.AsObject(); o && args.size() > 0 && !args[0].IsUndefined())
    vm.Set(o, vm.atoms().message, args[0]);
  return self;
}

// Calling Error without new still builds an object on the stored Error prototype and runs the same
// setup.
Value ErrorCtor(Vm& vm, Value, Args args) {
  Object* o = vm.heap().New<Object>(vm.errorProto_);
  return ErrorConstruct(vm, Value(o), args);
}

// Returns the message, never the name; a non-object this gives "Error".
Value ToStringM(Vm& vm, Value self, Args) {
  Object* o = self.AsObject();
  if (!o) return Value(vm.Intern("Error"));
  return Value(vm.ToStr(vm.Get(o, vm.atoms().message)));
}

}  // namespace

void InstallError(Vm& vm) {
  Object* proto = vm.NewObject();
  vm.errorProto_ = proto;
  NativeFunction* ctor = vm.NewNative(ErrorCtor, ErrorConstruct, proto);
  vm.global()->Define(vm.Intern("Error"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  proto->Define(vm.atoms().name, Value(vm.Intern("Error")), flag::DontEnum);
  proto->Define(vm.atoms().message, Value(vm.Intern("Error")), flag::DontEnum);
  vm.Method(proto, "toString", ToStringM);
}

}  // namespace avm1
