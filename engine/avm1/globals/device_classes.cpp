// Classes for devices and services this handheld does not have: Camera and
// Microphone find no device, PrintJob no printer, XMLSocket opens no
// connection and Accessibility reports no screen reader. Scripts see the
// classes and their methods as usual; a print job's sizes read 0.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value Nothing(Vm&, Value, Args) { return Value(); }
Value Null(Vm&, Value, Args) { return Value::Null(); }
Value False(Vm&, Value, Args) { return Value(false); }
Value Zero(Vm&, Value, Args) { return Value(0.0); }

// XMLSocket's onData: the text parsed as XML goes to onXML.
Value SocketData(Vm& vm, Value self, Args args) {
  Value xml = vm.Construct(vm.Get(vm.global(), vm.Intern("XML")), Args{args.v, args.size() ? 1u : 0u});
  return vm.CallMethod(self, vm.Intern("onXML"), Args{&xml, 1});
}

constexpr std::uint16_t kMethod = flag::DontEnum | flag::DontDelete;

Object* Class(Vm& vm, const char* name, std::uint16_t versionFlag, std::initializer_list<const char*> noOps) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(Nothing, Nothing, proto);
  vm.global()->Define(vm.Intern(name), Value(static_cast<Object*>(ctor)), flag::DontEnum | versionFlag);
  for (const char* m : noOps) vm.Method(proto, m, Nothing, kMethod);
  return ctor;
}

}  // namespace

void InstallDeviceClasses(Vm& vm) {
  Object* camera =
      Class(vm, "Camera", flag::Version6,
            {"setCursor", "setLoopback", "setMotionLevel", "setKeyFrameInterval", "setQuality", "setMode"});
  Object* microphone = Class(vm, "Microphone", flag::Version6,
                             {"setEncodeQuality", "setFramesPerPacket", "setCodec", "setUseEchoSuppression", "setGain",
                              "setRate", "setSilenceLevel"});
  for (Object* device : {camera, microphone}) {
    vm.Method(device, "get", Null, kMethod);
    device->Define(vm.Intern("names"), Value(static_cast<Object*>(vm.NewArray())), kMethod);
  }

  Object* printJob = Class(vm, "PrintJob", flag::Version6, {"send"});
  Object* printProto = vm.Get(printJob, vm.Intern("prototype")).AsObject();
  vm.Method(printProto, "start", False, kMethod);
  vm.Method(printProto, "addPage", False, kMethod);
  // The page and paper sizes a started job would report: read-only, and none
  // without a printer.
  for (const char* size : {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"})
    Accessor(vm, printProto, size, Zero, nullptr, 0);

  Object* socket = Class(vm, "XMLSocket", 0, {"close", "setTimeout"});
  Object* socketProto = vm.Get(socket, vm.Intern("prototype")).AsObject();
  vm.Method(socketProto, "connect", False, kMethod);
  vm.Method(socketProto, "send", Nothing, kMethod);
  vm.Method(socketProto, "getTimeout", Nothing, kMethod);
  vm.Method(socketProto, "onData", SocketData, kMethod);

  Object* accessibility = vm.NewObject();
  vm.global()->Define(vm.Intern("Accessibility"), Value(accessibility), flag::DontEnum | flag::Version6);
  vm.Method(accessibility, "isActive", False, kMethod);
  vm.Method(accessibility, "sendEvent", Nothing, kMethod);
  vm.Method(accessibility, "updateProperties", Nothing, kMethod);
}

}  // namespace avm1
