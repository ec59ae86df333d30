// LocalConnection: movies of this player run alone, so a connection can be
// named and closed but no other movie ever answers a send.
#include <string>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

// The host part of the movie's URL; "localhost" for local files.
Value Domain(Vm& vm, Value, Args) {
  const std::string url = vm.host().MovieUrl();
  const auto scheme = url.find("://");
  if (scheme == std::string::npos || url.compare(0, scheme, "file") == 0) return vm.Text("localhost");
  const auto start = scheme + 3;
  const auto end = url.find_first_of(":/?#", start);
  return vm.Text(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// A name that is a string and holds no colon may be claimed.
Value Connect(Vm& vm, Value, Args args) {
  if (!args[0].IsString()) return Value(false);
  const std::string name = vm.ToString(args[0]);
  return Value(!name.empty() && name.find(':') == std::string::npos);
}

Value Send(Vm&, Value, Args args) { return Value(args.size() >= 2 && args[0].IsString() && args[1].IsString()); }
Value Nothing(Vm&, Value, Args) { return Value(); }
Value Construct(Vm&, Value self, Args) { return self; }

}  // namespace

void InstallLocalConnection(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(Nothing, Construct, proto);
  vm.global()->Define(vm.Intern("LocalConnection"), Value(static_cast<Object*>(ctor)), flag::DontEnum | flag::Version6);
  constexpr std::uint16_t kFlags = flag::DontEnum | flag::DontDelete;
  vm.Method(proto, "connect", Connect, kFlags);
  vm.Method(proto, "send", Send, kFlags);
  vm.Method(proto, "close", Nothing, kFlags);
  vm.Method(proto, "domain", Domain, kFlags);
}

}  // namespace avm1
