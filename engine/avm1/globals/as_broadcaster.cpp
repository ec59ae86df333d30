// AsBroadcaster: initialize() gives an object a listener list and
// broadcastMessage, addListener and removeListener.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

ArrayObject* Listeners(Vm& vm, Value self) {
  Object* o = self.AsObject();
  if (!o) return nullptr;
  return AsArray(vm.Get(o, vm.Intern("_listeners")).AsObject());
}

// Appends args[0] only if no entry already has the same type and obj field, so adding one listener
// twice keeps a single entry, and both cases return true.
Value AddListener(Vm& vm, Value self, Args args) {
  ArrayObject* l = Listeners(vm, self);
  if (!l) return Value(false);
  for (auto& v : l->elems_)
    if (v.type == args[0].type && v.obj == args[0].obj) return Value(true);
  l->elems_.push_back(args[0]);
  return Value(true);
}

Value RemoveListener(Vm& vm, Value self, Args args) {
  ArrayObject* l = Listeners(vm, self);
  if (!l) return Value(false);
  for (auto it = l->elems_.begin(); it != l->elems_.end(); ++it) {
    // Only the first match is removed. Object entries must also be the same object, while for any
    // other type the type alone decides the match.
    if (it->type == args[0].type && (it->type != Type::Object || it->obj == args[0].obj)) {
      l->elems_.erase(it);
      return Value(true);
    }
  }
  return Value(false);
}

Value BroadcastMessage(Vm& vm, Value self, Args args) {
  ArrayObject* l = Listeners(vm, self);
  if (!l || args.size() == 0) return Value();
  Str* name = vm.Key(args[0]);
  std::vector<Value> targets = l->elems_;  // listeners may change the list
  // Because the loop walks this snapshot, a listener added during the broadcast is not called
  // until the next one, and a listener removed during it is still called this time.
  for (Value t : targets) {
    Value m = vm.GetMember(t, name);
    // Each listener's member named by the first argument is called with the listener as this and
    // only the remaining arguments, so broadcastMessage("onX", 1) calls onX(1).
    vm.Call(m, t, Args{args.v + 1, args.n - 1});
  }
  // True whenever the list had any entry, even if no listener had the named method.
  return Value(!targets.empty());
}

Value Initialize(Vm& vm, Value, Args args) {
  Object* o = args[0].AsObject();
  if (!o) return Value();
  // The three methods are read from the global AsBroadcaster each time; if that global is gone,
  // each one is defined as undefined on the object.
  Object* bc = vm.Get(vm.global(), vm.Intern("AsBroadcaster")).AsObject();
  for (const char* name : {"broadcastMessage", "addListener", "removeListener"}) {
    Value m = bc ? vm.Get(bc, vm.Intern(name)) : Value();
    o->Define(vm.Intern(name), m, flag::DontEnum);
  }
  // Each call gives the object a fresh empty array, so initializing it again drops every listener
  // it had.
  o->Define(vm.Intern("_listeners"), Value(static_cast<Object*>(vm.NewArray())), flag::DontEnum);
  return Value();
}

}  // namespace

void MakeBroadcaster(Vm& vm, Object* o) {
  Object* broadcaster = vm.Get(vm.global(), vm.Intern("AsBroadcaster")).AsObject();
  if (!broadcaster) return;
  Value self(o);
  // Goes through the global's current initialize property, so a script that replaces
  // AsBroadcaster.initialize changes what this does.
  vm.CallMethod(Value(broadcaster), vm.Intern("initialize"), Args{&self, 1});
}

void InstallAsBroadcaster(Vm& vm) {
  Object* proto = vm.NewObject();
  // The constructor does nothing and returns undefined; all behaviour sits on the constructor
  // object as static methods, which Initialize looks up through the global at call time.
  NativeFunction* ctor = vm.NewNative([](Vm&, Value, Args) { return Value(); }, nullptr, proto);
  vm.global()->Define(vm.Intern("AsBroadcaster"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(ctor, "initialize", Initialize);
  vm.Method(ctor, "addListener", AddListener);
  vm.Method(ctor, "removeListener", RemoveListener);
  vm.Method(ctor, "broadcastMessage", BroadcastMessage);
}

}  // namespace avm1
