// flash.net.FileReference and FileReferenceList: broadcasters of their
// dialog events. This player opens no file dialogs: browse answers false and
// nothing is ever selected, uploaded or downloaded.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/globals/package.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value Construct(Vm& vm, Value self, Args) {
  if (Object* o = self.AsObject()) MakeBroadcaster(vm, o);
  return Value();
}

Value False(Vm&, Value, Args) { return Value(false); }
Value Nothing(Vm&, Value, Args) { return Value(); }

NativeFunction* Class(Vm& vm, const char* name) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  FlashPackage(vm, "net")->Define(vm.Intern(name), Value(static_cast<Object*>(ctor)));
  vm.Method(proto, "browse", False);
  return ctor;
}

}  // namespace

void InstallFileReference(Vm& vm) {
  Object* file = vm.Get(Class(vm, "FileReference"), vm.atoms().prototype).AsObject();
  vm.Method(file, "upload", False);
  vm.Method(file, "download", False);
  vm.Method(file, "cancel", Nothing);
  Class(vm, "FileReferenceList");
}

}  // namespace avm1
