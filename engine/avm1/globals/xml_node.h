#pragma once
// The native state of an XMLNode (and of an XML document, which is an element
// node without a name): kind, name or value, attributes, children, parent.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/avm1/object.h"

namespace engine::data {
struct XmlDocument;
}

namespace avm1 {

class XmlNodeObject final : public Object {
 public:
  explicit XmlNodeObject(Object* proto) : Object(proto) {}
  std::size_t Bytes() const override { return Object::Bytes() + children_.capacity() * sizeof(void*) + 32; }
  void Trace(Tracer& t) override;

  int type_ = 1;  // 1 element, 3 text
  Value name_;    // element name (string) or null
  Value value_;   // text (string) or null
  XmlNodeObject* parent_ = nullptr;
  std::vector<XmlNodeObject*> children_;
  Object* attributes_ = nullptr;       // made on first use
  ArrayObject* childNodes_ = nullptr;  // what scripts read; refreshed when the children change
};

XmlNodeObject* AsXmlNode(Value v);
Object* AllocXmlNode(Vm& vm, Object* proto);
// A fresh node with XMLNode.prototype: element `name` or text `value`.
XmlNodeObject* NewXmlNode(Vm& vm, int type, Value nameOrValue);
// The attributes object of `n` (made on first use).
Object* XmlAttributes(Vm& vm, XmlNodeObject* n);
// Removes all children of `n`.
void ClearXmlChildren(Vm& vm, XmlNodeObject* n);
// Appends the parsed document's nodes under `into`.
void AppendParsedXml(Vm& vm, XmlNodeObject* into, const engine::data::XmlDocument& doc);
// The markup of `n` and its subtree (XMLNode.toString).
std::string XmlNodeText(Vm& vm, XmlNodeObject* n);

}  // namespace avm1
