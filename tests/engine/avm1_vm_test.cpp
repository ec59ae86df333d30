// The machine on hand-assembled action lists: conversions by version,
// functions and registers, exceptions, property flags, prototypes, __resolve, limits and
// malformed bytecode.
#include <gtest/gtest.h>

#include <random>

#include "engine/avm1/function.h"
#include "engine/avm1/vm.h"
#include "tests/engine/avm1_test_support.h"

namespace {

namespace op = swf::action;
using avm1test::Asm;
using avm1test::LogHost;

// Each call gets a fresh host and machine with an empty object as root, so lists never share
// state; the log is the result.
std::string RunList(const Asm& a, int version = 8, avm1::Limits limits = {}) {
  LogHost host;
  avm1::Vm vm(host, version, limits);
  avm1::Object* root = vm.NewObject();
  vm.Run(a.Code(version), root);
  return host.log;
}

// DefineFunction2 `name(p1 in r1)` with `regs` registers and flags, body given.
Asm DefineFunction2(const std::string& name, std::uint8_t regs, std::uint16_t flags, const Asm& body) {
  std::vector<std::uint8_t> p(name.begin(), name.end());
  p.push_back(0);
  // After the name come the parameter count 1, the register count, and the flags, low byte first.
  p.insert(p.end(), {1, 0, regs, static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(flags >> 8)});
  // The one parameter goes to register 1 and is named "x".
  p.insert(p.end(), {1, 'x', 0});
  // Body size, low byte first; the body itself follows the record.
  p.push_back(static_cast<std::uint8_t>(body.b.size()));
  p.push_back(static_cast<std::uint8_t>(body.b.size() >> 8));
  Asm a;
  a.Rec(op::DefineFunction2, p);
  a.b.insert(a.b.end(), body.b.begin(), body.b.end());
  return a;
}

TEST(Avm1Vm, UndefinedAndAdditionFollowTheVersion) {
  Asm a;
  a.Str("a").Undef().Op(op::Add2).Op(op::Trace);       // "a" + undefined
  a.Num(1).Str("2").Op(op::Add2).Op(op::Trace);        // 1 + "2"
  a.Num(7).Num(2).Op(op::Modulo).Op(op::Trace);        // 7 % 2
  a.Num(-1).Num(28).Op(op::BitURShift).Op(op::Trace);  // -1 >>> 28
  // At version 6 undefined adds as an empty string, at 7 as "undefined". 1+"2" joins as text, and
  // -1 >>> 28 is 0xFFFFFFFF >> 28 = 15.
  EXPECT_EQ(RunList(a, 6), "a\n12\n1\n15\n");
  EXPECT_EQ(RunList(a, 7), "aundefined\n12\n1\n15\n");
}

TEST(Avm1Vm, VariablesAreCaseInsensitiveUpToSwf6) {
  Asm a;
  // SetVariable takes the value from the top and the name below it, so the name is pushed first.
  a.Str("Foo").Num(3).Op(op::SetVariable);
  a.Str("foo").Op(op::GetVariable).Op(op::Trace);
  // Version 6 finds Foo when asked for foo; version 7 does not.
  EXPECT_EQ(RunList(a, 6), "3\n");
  EXPECT_EQ(RunList(a, 7), "undefined\n");
}

TEST(Avm1Vm, DefineFunction2PutsParametersInRegistersAndReturns) {
  Asm body;
  body.Reg(1).Reg(1).Op(op::Multiply).Op(op::Return);
  // Three registers hold the parameter in register 1, and the flags leave this and arguments
  // unset.
  Asm a = DefineFunction2("sq", 3, avm1::fflag::SuppressThis | avm1::fflag::SuppressArguments, body);
  // CallFunction pops the name, then the argument count, then the arguments: 9 * 9 = 81.
  a.Num(9).Num(1).Str("sq").Op(op::CallFunction).Op(op::Trace);
  EXPECT_EQ(RunList(a), "81\n");
}

TEST(Avm1Vm, TryCatchFinallyAndUncaughtThrow) {
  // try { throw "boom" } catch (r0) { trace(r0) } finally { trace("fin") }
  Asm tryBody;
  tryBody.Str("boom").Op(op::Throw);
  Asm catchBody;
  catchBody.Reg(0).Op(op::Trace);
  Asm finBody;
  finBody.Trace("fin");
  // Try flags: bit 1 has a catch block, bit 2 a finally block, bit 4 catches into a register.
  // Three two-byte block sizes follow.
  std::vector<std::uint8_t> p{static_cast<std::uint8_t>(1 | 2 | 4)};
  for (auto n : {tryBody.b.size(), catchBody.b.size(), finBody.b.size()}) {
    p.push_back(static_cast<std::uint8_t>(n));
    p.push_back(static_cast<std::uint8_t>(n >> 8));
  }
  p.push_back(0);  // catch register 0
  Asm a;
  a.Rec(op::Try, p);
  // The three blocks follow the Try record back to back, in the order their sizes were given.
  for (const Asm* part : {&tryBody, &catchBody, &finBody}) a.b.insert(a.b.end(), part->b.begin(), part->b.end());
  a.Trace("after");
  // The uncaught throw ends the list, so "never" is not traced, and the warning carries the thrown
  // value's text.
  a.Str("late").Op(op::Throw).Trace("never");
  EXPECT_EQ(RunList(a), "boom\nfin\nafter\nWarning: Uncaught exception, late\n");
}

TEST(Avm1Vm, AnUncaughtValueWhoseTextThrowsOrHangsIsStillReported) {
  // throw {toString: function() { throw "again"; }}
  Asm throws;
  throws.Str("again").Op(op::Throw);
  Asm a;
  // InitObject with one pair builds {toString: fn}. When toString throws, the warning reports the
  // value it threw instead.
  a.Str("toString").Function(throws).Num(1).Op(op::InitObject).Op(op::Throw).Trace("never");
  EXPECT_EQ(RunList(a), "Warning: Uncaught exception, again\n");
  // throw {toString: function() { for (;;); }}: stopped by the time limit.
  Asm hangs;
  hangs.Branch(op::Jump, -5);
  Asm b;
  b.Str("toString").Function(hangs).Num(1).Op(op::InitObject).Op(op::Throw);
  avm1::Limits limits;
  limits.scriptSeconds = 0.05;
  // rfind(x, 0) == 0 means the log starts with that text.
  EXPECT_EQ(RunList(b, 8, limits).rfind("Warning: A script has executed", 0), 0u);
}

TEST(Avm1Vm, PropertyFlagsAndEnumerationOrder) {
  LogHost host;
  avm1::Vm vm(host, 8);
  avm1::Object* o = vm.NewObject();
  vm.Set(o, vm.Intern("a"), avm1::Value(1));
  vm.Set(o, vm.Intern("b"), avm1::Value(2));
  vm.Set(o, vm.Intern("c"), avm1::Value(3));
  // Flags are written straight onto the stored slots, after the values were set.
  o->FindOwn(vm.Intern("a"), true)->flags = avm1::flag::ReadOnly | avm1::flag::DontDelete;
  o->FindOwn(vm.Intern("b"), true)->flags = avm1::flag::DontEnum;
  // The write to the read-only a is dropped, and DontDelete makes Delete answer false.
  vm.Set(o, vm.Intern("a"), avm1::Value(10));
  EXPECT_EQ(vm.ToNumber(vm.Get(o, vm.Intern("a"))), 1);
  EXPECT_FALSE(vm.Delete(o, vm.Intern("a")));
  std::vector<std::string> names;
  for (avm1::Str* s : vm.Enumerate(o)) names.push_back(s->s());
  EXPECT_EQ(names, (std::vector<std::string>{"c", "a"}));  // newest first, don't-enum skipped
  EXPECT_TRUE(vm.Delete(o, vm.Intern("c")));
  EXPECT_FALSE(vm.Has(o, vm.Intern("c")));
}

TEST(Avm1Vm, EnumerationWalksOutwardAndListsTheNewestFirst) {
  // base {c, b, a} then d; o {__proto__: base} with c and e: base's names come
  // first, its c hidden by o's own one.
  LogHost host;
  avm1::Vm vm(host, 8);
  avm1::Object* base = vm.NewObject();
  for (const char* n : {"c", "b", "a", "d"}) vm.Set(base, vm.Intern(n), avm1::Value(1));
  avm1::Object* o = vm.heap().New<avm1::Object>(base);
  for (const char* n : {"c", "e"}) vm.Set(o, vm.Intern(n), avm1::Value(2));
  std::string names;
  for (avm1::Str* s : vm.Enumerate(o)) names += s->s();
  // base lists newest first as d, a, b, and its c is skipped because o has its own. Then o lists
  // e, c.
  EXPECT_EQ(names, "dabec");
}

TEST(Avm1Vm, CountsPastTheStackDepth) {
  // InitObject asking for more pairs than the stack holds makes nothing and
  // takes nothing; `new` takes every value there is.
  Asm a;
  // 4294967297 is 2^32+1, more pairs than the three values. InitObject pushes undefined and leaves
  // a, b, c, which trace next in stack order.
  a.Str("a").Str("b").Str("c").Num(4294967297.0).Op(op::InitObject);
  for (int i = 0; i < 4; ++i) a.Op(op::Trace);
  // The count 6442450944 (1.5*2^32) makes new take both x and y, with y, the top value, as the
  // first argument. The result prints y and the last Trace finds the stack empty.
  a.Str("x").Str("y").Num(6442450944.0).Str("Object").Op(op::NewObject).Op(op::Trace).Op(op::Trace);
  EXPECT_EQ(RunList(a), "undefined\nc\nb\na\ny\nundefined\n");
}

TEST(Avm1Vm, VersionGatedPropertiesExistOnlyForTheirVersions) {
  struct Case {
    std::uint16_t flags;
    int version;
    bool visible;
  } cases[] = {{0x80, 5, false},  {0x80, 6, true},  {0x100, 5, true},   {0x100, 6, false},  {0x100, 7, true},
               {0x400, 6, false}, {0x400, 7, true}, {0x1000, 7, false}, {0x2000, 8, false}, {0x4000, 9, false}};
  for (const auto& c : cases) {
    LogHost host;
    avm1::Vm vm(host, c.version);
    avm1::Object* o = vm.NewObject();
    o->Define(vm.Intern("p"), avm1::Value(1), c.flags);
    EXPECT_EQ(vm.HasOwn(o, vm.Intern("p")), c.visible) << c.flags << " v" << c.version;
    // A hidden property also reads as undefined.
    EXPECT_EQ(vm.Get(o, vm.Intern("p")).IsUndefined(), !c.visible);
  }
}

TEST(Avm1Vm, PrototypeChainAndGetterSetter) {
  LogHost host;
  avm1::Vm vm(host, 7);
  avm1::Object* base = vm.NewObject();
  vm.Set(base, vm.Intern("shared"), avm1::Value(5));
  avm1::Object* o = vm.heap().New<avm1::Object>(base);
  EXPECT_EQ(vm.ToNumber(vm.Get(o, vm.Intern("shared"))), 5);
  // Setting through o makes an own property on o, so base keeps 5.
  vm.Set(o, vm.Intern("shared"), avm1::Value(6));  // shadows, base unchanged
  EXPECT_EQ(vm.ToNumber(vm.Get(base, vm.Intern("shared"))), 5);
  EXPECT_TRUE(vm.InstanceOf(avm1::Value(vm.NewArray()), vm.Get(vm.global(), vm.Intern("Array"))));
}

// __resolve on a prototype: logs the name and gives `name!`, or for "m" the
// chain's `called` function.
avm1::Value LoggedResolve(avm1::Vm& vm, avm1::Value self, avm1::Args args) {
  // The name is the first argument, or undefined when there is none.
  std::string name = vm.ToString(args.size() ? args[0] : avm1::Value());
  vm.host().Log("resolve " + name);
  // For "m" it returns the chain's called function, so a method call on a missing m still runs
  // something.
  if (name == "m") return vm.Get(self.AsObject(), vm.Intern("called"));
  return vm.Text(name + "!");
}

avm1::Value Called(avm1::Vm& vm, avm1::Value, avm1::Args) { return vm.Text("called"); }

TEST(Avm1Vm, ResolveGivesMissingMembersFromSwf6On) {
  Asm a;
  // Three lookups on o: foo is missing, here is o's own, and m is called as a method with no
  // arguments.
  a.Str("o").Op(op::GetVariable).Str("foo").Op(op::GetMember).Op(op::Trace);
  a.Str("o").Op(op::GetVariable).Str("here").Op(op::GetMember).Op(op::Trace);
  a.Num(0).Str("o").Op(op::GetVariable).Str("m").Op(op::CallMethod).Op(op::Trace);
  for (int version : {5, 6}) {
    LogHost host;
    avm1::Vm vm(host, version);
    avm1::Object* base = vm.NewObject();
    vm.Method(base, "__resolve", LoggedResolve);
    vm.Method(base, "called", Called);
    avm1::Object* o = vm.heap().New<avm1::Object>(base);
    vm.Set(o, vm.Intern("here"), avm1::Value(1));
    avm1::Object* root = vm.NewObject();
    vm.Set(root, vm.Intern("o"), avm1::Value(o));
    vm.Run(a.Code(version), root);
    // Version 5 ignores __resolve, so the missing members give undefined. From 6, each missing
    // name is logged and resolved, and the present here never reaches __resolve.
    EXPECT_EQ(host.log, version < 6 ? "undefined\n1\nundefined\n" : "resolve foo\nfoo!\n1\nresolve m\ncalled\n")
        << version;
  }
}

TEST(Avm1Vm, EndlessLoopIsStoppedByTheTimeLimit) {
  Asm a;
  a.Trace("start");
  a.Branch(op::Jump, -5);  // jumps to itself
  avm1::Limits limits;
  limits.scriptSeconds = 0.05;
  std::string log = RunList(a, 8, limits);
  // The log must start with the trace and then a warning from the time limit.
  EXPECT_EQ(log.rfind("start\nWarning: ", 0), 0u) << log;
}

TEST(Avm1Vm, DeepRecursionStopsTheMovieScripts) {
  Asm body;
  // f calls itself with no arguments and never stops.
  body.Num(0).Str("f").Op(op::CallFunction).Op(op::Return);
  Asm a = DefineFunction2("f", 2, 0, body);
  // The Pop and trace after the call are never reached once the depth limit ends the scripts.
  a.Num(0).Str("f").Op(op::CallFunction).Op(op::Pop).Trace("unreached");
  EXPECT_EQ(RunList(a), "");  // the scripts stop without a word in the output
}

TEST(Avm1Vm, MalformedBytecodeNeverCrashes) {
  // Truncated records, branches outside the list, bad registers, stack underflow.
  std::vector<std::vector<std::uint8_t>> lists = {
      {op::Push, 10, 0, 0, 'a'},
      {op::Jump, 2, 0, 0x00, 0x70},
      {op::If, 2, 0, 0x00, 0x80},
      {op::Push, 2, 0, 4, 200, op::Trace},
      {op::Add2, op::Trace, op::CallMethod, op::NewObject, op::InitObject, op::Enumerate2},
      {op::ConstantPool, 2, 0, 0xFF, 0xFF},
      {op::DefineFunction2, 3, 0, 'f', 0, 0},
      {op::Try, 7, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  // A fixed seed gives the same 300 junk lists, each under 64 bytes, on every run.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    std::vector<std::uint8_t> junk(rng() % 64);
    for (auto& c : junk) c = static_cast<std::uint8_t>(rng());
    lists.push_back(junk);
  }
  for (const auto& bytes : lists) {
    LogHost host;
    avm1::Limits limits;
    // A short limit ends any junk that loops.
    limits.scriptSeconds = 0.2;
    avm1::Vm vm(host, 7, limits);
    auto code = std::make_shared<avm1::Code>();
    // The bytes are run as given, with no closing End action appended.
    code->bytes = bytes;
    vm.Run(code, vm.NewObject());
    // Collecting after each run also puts the heap through whatever state the junk left.
    vm.Collect();
  }
}

TEST(Avm1Vm, GarbageIsCollectedAndLiveObjectsKept) {
  LogHost host;
  avm1::Vm vm(host, 8);
  avm1::Object* root = vm.NewObject();
  // The pinned root keeps itself and all it reaches alive through Collect.
  vm.pinned_.push_back(avm1::Value(root));
  avm1::Object* kept = vm.NewObject();
  vm.Set(root, vm.Intern("kept"), avm1::Value(kept));
  vm.Set(kept, vm.Intern("self"), avm1::Value(kept));  // a cycle
  for (int i = 0; i < 1000; ++i) vm.NewObject();
  std::size_t before = vm.heap().CellCount();
  vm.Collect();
  // At least 900 of the 1000 unreachable objects must be freed, while the self-referencing kept
  // object survives through root.
  EXPECT_LT(vm.heap().CellCount(), before - 900);
  EXPECT_EQ(vm.Get(root, vm.Intern("kept")).AsObject(), kept);
}

}  // namespace
