// XMLNode: the node tree scripts build and read (children, siblings,
// attributes, names and namespaces), cloning and writing markup.
#include "engine/avm1/globals/xml_node.h"

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/native_twin.h"
#include "engine/data/xml_document.h"
#include "engine/data/xml_writer.h"

namespace avm1 {

void XmlNodeObject::Trace(Tracer& t) {
  Object::Trace(t);
  name_.Trace(t);
  value_.Trace(t);
  t.Mark(parent_);
  for (XmlNodeObject* c : children_) t.Mark(c);
  t.Mark(attributes_);
  t.Mark(childNodes_);
}

XmlNodeObject* AsXmlNode(Value v) { return NativeOf<XmlNodeObject>(v); }

Object* AllocXmlNode(Vm& vm, Object* proto) { return vm.heap().New<XmlNodeObject>(proto); }

XmlNodeObject* NewXmlNode(Vm& vm, int type, Value nameOrValue) {
  auto* n = vm.heap().New<XmlNodeObject>(vm.xmlNodeProto_);
  n->type_ = type;
  n->name_ = Value::Null();
  n->value_ = Value::Null();
  (type == 1 ? n->name_ : n->value_) = nameOrValue;
  return n;
}

Object* XmlAttributes(Vm& vm, XmlNodeObject* n) {
  if (!n->attributes_) n->attributes_ = vm.NewObject();
  return n->attributes_;
}

namespace {

void Refresh(XmlNodeObject* n) {
  if (n->childNodes_) n->childNodes_->elems_.assign(n->children_.begin(), n->children_.end());
}

void Detach(XmlNodeObject* c) {
  XmlNodeObject* p = c->parent_;
  if (!p) return;
  std::erase(p->children_, c);
  c->parent_ = nullptr;
  Refresh(p);
}

// True when `a` is `n` or one of its ancestors.
bool IsSelfOrAncestor(XmlNodeObject* a, XmlNodeObject* n) {
  for (XmlNodeObject* cur = n; cur; cur = cur->parent_)
    if (cur == a) return true;
  return false;
}

void Insert(XmlNodeObject* parent, XmlNodeObject* child, std::size_t at) {
  Detach(child);
  at = std::min(at, parent->children_.size());
  parent->children_.insert(parent->children_.begin() + static_cast<std::ptrdiff_t>(at), child);
  child->parent_ = parent;
  Refresh(parent);
}

Value Text(Vm& vm, const std::string& s) { return vm.Text(s); }

XmlNodeObject* Sibling(XmlNodeObject* n, int step) {
  XmlNodeObject* p = n->parent_;
  if (!p) return nullptr;
  auto& c = p->children_;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] != n) continue;
    std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step;
    if (j < 0 || j >= static_cast<std::ptrdiff_t>(c.size())) return nullptr;
    return c[static_cast<std::size_t>(j)];
  }
  return nullptr;
}

Value NodeOrNull(XmlNodeObject* n) { return n ? Value(static_cast<Object*>(n)) : Value::Null(); }

// The node's name split at its first ':'.
bool SplitName(Vm& vm, XmlNodeObject* n, std::string* prefix, std::string* local) {
  if (!n->name_.IsString()) return false;
  const std::string& s = n->name_.str->s();
  std::size_t colon = s.find(':');
  if (colon == std::string::npos) {
    *prefix = "";
    *local = s;
  } else {
    *prefix = s.substr(0, colon);
    *local = s.substr(colon + 1);
  }
  (void)vm;
  return true;
}

// Looks for an xmlns declaration on `n` and its ancestors.
template <class Match>
Value FindNamespace(Vm& vm, XmlNodeObject* n, Match match) {
  for (XmlNodeObject* cur = n; cur; cur = cur->parent_) {
    if (!cur->attributes_) continue;
    for (Str* k : vm.Enumerate(cur->attributes_)) {
      // "xmlns:p" declares prefix p; "xmlns", "xmlns:" and any other name
      // starting with "xmlns" declare the default namespace.
      const std::string& name = k->s();
      if (name.rfind("xmlns", 0) != 0) continue;
      std::string prefix = name.size() > 6 && name[5] == ':' ? name.substr(6) : "";
      Value v = vm.Get(cur->attributes_, k);
      Value r = match(prefix, v);
      if (!r.IsUndefined()) return r;
    }
  }
  return Value::Null();
}

Value NamespaceForPrefix(Vm& vm, XmlNodeObject* n, const std::string& prefix) {
  return FindNamespace(vm, n, [&](const std::string& p, Value v) { return p == prefix ? v : Value(); });
}

#define THIS_NODE                     \
  XmlNodeObject* n = AsXmlNode(self); \
  if (!n) return Value()

Value GetAttributes(Vm& vm, Value self, Args) {
  THIS_NODE;
  return Value(XmlAttributes(vm, n));
}
Value SetAttributes(Vm&, Value self, Args args) {
  THIS_NODE;
  if (Object* o = args[0].AsObject()) n->attributes_ = o;
  return Value();
}
Value GetChildNodes(Vm& vm, Value self, Args) {
  THIS_NODE;
  if (!n->childNodes_) {
    n->childNodes_ = vm.NewArray();
    Refresh(n);
  }
  return Value(static_cast<Object*>(n->childNodes_));
}
Value GetFirstChild(Vm&, Value self, Args) {
  THIS_NODE;
  return NodeOrNull(n->children_.empty() ? nullptr : n->children_.front());
}
Value GetLastChild(Vm&, Value self, Args) {
  THIS_NODE;
  return NodeOrNull(n->children_.empty() ? nullptr : n->children_.back());
}
Value GetNextSibling(Vm&, Value self, Args) {
  THIS_NODE;
  return NodeOrNull(Sibling(n, 1));
}
Value GetPreviousSibling(Vm&, Value self, Args) {
  THIS_NODE;
  return NodeOrNull(Sibling(n, -1));
}
Value GetParentNode(Vm&, Value self, Args) {
  THIS_NODE;
  return NodeOrNull(n->parent_);
}
Value GetNodeType(Vm&, Value self, Args) {
  THIS_NODE;
  return Value(n->type_);
}
Value GetNodeName(Vm&, Value self, Args) {
  THIS_NODE;
  return n->name_;
}
Value SetNodeName(Vm& vm, Value self, Args args) {
  THIS_NODE;
  if (args[0].IsUndefined()) return Value();  // ignored, as the reference does
  n->name_ = args[0].IsNull() ? Value::Null() : Value(vm.ToStr(args[0]));
  return Value();
}
Value GetNodeValue(Vm&, Value self, Args) {
  THIS_NODE;
  return n->value_;
}
Value SetNodeValue(Vm& vm, Value self, Args args) {
  THIS_NODE;
  if (args[0].IsUndefined()) return Value();
  n->value_ = args[0].IsNull() ? Value::Null() : Value(vm.ToStr(args[0]));
  return Value();
}
Value GetPrefix(Vm& vm, Value self, Args) {
  THIS_NODE;
  std::string prefix, local;
  if (!SplitName(vm, n, &prefix, &local)) return Value::Null();
  return Text(vm, prefix);
}
Value GetLocalName(Vm& vm, Value self, Args) {
  THIS_NODE;
  std::string prefix, local;
  if (!SplitName(vm, n, &prefix, &local)) return Value::Null();
  return Text(vm, local);
}
Value GetNamespaceUri(Vm& vm, Value self, Args) {
  THIS_NODE;
  std::string prefix, local;
  if (!SplitName(vm, n, &prefix, &local)) return Value::Null();
  Value v = NamespaceForPrefix(vm, n, prefix);
  return v.IsNull() ? Text(vm, "") : v;
}

Value GetNamespaceForPrefix(Vm& vm, Value self, Args args) {
  THIS_NODE;
  if (args.size() == 0) return Value::Null();
  return NamespaceForPrefix(vm, n, vm.ToString(args[0]));
}

Value GetPrefixForNamespace(Vm& vm, Value self, Args args) {
  THIS_NODE;
  if (args.size() == 0) return Value::Null();
  std::string uri = vm.ToString(args[0]);
  return FindNamespace(vm, n, [&](const std::string& p, Value v) {
    return !v.IsUndefined() && vm.ToString(v) == uri ? vm.Text(p) : Value();
  });
}

Value HasChildNodes(Vm&, Value self, Args) {
  THIS_NODE;
  return Value(!n->children_.empty());
}

Value AppendChild(Vm&, Value self, Args args) {
  THIS_NODE;
  XmlNodeObject* c = AsXmlNode(args[0]);
  // A node already under this one stays where it is.
  if (!c || c->parent_ == n || IsSelfOrAncestor(c, n)) return Value();
  Insert(n, c, n->children_.size());
  return Value();
}

Value InsertBefore(Vm&, Value self, Args args) {
  THIS_NODE;
  XmlNodeObject* c = AsXmlNode(args[0]);
  XmlNodeObject* before = AsXmlNode(args[1]);
  if (!c || !before || before->parent_ != n || c == before || IsSelfOrAncestor(c, n)) return Value();
  Detach(c);
  auto it = std::find(n->children_.begin(), n->children_.end(), before);
  Insert(n, c, static_cast<std::size_t>(it - n->children_.begin()));
  return Value();
}

Value RemoveNode(Vm&, Value self, Args) {
  THIS_NODE;
  Detach(n);
  return Value();
}

XmlNodeObject* CloneOne(Vm& vm, XmlNodeObject* src) {
  auto* c = vm.heap().New<XmlNodeObject>(src->proto_);
  c->type_ = src->type_;
  c->name_ = src->name_;
  c->value_ = src->value_;
  if (src->attributes_) {
    Object* a = XmlAttributes(vm, c);
    for (const Property& p : src->attributes_->props_.All())
      if (!p.Virtual()) a->Define(p.name, p.value, p.flags);
  }
  return c;
}

Value CloneNode(Vm& vm, Value self, Args args) {
  THIS_NODE;
  bool deep = vm.ToBool(args[0]);
  XmlNodeObject* root = CloneOne(vm, n);
  if (deep) {
    // Iterative: scripts can build trees deeper than the native stack.
    std::vector<std::pair<XmlNodeObject*, XmlNodeObject*>> work{{n, root}};
    while (!work.empty()) {
      auto [from, to] = work.back();
      work.pop_back();
      for (XmlNodeObject* child : from->children_) {
        XmlNodeObject* copy = CloneOne(vm, child);
        copy->parent_ = to;
        to->children_.push_back(copy);
        work.emplace_back(child, copy);
      }
    }
  }
  return Value(static_cast<Object*>(root));
}

Value ToStringM(Vm& vm, Value self, Args) {
  THIS_NODE;
  return vm.Text(XmlNodeText(vm, n));
}

Value XmlNodeCtor(Vm&, Value, Args) { return Value(); }

Value XmlNodeConstruct(Vm& vm, Value self, Args args) {
  THIS_NODE;
  n->type_ = static_cast<int>(ToInt32(vm.ToNumber(args[0])));
  n->name_ = Value::Null();
  n->value_ = Value::Null();
  Value v = args[1].IsNullish() ? Value::Null() : Value(vm.ToStr(args[1]));
  (n->type_ == 1 ? n->name_ : n->value_) = v;
  return self;
}

#undef THIS_NODE

}  // namespace

void ClearXmlChildren(Vm&, XmlNodeObject* n) {
  for (XmlNodeObject* c : n->children_) c->parent_ = nullptr;
  n->children_.clear();
  Refresh(n);
}

void AppendParsedXml(Vm& vm, XmlNodeObject* into, const engine::data::XmlDocument& doc) {
  std::vector<XmlNodeObject*> made(doc.nodes.size(), nullptr);
  made[0] = into;
  for (std::size_t i = 1; i < doc.nodes.size(); ++i) {
    const engine::data::XmlNode& src = doc.nodes[i];
    XmlNodeObject* n;
    if (src.type == engine::data::XmlNodeType::Text) {
      n = NewXmlNode(vm, 3, vm.Text(src.value));
    } else {
      n = NewXmlNode(vm, 1, vm.Text(src.name));
      // Defined last to first: enumeration runs newest first, which gives source order.
      if (!src.attributes.empty()) {
        Object* a = XmlAttributes(vm, n);
        for (auto it = src.attributes.rbegin(); it != src.attributes.rend(); ++it)
          a->Define(vm.Intern(it->name), vm.Text(it->value));
      }
    }
    made[i] = n;
    XmlNodeObject* parent = src.parent < made.size() && made[src.parent] ? made[src.parent] : into;
    n->parent_ = parent;
    parent->children_.push_back(n);
  }
  for (XmlNodeObject* n : made)
    if (n) Refresh(n);
}

std::string XmlNodeText(Vm& vm, XmlNodeObject* top) {
  engine::data::XmlWriter w;
  if (top->type_ == 1 && !top->name_.IsString()) {
    // A document writes its declarations first.
    for (const char* decl : {"xmlDecl", "docTypeDecl"}) {
      Value d = vm.Get(top, vm.Intern(decl));
      if (!d.IsNullish()) w.Raw(vm.ToString(d));
    }
  }
  // (node, children written so far) pairs; iterative for deep trees.
  std::vector<std::pair<XmlNodeObject*, std::size_t>> stack{{top, 0}};
  std::vector<engine::data::XmlAttribute> attrs;
  while (!stack.empty()) {
    auto& [n, next] = stack.back();
    if (n->type_ != 1) {
      if (!n->value_.IsNullish()) w.Text(vm.ToString(n->value_));
      stack.pop_back();
      continue;
    }
    std::string name = n->name_.IsString() ? n->name_.str->s() : std::string();
    if (next == 0) {
      attrs.clear();
      if (n->attributes_) {
        for (Str* k : vm.Enumerate(n->attributes_)) attrs.push_back({k->s(), vm.ToString(vm.Get(n->attributes_, k))});
      }
      w.Start(name, attrs, n->children_.empty());
      if (n->children_.empty()) {
        stack.pop_back();
        continue;
      }
    }
    if (next < n->children_.size()) {
      XmlNodeObject* c = n->children_[next++];
      stack.emplace_back(c, 0);
      continue;
    }
    w.End(name);
    stack.pop_back();
  }
  return w.Take();
}

void InstallXmlNode(Vm& vm) {
  Object* proto = vm.NewObject();
  vm.xmlNodeProto_ = proto;
  NativeFunction* ctor = vm.NewNative(XmlNodeCtor, XmlNodeConstruct, proto);
  ctor->alloc_ = AllocXmlNode;
  vm.global()->Define(vm.Intern("XMLNode"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "appendChild", AppendChild);
  vm.Method(proto, "cloneNode", CloneNode);
  vm.Method(proto, "getNamespaceForPrefix", GetNamespaceForPrefix);
  vm.Method(proto, "getPrefixForNamespace", GetPrefixForNamespace);
  vm.Method(proto, "hasChildNodes", HasChildNodes);
  vm.Method(proto, "insertBefore", InsertBefore);
  vm.Method(proto, "removeNode", RemoveNode);
  vm.Method(proto, "toString", ToStringM);
  Accessor(vm, proto, "attributes", GetAttributes, SetAttributes);
  Accessor(vm, proto, "childNodes", GetChildNodes, nullptr);
  Accessor(vm, proto, "firstChild", GetFirstChild, nullptr);
  Accessor(vm, proto, "lastChild", GetLastChild, nullptr);
  Accessor(vm, proto, "nextSibling", GetNextSibling, nullptr);
  Accessor(vm, proto, "previousSibling", GetPreviousSibling, nullptr);
  Accessor(vm, proto, "parentNode", GetParentNode, nullptr);
  Accessor(vm, proto, "nodeType", GetNodeType, nullptr);
  Accessor(vm, proto, "nodeName", GetNodeName, SetNodeName);
  Accessor(vm, proto, "nodeValue", GetNodeValue, SetNodeValue);
  Accessor(vm, proto, "prefix", GetPrefix, nullptr);
  Accessor(vm, proto, "localName", GetLocalName, nullptr);
  Accessor(vm, proto, "namespaceURI", GetNamespaceUri, nullptr);
}

}  // namespace avm1
