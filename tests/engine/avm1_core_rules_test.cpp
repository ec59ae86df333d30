// Core-class and machine rules: substr and parseFloat edge cases,
// Function(x), watchers (old values, throwing), prototype loops, registers
// past a function's count, and SWF 5 action text.
#include <gtest/gtest.h>

#include <string>

#include "engine/avm1/function.h"
#include "engine/avm1/vm.h"
#include "tests/engine/avm1_test_support.h"

namespace {

namespace op = swf::action;
using avm1::Value;
using avm1test::Asm;
using avm1test::LogHost;
using avm1test::Script;

TEST(Avm1CoreRules, SubstrWithNegativeArguments) {
  struct Case {
    const char* text;
    double start, count;
    const char* want;
  } cases[] = {
      {"hello world", 0, -1, "hello worl"},
      {"hello world", 3, -4, "lo worl"},
      {"hello world", 3, -3, ""},
      {"hello world", 8, -4, ""},
      {"abcd", -3, -3, "b"},
      {"abcd", -3, -1, ""},
      {"abcd", -5, 2, "ab"},
      {"abcd", 1, 9, "bcd"},
  };
  Script s;
  for (const auto& c : cases)
    EXPECT_EQ(s.Str(s.Call(s.Text(c.text), "substr", {Value(c.start), Value(c.count)})), c.want)
        << c.text << " " << c.start << " " << c.count;
}

TEST(Avm1CoreRules, ParseFloatReadsTheLongestDecimalPrefix) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"1.2345.678", "1.2345678"},
      {"1.2345.6e50", "1.23456"},
      {"10e-", "10"},
      {"1e4294967297", "10"},
      {"-034.1+e20", "-34.1"},
      {".2E20E1", "2e+19"},
      {"Infinity", "NaN"},
      {"0xff", "0"},
      {" \t99.5 ", "99.5"},
      {"e10", "NaN"},
  };
  Script s;
  Value parse = s.Global("parseFloat");
  for (const auto& c : cases) {
    Value arg = s.Text(c.text);
    EXPECT_EQ(s.Str(s.vm.Call(parse, Value(), avm1::Args{&arg, 1})), c.want) << c.text;
  }
  EXPECT_TRUE(s.vm.Call(parse, Value(), {}).IsUndefined());
}

TEST(Avm1CoreRules, FunctionCalledAsAFunctionGivesItsArgumentBack) {
  Script s;
  Value ctor = s.Global("Function");
  Value seven(7.0);
  EXPECT_EQ(s.vm.Call(ctor, Value(), avm1::Args{&seven, 1}).num, 7.0);
  Value bare = s.vm.Call(ctor, Value(), {});
  ASSERT_TRUE(bare.IsObject());
  EXPECT_EQ(bare.obj->proto_, nullptr);
}

// A watcher that logs the old value and returns the new one, or throws when
// the new value is "bad".
Value Watcher(avm1::Vm& vm, Value, avm1::Args args) {
  vm.host().Log("old " + vm.ToString(args[1]));
  if (args[2].IsString() && args[2].str->s() == "bad") vm.Throw(vm.Text("refused"));
  return args[2];
}

TEST(Avm1CoreRules, WatchersSeeStoredValuesAndThrowingLeavesUndefined) {
  Script s(7);
  Value proto(s.vm.NewObject());
  s.Set(proto, "x", Value(3.0));
  avm1::Object* o = s.vm.NewObject();
  o->proto_ = proto.obj;
  s.Call(Value(o), "watch", {s.Text("x"), Value(static_cast<avm1::Object*>(s.vm.NewNative(Watcher)))});
  s.Set(Value(o), "x", Value(4.0));  // the inherited value is the old one
  EXPECT_THROW(s.Set(Value(o), "x", s.Text("bad")), avm1::ScriptThrow);
  EXPECT_EQ(s.host.log, "old 3\nold 4\n");
  EXPECT_TRUE(s.Get(Value(o), "x").IsUndefined());
}

TEST(Avm1CoreRules, PrototypeLoopEndsOnlyTheActionList) {
  LogHost host;
  avm1::Vm vm(host, 7);
  avm1::Object* root = vm.NewObject();
  avm1::Object* loop = vm.NewObject();
  loop->proto_ = loop;
  root->Define(vm.Intern("loop"), Value(loop));
  Asm a;
  a.Str("loop").Op(op::GetVariable).Str("missing").Op(op::GetMember).Op(op::Trace).Trace("not reached");
  vm.Run(a.Code(7), root);
  Asm b;
  b.Trace("next list runs");
  vm.Run(b.Code(7), root);
  EXPECT_EQ(host.log, "next list runs\n");
}

TEST(Avm1CoreRules, Swf5ActionTextIsWesternCodePage) {
  LogHost host;
  avm1::Vm vm(host, 5);
  Asm a;
  a.Trace("A\xC5\x80");
  vm.Run(a.Code(5), vm.NewObject());
  EXPECT_EQ(host.log, "A\xC3\x85\xE2\x82\xAC\n");
}

}  // namespace
