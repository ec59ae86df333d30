// Equality, relational and addition actions on mixed operands: NaN, objects
// whose valueOf gives a number, an object or nothing, clips, strings beyond
// the 16-bit range, and which operand converts first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/avm1/function.h"
#include "engine/avm1/vm.h"
#include "tests/engine/avm1_test_support.h"

namespace {

namespace op = swf::action;
using avm1test::Asm;
using avm1test::LogHost;

// valueOf that logs the object's `tag` and returns its `v`.
avm1::Value LoggingValueOf(avm1::Vm& vm, avm1::Value self, avm1::Args) {
  vm.host().Log("valueOf " + vm.ToString(vm.GetMember(self, vm.Intern("tag"))));
  return vm.GetMember(self, vm.Intern("v"));
}

// Runs `x <op> y` where the operands are named values set up beforehand:
// "nan", "num" (1), "obj" ({}), "one" / "two" (valueOf logs and gives 1 / 2),
// "none" (valueOf gives undefined), "box1" / "box1b" (two new Number(1)).
std::string Binary(int version, const char* x, const char* y, std::uint8_t code) {
  LogHost host;
  avm1::Vm vm(host, version);
  avm1::Object* root = vm.NewObject();
  auto logged = [&](const char* tag, avm1::Value v) {
    avm1::Object* o = vm.NewObject();
    o->Define(vm.Intern("tag"), vm.Text(tag));
    o->Define(vm.Intern("v"), v);
    vm.Method(o, "valueOf", LoggingValueOf);
    return avm1::Value(o);
  };
  auto box = [&] {
    avm1::Value ctor = vm.Get(vm.global(), vm.Intern("Number"));
    avm1::Value one(1.0);
    return vm.Construct(ctor, avm1::Args{&one, 1});
  };
  root->Define(vm.Intern("nan"), avm1::Value(std::nan("")));
  root->Define(vm.Intern("num"), avm1::Value(1.0));
  root->Define(vm.Intern("obj"), avm1::Value(vm.NewObject()));
  root->Define(vm.Intern("one"), logged("one", avm1::Value(1.0)));
  root->Define(vm.Intern("two"), logged("two", avm1::Value(2.0)));
  root->Define(vm.Intern("none"), logged("none", avm1::Value()));
  root->Define(vm.Intern("objv"), logged("objv", avm1::Value(vm.NewObject())));
  root->Define(vm.Intern("empty"), vm.Text(""));
  root->Define(vm.Intern("ff61"), vm.Text("\xEF\xBD\xA1"));
  root->Define(vm.Intern("pair"), vm.Text("\xED\xA0\x80\xED\xB0\x82"));  // U+10002 as two surrogates
  root->Define(vm.Intern("box1"), box());
  root->Define(vm.Intern("box1b"), box());
  Asm a;
  a.Str(x).Op(op::GetVariable).Str(y).Op(op::GetVariable).Op(code).Op(op::Trace);
  vm.Run(a.Code(version), root);
  return host.log;
}

TEST(Avm1Compare, OperandsTable) {
  struct Case {
    int version;
    const char* x;
    const char* y;
    std::uint8_t code;
    const char* log;
  } cases[] = {
      // NaN equals itself for Equals2 and StrictEquals, never for SWF 4's Equals.
      {6, "nan", "nan", op::Equals2, "true\n"},
      {7, "nan", "nan", op::StrictEquals, "true\n"},
      {4, "nan", "nan", op::Equals, "0\n"},
      // SWF 5 compares two objects by their primitives; later versions by identity.
      {5, "box1", "box1b", op::Equals2, "true\n"},
      {6, "box1", "box1b", op::Equals2, "false\n"},
      // SWF 4's arithmetic and Less convert the left operand first, its Equals the right.
      {4, "one", "two", op::Less, "valueOf one\nvalueOf two\n1\n"},
      {4, "one", "two", op::Equals, "valueOf two\nvalueOf one\n0\n"},
      {4, "obj", "obj", op::Divide, "#ERROR#\n"},
      // Greater converts the left operand first too.
      {7, "two", "one", op::Greater, "valueOf two\nvalueOf one\ntrue\n"},
      // An operand that stays an object answers false before the other converts.
      {7, "obj", "num", op::Less2, "false\n"},
      {7, "obj", "one", op::Less2, "false\n"},
      {7, "none", "obj", op::Less2, "valueOf none\nfalse\n"},
      {7, "one", "none", op::Less2, "valueOf one\nvalueOf none\nundefined\n"},
      // Strings order by code point, a surrogate pair as the character it stands for.
      {7, "ff61", "pair", op::Less2, "true\n"},
      {7, "pair", "ff61", op::Greater, "true\n"},
      {4, "ff61", "pair", op::StringLess, "1\n"},
      // Addition: valueOf alone gives the primitive (undefined when it gives
      // nothing); one that gives an object joins as the object's text.
      {7, "empty", "none", op::Add2, "valueOf none\nundefined\n"},
      {7, "empty", "objv", op::Add2, "valueOf objv\n[object Object]\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Binary(c.version, c.x, c.y, c.code), c.log)
        << c.version << " " << c.x << " op " << int(c.code) << " " << c.y;
}

TEST(Avm1Compare, ObjectWithoutMethodsTracesAsTypeObject) {
  LogHost host;
  avm1::Vm vm(host, 7);
  avm1::Object* root = vm.NewObject();
  avm1::Object* bare = vm.heap().New<avm1::Object>(nullptr);
  root->Define(vm.Intern("bare"), avm1::Value(bare));
  // Text comes from toString alone: valueOf is never asked.
  avm1::Object* noText = vm.NewObject();
  noText->Define(vm.Intern("toString"), avm1::Value());
  noText->Define(vm.Intern("tag"), vm.Text("noText"));
  vm.Method(noText, "valueOf", LoggingValueOf);
  root->Define(vm.Intern("noText"), avm1::Value(noText));
  Asm a;
  a.Str("bare").Op(op::GetVariable).Op(op::Trace);
  a.Str("bare").Op(op::GetVariable).Undef().Op(op::Equals2).Op(op::Trace);
  a.Str("noText").Op(op::GetVariable).Op(op::Trace);
  vm.Run(a.Code(7), root);
  EXPECT_EQ(host.log, "[type Object]\ntrue\n[type Object]\n");
}

}  // namespace
