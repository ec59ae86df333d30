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

}  // namespace avm1
