#include "engine/script/input_properties.h"

#include "engine/avm1/globals/accessor.h"
#include "engine/display/button.h"
#include "engine/script/clip_ref.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

Button* SelfButton(Value self) {
  auto* ref = dynamic_cast<ClipRef*>(self.AsObject());
  DisplayObject* d = ref ? ref->AnyDisplay() : nullptr;
  return d ? d->AsButton() : nullptr;
}

}  // namespace

void InstallInputProperties(Vm& vm) {
  namespace flag = avm1::flag;
  avm1::Object* clip = vm.clipProto_;
  clip->Define(vm.Intern("useHandCursor"), Value(true), flag::DontEnum);
  clip->Define(vm.Intern("enabled"), Value(true), flag::DontEnum);

  avm1::Object* button = vm.buttonProto_;
  button->Define(vm.Intern("useHandCursor"), Value(true), flag::DontEnum);
  // A disabled button shows its up state and takes no pointer.
  avm1::Accessor(
      vm, button, "enabled",
      [](Vm&, Value self, Args) {
        Button* b = SelfButton(self);
        return b ? Value(b->Enabled()) : Value();
      },
      [](Vm& vm, Value self, Args args) {
        if (Button* b = SelfButton(self)) b->SetEnabled(vm.ToBool(args[0]));
        return Value();
      });
  avm1::Accessor(
      vm, button, "trackAsMenu",
      [](Vm&, Value self, Args) {
        Button* b = SelfButton(self);
        return b ? Value(b->TrackAsMenu()) : Value();
      },
      [](Vm& vm, Value self, Args args) {
        if (Button* b = SelfButton(self)) b->SetTrackAsMenu(vm.ToBool(args[0]));
        return Value();
      });
}

}  // namespace engine::script
