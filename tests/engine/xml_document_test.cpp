/*
 * Tests the XML parser and writer by their results. A parse fills a flat node array where index 0
 * is the document root and children hold indices into that same array. Each case compares the
 * status, a one-line rendering of the tree and the warning. A fault sets a status but keeps the
 * nodes read before it, while the caps on size, depth and node count end a parse with OutOfMemory
 * and a warning. Entity decoding is checked alone and inside attributes and text, and the writer
 * is checked against fixed output for a whole document and for one subtree.
 */
#include "engine/data/xml_document.h"

#include <gtest/gtest.h>

#include "engine/data/xml_writer.h"

namespace {

using engine::data::IsXmlWhitespace;
using engine::data::ParseXml;
using engine::data::WriteXml;
using engine::data::XmlDocument;
using engine::data::XmlNodeType;
using engine::data::XmlParseOptions;
using engine::data::XmlStatus;

// The tree as one line: elements as name[attr=value,...](children), text as "text".
std::string Shape(const XmlDocument& doc, std::uint32_t index = 0) {
  // Recurses once per level of nesting. The index defaults to 0, the root, whose empty name makes
  // every shape begin with '(': for <a x='1'/> the result is "(a[x=1]())".
  const auto& n = doc.nodes[index];
  // Text nodes return their quoted value at once, so their attributes and children are never
  // looked at.
  if (n.type == XmlNodeType::Text) return "'" + n.value + "'";
  std::string out = n.name;
  if (!n.attributes.empty()) {
    out += '[';
    // Attributes print in stored order, so x='1' x='2' shows as one entry holding the later value,
    // "x=2".
    for (std::size_t i = 0; i < n.attributes.size(); ++i)
      out += (i ? "," : "") + n.attributes[i].name + "=" + n.attributes[i].value;
    out += ']';
  }
  out += '(';
  for (std::size_t i = 0; i < n.children.size(); ++i) out += (i ? " " : "") + Shape(doc, n.children[i]);
  return out + ')';
}

// Every case gets a fresh options object, so only ignoreWhite varies. Fault cases show that nodes
// built before the fault survive: "<a><b>t</b>" ends StartTagUnclosed yet still renders
// "(a(b('t')))".
TEST(XmlParse, TreesStatusesAndPartialTrees) {
  const struct {
    const char* text;
    bool ignoreWhite;
    XmlStatus status;
    const char* shape;
  } cases[] = {
      {"", false, XmlStatus::Ok, "()"},
      {"<a/>", false, XmlStatus::Ok, "(a())"},
      {"<a x='1' y=\"2\" ></a>", false, XmlStatus::Ok, "(a[x=1,y=2]())"},
      {"<a x='1' x='2'/>", false, XmlStatus::Ok, "(a[x=2]())"},
      {"<t>I'm a <b>text node</b>!</t>", false, XmlStatus::Ok, "(t('I'm a ' b('text node') '!'))"},
      {"<a> <b/> </a>", false, XmlStatus::Ok, "(a(' ' b() ' '))"},
      {"<a> <b/> </a>", true, XmlStatus::Ok, "(a(b()))"},
      {"<a>\r\n\t x </a>", true, XmlStatus::Ok, "(a('\r\n\t x '))"},
      {"<a><![CDATA[<&amp;>]]></a>", false, XmlStatus::Ok, "(a('<&amp;>'))"},
      {"<!--c-->text<n><!--c-->t</n>t<!--c-->", false, XmlStatus::Ok, "('text' n('t') 't')"},
      {"a<!--c-->b", false, XmlStatus::Ok, "('a' 'b')"},
      {"<x:y xmlns:x='u'/>", false, XmlStatus::Ok, "(x:y[xmlns:x=u]())"},
      {"<?xml version='1.0'?><!DOCTYPE d [<!ENTITY e 'v'>]><a/>", false, XmlStatus::Ok, "(a())"},
      // Faults: the tree keeps what was read before them.
      {"<a><![CDATA[x</a>", false, XmlStatus::CdataUnterminated, "(a())"},
      {"<a/><?xml version='1.0'", false, XmlStatus::DeclarationUnterminated, "(a())"},
      {"<!DOCTYPE d [ <!ELEMENT a> ", false, XmlStatus::DoctypeUnterminated, "()"},
      {"<a>t<!-- x", false, XmlStatus::CommentUnterminated, "(a('t'))"},
      {"<a b></a>", false, XmlStatus::ElementMalformed, "()"},
      {"<a b=c></a>", false, XmlStatus::ElementMalformed, "()"},
      {"< a/>", false, XmlStatus::ElementMalformed, "()"},
      {"<a/ >", false, XmlStatus::ElementMalformed, "()"},
      {"<a", false, XmlStatus::ElementMalformed, "()"},
      {"<a b='c></a>", false, XmlStatus::AttributeUnterminated, "()"},
      {"<a><b>t</b>", false, XmlStatus::StartTagUnclosed, "(a(b('t')))"},
      {"<a></b>", false, XmlStatus::EndTagUnmatched, "(a())"},
      {"t</a>", false, XmlStatus::EndTagUnmatched, "('t')"},
      {"<a></a ><b></b", false, XmlStatus::ElementMalformed, "(a() b())"},
  };
  // SCOPED_TRACE tags each failure with the input text, since all cases share this one loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    XmlParseOptions options;
    options.ignoreWhite = c.ignoreWhite;
    // With ignoreWhite, "<a> <b/> </a>" loses its two ' ' nodes, but '\r\n\t x ' stays whole
    // because it holds an x.
    const XmlDocument doc = ParseXml(c.text, options);
    EXPECT_EQ(doc.status, c.status);
    EXPECT_EQ(Shape(doc), c.shape);
    // No case here reaches a cap, so the warning stays empty even when the status reports a fault.
    EXPECT_TRUE(doc.warning.empty());
  }
}

// Each input is decoded on its own and also placed as an attribute value and as the text of <d>,
// so all three paths must agree. Unknown or malformed references stay as written, such as &thing;
// or &#65 without its semicolon. Names are case sensitive, so &AMP; stays while &#X42; decodes.
TEST(XmlParse, EntitiesAsTheReferenceDecodesThem) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"A &amp; &#39; B", "A & ' B"},
      {"A & &thing; B", "A & &thing; B"},
      {"A &&thing; B", "A &&thing; B"},
      {"A &&&thing; B", "A &&&thing; B"},
      {"A &&amp; B", "A && B"},
      {"A &amp;&amp; B", "A && B"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&Lt;&AMP;&#x41;&#X42;&#67;", "&Lt;&AMP;ABC"},
      {"&#x41f;&#1103;&#x1F600;", "\xD0\x9F\xD1\x8F\xF0\x9F\x98\x80"},
      {"&#;&#x;&#0;&#x110000;&#65", "&#;&#x;&#0;&#x110000;&#65"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(engine::data::DecodeXmlEntities(c.in), c.out);
    const std::string element = std::string("<d v=\"") + c.in + "\">" + c.in + "</d>";
    const XmlDocument doc = ParseXml(element);
    ASSERT_EQ(doc.status, XmlStatus::Ok);
    // nodes[1] is <d> and nodes[2] its text, which relies on nodes being appended in reading order
    // with the root first.
    EXPECT_EQ(doc.nodes[1].attributes.at(0).value, c.out);
    EXPECT_EQ(doc.nodes[2].value, c.out);
  }
}

// The declaration and the doctype are kept verbatim, with flags, rather than as tree nodes, so the
// declaration-only document has a root with no children.
TEST(XmlParse, DeclarationAndDoctypeKeptAsWritten) {
  const XmlDocument decl = ParseXml("<?xml version='1.1' encoding='utf-8' standalone='yes' ?>");
  EXPECT_TRUE(decl.hasXmlDecl);
  EXPECT_EQ(decl.xmlDecl, "<?xml version='1.1' encoding='utf-8' standalone='yes' ?>");
  EXPECT_FALSE(decl.hasDocType);
  EXPECT_TRUE(decl.Root().children.empty());

  const XmlDocument doctype = ParseXml("<!DOCTYPE myfancydoctype>");
  EXPECT_TRUE(doctype.hasDocType);
  EXPECT_EQ(doctype.docTypeDecl, "<!DOCTYPE myfancydoctype>");
  EXPECT_FALSE(doctype.hasXmlDecl);
}

// The writer normalises rather than echoes. Empty elements become "<x />", attribute values come
// out double quoted, apostrophes in text become &apos;, CDATA turns into escaped text, and
// comments are dropped while the declaration and doctype are written first.
TEST(XmlWrite, SerialisesAsTheReferenceToString) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<test></test>\nI'm a <b>text node</b>!\n<\xD0\xBF>\xD0\x9D_Name</\xD0\xBF>",
       "<test />\nI&apos;m a <b>text node</b>!\n<\xD0\xBF>\xD0\x9D_Name</\xD0\xBF>"},
      {"<a x=\"&quot;1&apos;\" y='&lt;'>&amp;&gt;</a>", "<a x=\"&quot;1&apos;\" y=\"&lt;\">&amp;&gt;</a>"},
      {"<![CDATA[<b>]]>", "&lt;b&gt;"},
      {"<?xml version=\"1.0\"?><!DOCTYPE x><a/><!--gone-->", "<?xml version=\"1.0\"?><!DOCTYPE x><a />"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(WriteXml(ParseXml(c.in)), c.out);
  }
  // A subtree alone, without the document's declarations.
  const XmlDocument doc = ParseXml("<?xml?><a><b k='v'>t</b></a>");
  // Passing a node index writes just that subtree: nodes[1] is <a>, its children[0] is <b>, and
  // the <?xml?> declaration is left out.
  EXPECT_EQ(WriteXml(doc, doc.nodes[1].children[0]), "<b k=\"v\">t</b>");
}

// Only space, tab, CR and LF count as whitespace, and an empty string counts too. Any other byte,
// even among spaces, makes the result false.
TEST(XmlParse, WhitespaceRule) {
  EXPECT_TRUE(IsXmlWhitespace(" \t\r\n"));
  EXPECT_TRUE(IsXmlWhitespace(""));
  EXPECT_FALSE(IsXmlWhitespace(" \xC2\xA0 "));
  EXPECT_FALSE(IsXmlWhitespace(" x "));
}

// Hostile documents stay within the caps with one warning each.
TEST(XmlParse, HostileDocumentsHitOneCap) {
  // This is 100 MiB of text after "<a>". The parse stops at the size limit with a warning that
  // mentions "limit", and nodes holds only the root, so not even <a> is kept.
  std::string huge(100u << 20, 'x');
  huge.replace(0, 3, "<a>");
  const XmlDocument big = ParseXml(huge);
  EXPECT_EQ(big.status, XmlStatus::OutOfMemory);
  EXPECT_EQ(big.nodes.size(), 1u);
  EXPECT_NE(big.warning.find("limit"), std::string::npos);
  huge = {};

  std::string deep;
  // 200,000 unclosed <d> tags go past kXmlMaxDepth. What remains is the root plus one <d> per
  // allowed level, hence kXmlMaxDepth + 1 nodes.
  for (int i = 0; i < 200'000; ++i) deep += "<d>";
  const XmlDocument nested = ParseXml(deep);
  EXPECT_EQ(nested.status, XmlStatus::OutOfMemory);
  EXPECT_EQ(nested.nodes.size(), engine::data::kXmlMaxDepth + 1);
  // In the written size, the innermost element is "<d />" (5 characters) and each of the
  // kXmlMaxDepth - 1 outer ones adds "<d>" and "</d>" (7 characters). With a depth of 3 this would
  // give 7*2+5 = 19.
  EXPECT_NE(nested.warning.find("deeper"), std::string::npos);
  // Writing the deepest allowed tree back needs no recursion.
  EXPECT_EQ(WriteXml(nested).size(), (engine::data::kXmlMaxDepth - 1) * 7 + 5);

  std::string wide;
  // For kXmlMaxNodes + 10 sibling <e/> elements, the array stops at exactly kXmlMaxNodes with the
  // root included, so kXmlMaxNodes - 1 of them are kept.
  for (std::size_t i = 0; i < engine::data::kXmlMaxNodes + 10; ++i) wide += "<e/>";
  const XmlDocument many = ParseXml(wide);
  EXPECT_EQ(many.status, XmlStatus::OutOfMemory);
  EXPECT_EQ(many.nodes.size(), engine::data::kXmlMaxNodes);
  EXPECT_NE(many.warning.find("nodes"), std::string::npos);
}

}  // namespace
