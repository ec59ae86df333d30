// LoadVars: an object whose own properties are URL-encoded variables, loaded,
// sent and decoded through the host and engine/data.
#include <cctype>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/data/url_variables.h"

namespace avm1 {

std::string EncodeVariables(Vm& vm, Object* o) {
  std::vector<engine::data::UrlVariable> pairs;
  for (Str* name : vm.Enumerate(o)) pairs.push_back({name->s(), vm.ToString(vm.Get(o, name))});
  return engine::data::EncodeUrlVariables(pairs);
}

std::string WithVariables(Vm& vm, std::string url, Object* o) {
  const std::string vars = o ? EncodeVariables(vm, o) : std::string();
  if (!vars.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + vars;
  return url;
}

int SendMethod(Vm& vm, Value method) {
  if (method.IsNullish()) return 0;
  std::string m = vm.ToString(method);
  for (char& ch : m) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return m == "get" ? 1 : m == "post" ? 2 : 0;
}

namespace {

void Decode(Vm& vm, Object* o, const std::string& text) {
  engine::data::DecodedVariables vars = engine::data::DecodeUrlVariables(text);
  if (!vars.warning.empty()) vm.Warn(vars.warning);
  for (const auto& p : vars.pairs) vm.Set(o, vm.Intern(p.name), vm.Text(p.value));
}

Value LoadVarsCtor(Vm&, Value, Args) { return Value(); }

Value ToStringM(Vm& vm, Value self, Args) {
  Object* o = self.AsObject();
  return o ? vm.Text(EncodeVariables(vm, o)) : Value();
}

Value DecodeM(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (o && args.size() > 0) Decode(vm, o, vm.ToString(args[0]));
  return Value();
}

Value Load(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args[0].IsNullish()) return Value(false);
  TextLoad load;
  load.url = vm.ToString(args[0]);
  return Value(vm.StartLoad(o, std::move(load)));
}

Value SendAndLoad(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  Object* target = args[1].AsObject();
  if (!o || args[0].IsNullish() || !target) return Value(false);
  TextLoad load;
  load.url = vm.ToString(args[0]);
  load.post = SendMethod(vm, args[2]) == 2;
  if (load.post)
    load.body = EncodeVariables(vm, o);
  else
    load.url = WithVariables(vm, std::move(load.url), o);
  return Value(vm.StartLoad(target, std::move(load)));
}

Value Send(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args[0].IsNullish()) return Value(false);
  const std::string url = WithVariables(vm, vm.ToString(args[0]), o);
  std::string window = args.size() > 1 ? vm.ToString(args[1]) : std::string();
  vm.host().GetUrl(url, window, SendMethod(vm, args[2]) == 2 ? 2 : 1);
  return Value(true);
}

// The default onData: decode what came, or report a failure, then onLoad.
Value OnData(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  Value ok(false);
  if (!args[0].IsUndefined()) {
    vm.CallMethod(self, vm.Intern("decode"), Args{args.v, 1});
    vm.Set(o, vm.Intern("loaded"), Value(true));
    ok = Value(true);
  }
  vm.CallMethod(self, vm.Intern("onLoad"), Args{&ok, 1});
  return Value();
}

Value BytesLoaded(Vm& vm, Value self, Args) { return vm.GetMember(self, vm.Intern("_bytesLoaded")); }
Value BytesTotal(Vm& vm, Value self, Args) { return vm.GetMember(self, vm.Intern("_bytesTotal")); }
Value Nothing(Vm&, Value, Args) { return Value(); }

}  // namespace

void InstallLoadVars(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(LoadVarsCtor, LoadVarsCtor, proto);
  vm.global()->Define(vm.Intern("LoadVars"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "load", Load);
  vm.Method(proto, "send", Send);
  vm.Method(proto, "sendAndLoad", SendAndLoad);
  vm.Method(proto, "decode", DecodeM);
  vm.Method(proto, "toString", ToStringM);
  vm.Method(proto, "getBytesLoaded", BytesLoaded);
  vm.Method(proto, "getBytesTotal", BytesTotal);
  vm.Method(proto, "addRequestHeader", Nothing);
  vm.Method(proto, "onData", OnData);
  vm.Method(proto, "onLoad", Nothing);
  proto->Define(vm.Intern("contentType"), vm.Text("application/x-www-form-urlencoded"), flag::DontEnum);
}

}  // namespace avm1
