// XML: a document node that parses text (parseXML), keeps its declarations and
// status, makes new nodes, and loads or sends itself through the host.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/globals/xml_node.h"
#include "engine/avm1/vm.h"
#include "engine/data/xml_document.h"

namespace avm1 {

namespace {

// Parses `text` into `doc`; the document's properties (ignoreWhite, status
// ...) are those of `self`, the script's object for it.
void Parse(Vm& vm, Object* self, XmlNodeObject* doc, const std::string& text) {
  engine::data::XmlParseOptions options;
  options.ignoreWhite = vm.ToBool(vm.Get(self, vm.Intern("ignoreWhite")));
  engine::data::XmlDocument parsed = engine::data::ParseXml(text, options);
  if (!parsed.warning.empty()) vm.Warn(parsed.warning);
  ClearXmlChildren(vm, doc);
  AppendParsedXml(vm, doc, parsed);
  vm.Set(self, vm.Intern("status"), Value(static_cast<int>(parsed.status)));
  if (parsed.hasXmlDecl) vm.Set(self, vm.Intern("xmlDecl"), vm.Text(parsed.xmlDecl));
  if (parsed.hasDocType) vm.Set(self, vm.Intern("docTypeDecl"), vm.Text(parsed.docTypeDecl));
}

Value XmlCtor(Vm&, Value, Args) { return Value(); }

Value XmlConstruct(Vm& vm, Value self, Args args) {
  XmlNodeObject* doc = AsXmlNode(self);
  if (!doc) return Value();
  doc->type_ = 1;
  doc->name_ = Value::Null();
  doc->value_ = Value::Null();
  if (!args[0].IsNullish()) Parse(vm, self.obj, doc, vm.ToString(args[0]));
  return self;
}

Value ParseXmlM(Vm& vm, Value self, Args args) {
  if (XmlNodeObject* doc = AsXmlNode(self)) Parse(vm, self.obj, doc, vm.ToString(args[0]));
  return Value();
}

Value CreateElement(Vm& vm, Value, Args args) {
  return Value(static_cast<Object*>(NewXmlNode(vm, 1, vm.ToStr(args[0]))));
}

Value CreateTextNode(Vm& vm, Value, Args args) {
  return Value(static_cast<Object*>(NewXmlNode(vm, 3, vm.ToStr(args[0]))));
}

Value BytesLoaded(Vm& vm, Value self, Args) { return vm.GetMember(self, vm.Intern("_bytesLoaded")); }
Value BytesTotal(Vm& vm, Value self, Args) { return vm.GetMember(self, vm.Intern("_bytesTotal")); }

Value LoadM(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args.size() == 0) return Value(false);
  TextLoad load;
  load.url = vm.ToString(args[0]);
  return Value(vm.StartLoad(o, std::move(load)));
}

Value SendAndLoad(Vm& vm, Value self, Args args) {
  XmlNodeObject* doc = AsXmlNode(self);
  Object* target = args[1].AsObject();
  if (!doc || !target) return Value(false);
  TextLoad load;
  load.url = vm.ToString(args[0]);
  load.post = true;
  load.body = XmlNodeText(vm, doc);
  return Value(vm.StartLoad(target, std::move(load)));
}

Value Send(Vm& vm, Value self, Args args) {
  if (!AsXmlNode(self) || args.size() == 0) return Value(false);
  std::string window = args.size() > 1 ? vm.ToString(args[1]) : std::string();
  vm.host().GetUrl(vm.ToString(args[0]), window, 2);
  return Value(true);
}

// The default onData: parse what came, or report a failure, then onLoad.
Value OnData(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  Value ok;
  if (args[0].IsUndefined()) {
    ok = Value(false);
  } else {
    vm.CallMethod(self, vm.Intern("parseXML"), Args{args.v, 1});
    vm.Set(o, vm.Intern("loaded"), Value(true));
    ok = Value(true);
  }
  vm.CallMethod(self, vm.Intern("onLoad"), Args{&ok, 1});
  return Value();
}

Value AddRequestHeader(Vm&, Value, Args) { return Value(); }
Value Nothing(Vm&, Value, Args) { return Value(); }

}  // namespace

void InstallXml(Vm& vm) {
  Object* proto = vm.heap().New<Object>(vm.xmlNodeProto_);
  NativeFunction* ctor = vm.NewNative(XmlCtor, XmlConstruct, proto);
  ctor->alloc_ = AllocXmlNode;
  vm.global()->Define(vm.Intern("XML"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "createElement", CreateElement);
  vm.Method(proto, "createTextNode", CreateTextNode);
  vm.Method(proto, "parseXML", ParseXmlM);
  vm.Method(proto, "getBytesLoaded", BytesLoaded);
  vm.Method(proto, "getBytesTotal", BytesTotal);
  vm.Method(proto, "load", LoadM);
  vm.Method(proto, "send", Send);
  vm.Method(proto, "sendAndLoad", SendAndLoad);
  vm.Method(proto, "addRequestHeader", AddRequestHeader);
  vm.Method(proto, "onData", OnData);
  vm.Method(proto, "onLoad", Nothing);
  proto->Define(vm.Intern("contentType"), vm.Text("application/x-www-form-urlencoded"), flag::DontEnum);
  proto->Define(vm.Intern("ignoreWhite"), Value(false), flag::DontEnum);
}

}  // namespace avm1
