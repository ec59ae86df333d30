// flash.external.ExternalInterface: this player has no container to talk to,
// so `available` is false, calls answer null and callbacks are refused; the
// XML escaping helpers work as they do anywhere.
#include <string>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/globals/package.h"
#include "engine/avm1/vm.h"
#include "engine/data/xml_writer.h"

namespace avm1 {

namespace {

Value False(Vm&, Value, Args) { return Value(false); }
Value Null(Vm&, Value, Args) { return Value::Null(); }

// The five entities of XML, spelled in lower case, replaced in one pass;
// null for no argument or an empty text.
Value UnescapeXml(Vm& vm, Value, Args args) {
  if (args.size() == 0) return Value::Null();
  const std::string s = vm.ToString(args[0]);
  if (s.empty()) return Value::Null();
  static constexpr std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (s.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += c;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return vm.Text(std::move(out));
}

Value EscapeXml(Vm& vm, Value, Args args) {
  if (args.size() == 0) return Value::Null();
  return vm.Text(engine::data::EscapeXml(vm.ToString(args[0])));
}

}  // namespace

void InstallExternalInterface(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative([](Vm&, Value, Args) { return Value(); }, nullptr, proto);
  FlashPackage(vm, "external")->Define(vm.Intern("ExternalInterface"), Value(static_cast<Object*>(ctor)));
  Accessor(vm, ctor, "available", False, nullptr);
  vm.Method(ctor, "addCallback", False);
  vm.Method(ctor, "call", Null);
  vm.Method(ctor, "_unescapeXML", UnescapeXml);
  vm.Method(ctor, "_escapeXML", EscapeXml);
}

}  // namespace avm1
