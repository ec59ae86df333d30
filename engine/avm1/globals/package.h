#pragma once
// The `flash.<name>` package objects of SWF 8 classes, made on first use.
#include <string_view>

#include "engine/avm1/vm.h"

namespace avm1 {

inline Object* FlashPackage(Vm& vm, std::string_view name) {
  Object* flash = vm.Get(vm.global(), vm.Intern("flash")).AsObject();
  if (!flash) {
    flash = vm.NewObject();
    vm.global()->Define(vm.Intern("flash"), Value(flash), flag::DontEnum | flag::Version8);
  }
  Object* package = vm.Get(flash, vm.Intern(name)).AsObject();
  if (!package) {
    package = vm.NewObject();
    flash->Define(vm.Intern(name), Value(package));
  }
  return package;
}

// Gives `o` a listener list and broadcastMessage/addListener/removeListener,
// as AsBroadcaster.initialize does.
inline void MakeBroadcaster(Vm& vm, Object* o) {
  Object* broadcaster = vm.Get(vm.global(), vm.Intern("AsBroadcaster")).AsObject();
  if (!broadcaster) return;
  Value self(o);
  vm.CallMethod(Value(broadcaster), vm.Intern("initialize"), Args{&self, 1});
}

}  // namespace avm1
