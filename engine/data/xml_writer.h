#pragma once
// XML text written back the way the reference player's toString() does:
// text and attribute values escaped with the five named entities, an element
// without children as "<name />", an element without a name as its children
// only. The writer is driven node by node so that the script classes can walk
// their own objects; WriteXml walks a parsed document.
#include <span>
#include <string>
#include <string_view>

#include "engine/data/xml_document.h"

namespace engine::data {

// Replaces & < > " ' with &amp; &lt; &gt; &quot; &apos;.
std::string EscapeXml(std::string_view text);

class XmlWriter {
 public:
  void Text(std::string_view value) { out_ += EscapeXml(value); }
  // An element's start tag; `empty` writes "<name ... />" and needs no End.
  // A nameless element writes nothing (its children stand alone).
  void Start(std::string_view name, std::span<const XmlAttribute> attributes, bool empty);
  void End(std::string_view name);
  void Raw(std::string_view text) { out_ += text; }
  const std::string& Text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// The subtree under `node` (XMLNode.toString); for the root, the XML
// declaration and DOCTYPE come first (XML.toString). Iterative: depth costs no stack.
std::string WriteXml(const XmlDocument& doc, std::uint32_t node = 0);

}  // namespace engine::data
