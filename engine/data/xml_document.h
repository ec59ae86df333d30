#pragma once
// XML text parsed into a node tree by the reference player's rules: comments
// dropped, CDATA as text, the XML declaration and DOCTYPE kept aside as text,
// the five named entities and numeric references decoded (anything else left
// as written), whitespace-only text dropped under ignoreWhite, and a status
// code for malformed text with the tree built up to the fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

// XML.status values.
enum class XmlStatus : int {
  Ok = 0,
  CdataUnterminated = -2,
  DeclarationUnterminated = -3,
  DoctypeUnterminated = -4,
  CommentUnterminated = -5,
  ElementMalformed = -6,
  OutOfMemory = -7,  // also: a cap below was reached
  AttributeUnterminated = -8,
  StartTagUnclosed = -9,
  EndTagUnmatched = -10,
};

struct XmlAttribute {
  std::string name;
  std::string value;  // entities decoded
  bool operator==(const XmlAttribute&) const = default;
};

// XMLNode.nodeType values.
enum class XmlNodeType : int { Element = 1, Text = 3 };

struct XmlNode {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  XmlNodeType type = XmlNodeType::Element;
  std::string name;                      // element: the tag as written (prefix included)
  std::string value;                     // text: entities decoded
  std::vector<XmlAttribute> attributes;  // source order; a repeated name keeps its first place, last value
  std::vector<std::uint32_t> children;   // indexes into XmlDocument::nodes, in order
  std::uint32_t parent = kNone;
};

// Limits that keep hostile documents within memory; reaching one ends the
// parse with OutOfMemory and one warning.
inline constexpr std::size_t kXmlMaxBytes = 16u << 20;  // of UTF-8 input
inline constexpr std::size_t kXmlMaxNodes = 1u << 18;
inline constexpr std::size_t kXmlMaxDepth = 1024;

struct XmlParseOptions {
  bool ignoreWhite = false;
  std::size_t maxBytes = kXmlMaxBytes;
  std::size_t maxNodes = kXmlMaxNodes;
  std::size_t maxDepth = kXmlMaxDepth;
};

struct XmlDocument {
  // nodes[0] is the document itself: an element without a name.
  std::vector<XmlNode> nodes;
  XmlStatus status = XmlStatus::Ok;
  bool hasXmlDecl = false;  // xmlDecl: every <?...?> met, joined in order
  std::string xmlDecl;
  bool hasDocType = false;  // docTypeDecl: the last <!DOCTYPE ...> met
  std::string docTypeDecl;
  std::string warning;  // one line for stderr when a limit was reached; else empty

  const XmlNode& Root() const { return nodes.front(); }
};

XmlDocument ParseXml(std::string_view utf8, const XmlParseOptions& options = {});

// Decodes &lt; &gt; &amp; &quot; &apos; &#N; &#xH; (names are case-sensitive);
// any other '&' stays as it is.
std::string DecodeXmlEntities(std::string_view text);

// True for text the ignoreWhite rule drops: only spaces, tabs, CR and LF.
bool IsXmlWhitespace(std::string_view text);

}  // namespace engine::data
