#pragma once
// Native getter/setter properties of the built-in classes (don't-enum, as the
// reference defines them on the prototypes).
#include <string_view>

#include "engine/avm1/function.h"
#include "engine/avm1/vm.h"

namespace avm1 {

inline void Accessor(Vm& vm, Object* o, std::string_view name, NativeFn get, NativeFn set,
                     std::uint16_t flags = flag::DontEnum) {
  Str* atom = vm.Intern(name);
  Property* p = o->FindOwn(atom, true);
  if (!p) p = &o->props_.Add(atom);
  p->value = Value();
  p->getter = vm.NewNative(get);
  p->setter = set ? vm.NewNative(set) : nullptr;
  p->flags = flags;
}

}  // namespace avm1
