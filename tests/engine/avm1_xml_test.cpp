// XML and XMLNode on the machine: parsing into nodes, tree edits, namespaces,
// cloning, markup written back, and loads answered by the host.
#include <gtest/gtest.h>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

TEST(Avm1Xml, ParsedTreeReadsBackThroughNodeProperties) {
  Script s;
  Value doc = s.New("XML", {s.Text("<?xml version=\"1.0\"?><a x=\"1\" y=\"&amp;\"><b/>text</a>")});
  EXPECT_EQ(s.Str(s.Get(doc, "status")), "0");
  EXPECT_EQ(s.Str(s.Get(doc, "xmlDecl")), "<?xml version=\"1.0\"?>");
  EXPECT_EQ(s.Str(s.Get(doc, "nodeName")), "null");
  Value a = s.Get(doc, "firstChild");
  EXPECT_EQ(s.Str(s.Get(a, "nodeName")), "a");
  EXPECT_EQ(s.Str(s.Get(s.Get(a, "attributes"), "y")), "&");
  // for-in over attributes gives source order.
  auto names = s.vm.Enumerate(s.Get(a, "attributes").AsObject());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->s(), "x");
  EXPECT_EQ(names[1]->s(), "y");
  Value b = s.Get(a, "firstChild");
  Value text = s.Get(b, "nextSibling");
  EXPECT_EQ(s.Str(s.Get(text, "nodeType")), "3");
  EXPECT_EQ(s.Str(s.Get(text, "nodeValue")), "text");
  EXPECT_EQ(s.Str(s.Get(text, "nextSibling")), "null");
  EXPECT_EQ(s.Get(text, "parentNode").obj, a.obj);
  EXPECT_EQ(s.Str(s.Get(s.Get(a, "childNodes"), "length")), "2");
  EXPECT_EQ(s.Str(doc), "<?xml version=\"1.0\"?><a x=\"1\" y=\"&amp;\"><b />text</a>");
  s.Call(doc, "parseXML", {s.Text("<a><b></a>")});
  EXPECT_EQ(s.Str(s.Get(doc, "status")), "-10");
}

TEST(Avm1Xml, EditsKeepTheTreeConsistent) {
  Script s;
  Value doc = s.New("XML", {s.Text("<a/><b/>")});
  Value a = s.Get(doc, "firstChild");
  Value b = s.Get(doc, "lastChild");
  Value kids = s.Get(doc, "childNodes");
  // Appending a child of the same parent leaves it in place; a removed node moves to the end.
  s.Call(doc, "appendChild", {a});
  EXPECT_EQ(s.Str(doc), "<a /><b />");
  s.Call(a, "removeNode");
  EXPECT_EQ(s.Str(s.Get(a, "parentNode")), "null");
  s.Call(doc, "appendChild", {a});
  EXPECT_EQ(s.Str(doc), "<b /><a />");
  EXPECT_EQ(s.Str(s.Get(kids, "length")), "2");
  // A node cannot go under itself or its own child.
  s.Call(b, "appendChild", {a});
  s.Call(a, "appendChild", {doc});
  s.Call(a, "appendChild", {a});
  EXPECT_EQ(s.Str(doc), "<b><a /></b>");
  Value c = s.Call(doc, "createElement", {s.Text("c")});
  s.Call(b, "insertBefore", {c, a});
  s.Call(c, "appendChild", {s.Call(doc, "createTextNode", {s.Text("<&>")})});
  EXPECT_EQ(s.Str(doc), "<b><c>&lt;&amp;&gt;</c><a /></b>");
  Value shallow = s.Call(b, "cloneNode", {Value(false)});
  Value deep = s.Call(b, "cloneNode", {Value(true)});
  EXPECT_EQ(s.Str(shallow), "<b />");
  EXPECT_EQ(s.Str(deep), "<b><c>&lt;&amp;&gt;</c><a /></b>");
  EXPECT_NE(s.Get(deep, "firstChild").obj, c.obj);
  // Undefined leaves a name as it was.
  s.Set(b, "nodeName", Value());
  EXPECT_EQ(s.Str(s.Get(b, "nodeName")), "b");
  Value n = s.New("XMLNode", {Value(3), s.Text("t")});
  EXPECT_EQ(s.Str(s.Get(n, "nodeValue")), "t");
  EXPECT_EQ(s.Str(s.Get(n, "nodeName")), "null");
}

TEST(Avm1Xml, NamespacesComeFromTheNearestDeclaration) {
  Script s;
  Value doc = s.New("XML", {s.Text("<p:a xmlns:p=\"urn:p\" xmlnsx=\"urn:d\"><b/></p:a>")});
  Value a = s.Get(doc, "firstChild");
  Value b = s.Get(a, "firstChild");
  EXPECT_EQ(s.Str(s.Get(a, "prefix")), "p");
  EXPECT_EQ(s.Str(s.Get(a, "localName")), "a");
  EXPECT_EQ(s.Str(s.Get(a, "namespaceURI")), "urn:p");
  EXPECT_EQ(s.Str(s.Get(b, "namespaceURI")), "urn:d");
  EXPECT_EQ(s.Str(s.Call(b, "getNamespaceForPrefix", {s.Text("p")})), "urn:p");
  EXPECT_EQ(s.Str(s.Call(b, "getPrefixForNamespace", {s.Text("urn:d")})), "");
  EXPECT_EQ(s.Str(s.Call(b, "getPrefixForNamespace", {s.Text("urn:none")})), "null");
}

class LoadHost : public avm1test::LogHost {
 public:
  bool LoadText(const avm1::TextLoad& load) override {
    loads.push_back(load);
    return true;
  }
  std::vector<avm1::TextLoad> loads;
};

TEST(Avm1Xml, LoadIsAnsweredThroughOnDataAndOnLoad) {
  LoadHost host;
  avm1::Vm vm(host, 8);
  Value ctor = vm.Get(vm.global(), vm.Intern("XML"));
  Value doc = vm.Construct(ctor, {});
  Value url = vm.Text("data.xml");
  EXPECT_TRUE(vm.ToBool(vm.CallMethod(doc, vm.Intern("load"), avm1::Args{&url, 1})));
  ASSERT_EQ(host.loads.size(), 1u);
  EXPECT_EQ(host.loads[0].url, "data.xml");
  EXPECT_EQ(vm.ToString(vm.GetMember(doc, vm.Intern("loaded"))), "false");
  EXPECT_EQ(vm.ToString(vm.CallMethod(doc, vm.Intern("getBytesLoaded"), {})), "0");
  vm.pinned_.push_back(doc);
  std::string text = "<r>ok</r>";
  vm.FinishLoad(host.loads[0].id, &text);
  EXPECT_EQ(vm.ToString(vm.GetMember(doc, vm.Intern("loaded"))), "true");
  EXPECT_EQ(vm.ToString(doc), "<r>ok</r>");
  EXPECT_EQ(vm.ToString(vm.CallMethod(doc, vm.Intern("getBytesTotal"), {})), "9");
  // A failed load reaches onLoad(false) and keeps the old tree.
  vm.CallMethod(doc, vm.Intern("load"), avm1::Args{&url, 1});
  vm.FinishLoad(host.loads[1].id, nullptr);
  EXPECT_EQ(vm.ToString(vm.GetMember(doc, vm.Intern("loaded"))), "false");
  EXPECT_EQ(vm.ToString(doc), "<r>ok</r>");
}

}  // namespace
