/*
 * Turns a parsed node tree back into XML text. EscapeXml replaces the five special characters, and
 * XmlWriter appends tags, escaped text and raw strings to one buffer. WriteXml walks a subtree
 * with an explicit stack, pushing a closing entry beneath each element's children so its end tag
 * follows them. For the document node, the stored declaration and DOCTYPE text go out first,
 * unescaped.
 */
#include "engine/data/xml_writer.h"

#include <vector>

namespace engine::data {

std::string EscapeXml(std::string_view text) {
  std::string out;
  // Output is at least as long as the input; each special character grows by three to five bytes,
  // so "a<b" becomes "a&lt;b" (6 bytes).
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void XmlWriter::Start(std::string_view name, std::span<const XmlAttribute> attributes, bool empty) {
  // A nameless element writes no tag and drops its attributes, so the document node's children
  // stand alone.
  if (name.empty()) return;
  out_ += '<';
  out_ += name;
  for (const XmlAttribute& a : attributes) {
    out_ += ' ';
    out_ += a.name;
    out_ += "=\"";
    out_ += EscapeXml(a.value);
    out_ += '"';
  }
  // With `empty` the tag closes itself as "<name />" (space included), and the caller must not
  // call End for it.
  out_ += empty ? " />" : ">";
}

void XmlWriter::End(std::string_view name) {
  if (name.empty()) return;
  out_ += "</";
  out_ += name;
  out_ += '>';
}

std::string WriteXml(const XmlDocument& doc, std::uint32_t node) {
  XmlWriter w;
  // An index past the node list yields an empty string rather than a read out of range.
  if (node >= doc.nodes.size()) return {};
  if (node == 0) {
    w.Raw(doc.xmlDecl);
    w.Raw(doc.docTypeDecl);
  }
  // Each entry: a node and whether its children are already written.
  std::vector<std::pair<std::uint32_t, bool>> stack{{node, false}};
  while (!stack.empty()) {
    // The pair is copied out before pop_back, since a reference to back() would dangle.
    auto [index, closing] = stack.back();
    stack.pop_back();
    const XmlNode& n = doc.nodes[index];
    if (n.type == XmlNodeType::Text) {
      w.Text(n.value);
    } else if (closing) {
      w.End(n.name);
    } else {
      w.Start(n.name, n.attributes, n.children.empty());
      // A childless element was already closed by " />", so it gets no closing entry.
      if (n.children.empty()) continue;
      stack.push_back({index, true});
      // Children are pushed in reverse so the first is popped first, e.g. children {3,4} leave
      // (i,true),(4),(3) with 3 on top, and End(i) runs only after the whole subtree.
      for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back({*it, false});
    }
  }
  return w.Take();
}

}  // namespace engine::data
