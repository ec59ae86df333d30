// Core-class and machine rules: substr and parseFloat edge cases,
// Function(x), watchers (old values, throwing), how deep getters, setters and
// watchers re-enter, Math's arguments, objects as text, instanceof and interfaces,
// super() into native classes, classes of devices the handheld lacks, String objects' length,
// prototype loops, registers past a function's count, and SWF 5 action text.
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

// A setter that logs and writes its own property again; a getter that logs
// and reads it again; a watcher that logs and writes its property again.
Value SetAgain(avm1::Vm& vm, Value self, avm1::Args args) {
  vm.host().Log("set " + vm.ToString(args[0]));
  vm.Set(self.obj, vm.Intern("p"), vm.Text("inner"));
  return Value();
}
Value GetAgain(avm1::Vm& vm, Value self, avm1::Args) {
  vm.host().Log("get");
  return vm.Get(self.obj, vm.Intern("p"));
}
Value WatchAgain(avm1::Vm& vm, Value self, avm1::Args args) {
  vm.host().Log("watch " + vm.ToString(args[0]));
  vm.Set(self.obj, args[0].str, vm.Text("inner"));
  return args[2];
}

int Count(const std::string& log, const std::string& line) {
  int n = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

TEST(Avm1CoreRules, AccessorsAndWatchersReenterOnlySoDeep) {
  // Before SWF 7 a property's getter, setter or watcher never runs inside
  // itself; later movies let it go 65 deep. Past that the stored value is
  // read or written, and a setter leaves the value it was given stored.
  for (int version : {6, 7}) {
    const int depth = version >= 7 ? 65 : 1;
    Script s(version);
    Value o(s.vm.NewObject());
    auto native = [&](avm1::NativeFn fn) { return Value(static_cast<avm1::Object*>(s.vm.NewNative(fn))); };
    s.Call(o, "addProperty", {s.Text("p"), native(GetAgain), native(SetAgain)});
    s.Set(o, "p", s.Text("outer"));
    EXPECT_EQ(Count(s.host.log, "set "), depth) << version;
    s.host.log.clear();
    EXPECT_EQ(s.Str(s.Get(o, "p")), "outer") << version;
    EXPECT_EQ(Count(s.host.log, "get"), depth) << version;

    s.host.log.clear();
    Value w(s.vm.NewObject());
    s.Call(w, "watch", {s.Text("q"), native(WatchAgain)});
    s.Call(w, "watch", {s.Text("__proto__"), native(WatchAgain)});
    s.Set(w, "q", s.Text("outer"));
    EXPECT_EQ(Count(s.host.log, "watch q"), depth) << version;
    EXPECT_EQ(s.Str(s.Get(w, "q")), "outer") << version;
    s.host.log.clear();
    s.Set(w, "__proto__", Value(s.vm.NewObject()));  // a watcher sees prototype changes too
    EXPECT_EQ(Count(s.host.log, "watch __proto__"), depth) << version;
  }
}

// valueOf that logs the object's `v` and returns it.
Value LoggedNumber(avm1::Vm& vm, Value self, avm1::Args) {
  Value v = vm.GetMember(self, vm.Intern("v"));
  vm.host().Log("valueOf " + vm.ToString(v));
  return v;
}

TEST(Avm1CoreRules, MathReadsExactlyTwoArguments) {
  const struct {
    const char* fn;
    int args;
    const char* want;
  } cases[] = {
      {"abs", 3, "valueOf -3\nvalueOf 2\n3"},
      {"min", 3, "valueOf -3\nvalueOf 2\n-3"},
      {"max", 3, "valueOf -3\nvalueOf 2\n2"},
      {"max", 1, "valueOf -3\nNaN"},
      {"max", 0, "-Infinity"},
      {"pow", 3, "valueOf -3\nvalueOf 2\n9"},
  };
  for (const auto& c : cases) {
    Script s(7);
    std::vector<Value> args;
    for (double v : {-3.0, 2.0, 1.0}) {
      avm1::Object* o = s.vm.NewObject();
      o->Define(s.vm.Intern("v"), Value(v));
      s.vm.Method(o, "valueOf", LoggedNumber);
      args.push_back(Value(o));
    }
    args.resize(static_cast<std::size_t>(c.args));
    std::string got = s.Str(s.Call(s.Global("Math"), c.fn, args));
    EXPECT_EQ(s.host.log + got, c.want) << c.fn << " " << c.args;
  }
}

// toString that gives the object's `v`.
Value OwnValue(avm1::Vm& vm, Value self, avm1::Args) { return vm.GetMember(self, vm.Intern("v")); }

TEST(Avm1CoreRules, TextOfAnObjectIsWhatToStringGivesWhenThatIsText) {
  for (int version : {5, 7}) {
    Script s(version);
    const struct {
      Value v;
      const char* want;
    } cases[] = {
        {s.Text("abc"), "abc"},     {Value(2), "[type Object]"},      {Value(true), "[type Object]"},
        {Value(), "[type Object]"}, {Value::Null(), "[type Object]"}, {Value(s.vm.NewObject()), "[type Object]"},
    };
    for (const auto& c : cases) {
      avm1::Object* o = s.vm.NewObject();
      o->Define(s.vm.Intern("v"), c.v);
      s.vm.Method(o, "toString", OwnValue);
      EXPECT_EQ(s.Str(Value(o)), c.want) << version << " " << s.Str(c.v);
    }
  }
}

TEST(Avm1CoreRules, NativesByNumber) {
  const struct {
    double category, index;
    std::vector<Value> args;
    const char* want;  // what a call gives, or "none" when ASnative gives no function
  } cases[] = {
      {200, 0, {Value(-3)}, "3"},                // Math.abs
      {200, 17, {Value(2), Value(10)}, "1024"},  // Math.pow
      {200, 50, {Value(2)}, "NaN"},              // a Math number without a function
      {100, 2, {Value(12.7)}, "12"},             // parseInt
      {251, 14, {Value(65), Value(66)}, "AB"},   // String.fromCharCode
      {2200, 0, {}, "none"},
      {2, 0, {}, "false"},  // ASnew outside any constructor
  };
  for (const auto& c : cases) {
    Script s(7);
    Value numbers[2] = {Value(c.category), Value(c.index)};
    Value fn = s.vm.Call(s.Global("ASnative"), Value(), avm1::Args{numbers, 2});
    std::string got = fn.IsObject() ? s.Str(s.vm.Call(fn, Value(), avm1::Args{c.args.data(), c.args.size()})) : "none";
    EXPECT_EQ(got, c.want) << c.category << "," << c.index;
  }
}

// ASSetNative numbers a list of names on; a leading version number hides a
// name from older movies (reads pass it by, enumeration lists it), an empty
// name takes a number too. ASSetNativeAccessor gives each name a getter and
// a setter, two numbers apiece.
TEST(Avm1CoreRules, NativesSetByNameLists) {
  Script s(7);
  auto install = [&](const char* fn, Value target, double category, const char* names, double first) {
    Value args[4] = {target, Value(category), s.Text(names), Value(first)};
    s.vm.Call(s.Global(fn), Value(), avm1::Args{args, 4});
  };
  Value o(s.vm.NewObject());
  install("ASSetNative", o, 200, "abs,,6pow,8min,2max", 15);  // Math numbers 15 to 19
  EXPECT_EQ(s.Str(s.Call(o, "abs", {Value(1)})), s.Str(s.Call(s.Global("Math"), "asin", {Value(1)})));
  EXPECT_EQ(s.Str(s.Call(o, "pow", {Value(2), Value(3)})), "8");
  EXPECT_TRUE(s.Get(o, "min").IsUndefined());  // for SWF 8 movies
  EXPECT_FALSE(s.Get(o, "2max").IsUndefined());
  std::string keys;
  for (avm1::Str* n : s.vm.Enumerate(o.AsObject())) keys += n->s() + ",";
  EXPECT_EQ(keys, "2max,min,pow,abs,");

  Value p(s.vm.NewObject());
  install("ASSetNativeAccessor", p, 200, "a,b", 0);  // a: abs/min, b: max/sin
  EXPECT_EQ(s.Str(s.Get(p, "a")), "NaN");            // abs()
  EXPECT_EQ(s.Str(s.Get(p, "b")), "-Infinity");      // max()
}

TEST(Avm1CoreRules, ScriptClassesExtendingArrayMakeArrays) {
  LogHost host;
  avm1::Vm vm(host, 7);
  Asm a;
  a.Rec(op::DefineFunction, {'S', 'u', 'b', 0, 0, 0, 0, 0});  // function Sub() {}
  // Sub.prototype.__proto__ = Array.prototype
  a.Str("Sub").Op(op::GetVariable).Str("prototype").Op(op::GetMember).Str("__proto__");
  a.Str("Array").Op(op::GetVariable).Str("prototype").Op(op::GetMember).Op(op::SetMember);
  a.Str("o").Num(0).Str("Sub").Op(op::NewObject).Op(op::SetVariable);  // o = new Sub()
  a.Num(7).Num(1).Str("o").Op(op::GetVariable).Str("push").Op(op::CallMethod).Op(op::Pop);
  a.Str("o").Op(op::GetVariable).Str("length").Op(op::GetMember).Op(op::Trace);
  a.Str("o").Op(op::GetVariable).Op(op::Trace);
  vm.Run(a.Code(7), vm.NewObject());
  EXPECT_EQ(host.log, "1\n7\n");
}

// A method that points its object's __proto__ at class C's prototype, then
// calls super(args) and gives back what that returns: the object now is one
// of C's native instances.
TEST(Avm1CoreRules, SuperIntoANativeClassMakesTheObjectANativeInstance) {
  struct Case {
    const char* cls;
    std::vector<Value> args;
    const char* check;  // property read on the object afterwards
    const char* want;
  };
  Script s;
  auto flash = [&](const char* package, const char* name) { return s.Get(s.Get(s.Global("flash"), package), name); };
  const Case cases[] = {
      {"Array", {s.Text("foo"), s.Text("bar")}, "length", "2"},
      {"TextFormat", {s.Text("Arial"), Value(12.0)}, "font", "Arial"},
      {"XML", {s.Text("<node />")}, "firstChild", "<node />"},
      {"XMLNode", {Value(1.0), s.Text("node")}, "nodeName", "node"},
      {"flash.geom.ColorTransform", {Value(2.0)}, "redMultiplier", "2"},
      {"flash.filters.BlurFilter", {Value(10.0)}, "blurX", "10"},
      {"flash.display.BitmapData", {Value(20.0), Value(30.0)}, "height", "30"},
      {"LocalConnection", {}, "send", "[type Function]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    std::string name = c.cls;
    Value cls = name.rfind("flash.", 0) == 0
                    ? flash(name.substr(6, name.find('.', 6) - 6).c_str(), name.substr(name.rfind('.') + 1).c_str())
                    : s.Global(c.cls);
    s.Set(Value(s.vm.global()), "C", cls);
    Asm m;
    m.Str("this").Op(op::GetVariable).Str("__proto__");
    m.Str("__proto__").Str("C").Op(op::GetVariable).Str("prototype").Op(op::GetMember);
    m.Str("__constructor__").Str("C").Op(op::GetVariable).Num(2).Op(op::InitObject).Op(op::SetMember);
    for (std::size_t i = c.args.size(); i-- > 0;) {
      s.Set(Value(s.vm.global()), "a" + std::to_string(i), c.args[i]);
      m.Str("a" + std::to_string(i)).Op(op::GetVariable);
    }
    m.Num(static_cast<double>(c.args.size())).Str("super").Op(op::GetVariable).Undef().Op(op::CallMethod);
    m.Op(op::Return);
    Asm a;
    a.Rec(op::DefineFunction, {'S', 'u', 'b', 0, 0, 0, 0, 0});  // function Sub() {}
    a.Str("Sub").Op(op::GetVariable).Str("prototype").Op(op::GetMember).Str("m").Function(m).Op(op::SetMember);
    a.Str("o").Num(0).Str("Sub").Op(op::NewObject).Op(op::SetVariable);
    a.Str("r").Num(0).Str("o").Op(op::GetVariable).Str("m").Op(op::CallMethod).Op(op::SetVariable);
    Value root(s.vm.NewObject());
    s.vm.Run(a.Code(8), root.obj);
    Value o = s.Get(root, "o");
    ASSERT_TRUE(o.IsObject());
    EXPECT_EQ(s.Get(root, "r").AsObject(), o.obj);
    EXPECT_EQ(s.Str(s.Get(o, c.check)), c.want);
    if (name == "Array") {  // it works as one
      EXPECT_EQ(s.Str(s.Call(o, "shift")), "foo");
      EXPECT_EQ(s.Str(s.Get(o, "length")), "1");
    }
  }
}

Value LogGetter(avm1::Vm& vm, Value, avm1::Args) {
  vm.host().Log("getter");
  return Value();
}

Value LogWrap(avm1::Vm& vm, Value, avm1::Args args) {
  vm.host().Log("wrap " + vm.ToString(args.size() ? args[0] : Value()));
  return Value();
}

TEST(Avm1CoreRules, InstanceOfReadsStoredPrototypesAndRecordedInterfaces) {
  Script s;
  avm1::Vm& vm = s.vm;
  // A "class" is any object with an own prototype.
  auto cls = [&] {
    Value c = s.New("Object");
    s.Set(c, "prototype", s.New("Object"));
    return c;
  };
  Value a = cls(), iface = cls(), other = cls(), nested = cls(), late = s.New("Object");
  Value obj = s.New("Object");
  s.Set(obj, "__proto__", s.Get(a, "prototype"));
  Value getter(static_cast<avm1::Object*>(vm.Method(vm.NewObject(), "g", LogGetter)));
  s.Call(a, "addProperty", {s.Text("prototype"), getter, Value::Null()});
  Value heir = s.New("Object");
  s.Set(heir, "__proto__", a);

  EXPECT_TRUE(vm.InstanceOf(obj, a));      // the stored value under the getter
  EXPECT_FALSE(vm.InstanceOf(obj, heir));  // an inherited prototype is not the class's
  EXPECT_FALSE(vm.InstanceOf(s.Text("x"), s.Global("String")));

  vm.Implement(a, {iface, late});
  vm.Implement(a, {other});  // a prototype's interfaces are set once
  vm.Implement(iface, {nested});
  s.Set(late, "prototype", s.New("Object"));  // too late: implements took none
  EXPECT_TRUE(vm.InstanceOf(obj, iface));
  EXPECT_TRUE(vm.InstanceOf(obj, nested));
  EXPECT_FALSE(vm.InstanceOf(obj, other));
  EXPECT_FALSE(vm.InstanceOf(obj, late));

  // A primitive prototype is wrapped by whatever the global String is now.
  s.Set(vm.global(), "String", Value(static_cast<avm1::Object*>(vm.Method(vm.NewObject(), "w", LogWrap))));
  Value textual = s.New("Object");
  s.Set(textual, "prototype", s.Text("p"));
  EXPECT_FALSE(vm.InstanceOf(obj, textual));
  EXPECT_EQ(s.host.log, "wrap p\n");
}

TEST(Avm1CoreRules, ClassesOfMissingDevicesExistPerVersionAndFindNothing) {
  struct Case {
    const char* name;
    int version;
    const char* type;
  } cases[] = {
      {"Camera", 5, "undefined"},     {"Camera", 6, "function"},      {"Microphone", 6, "function"},
      {"PrintJob", 6, "function"},    {"XMLSocket", 5, "function"},   {"Accessibility", 5, "undefined"},
      {"Accessibility", 6, "object"}, {"ContextMenu", 6, "function"}, {"ContextMenuItem", 6, "function"},
  };
  for (const auto& c : cases) {
    Script s(c.version);
    EXPECT_EQ(s.vm.TypeOf(s.Global(c.name)), c.type) << c.name << " in SWF " << c.version;
  }
  Script s;
  EXPECT_TRUE(s.Call(s.Global("Camera"), "get").IsNull());
  EXPECT_TRUE(s.Call(s.Global("Microphone"), "get").IsNull());
  Value job = s.New("PrintJob");
  EXPECT_EQ(s.Str(s.Call(job, "start")), "false");
  s.Set(job, "pageWidth", Value(5.0));  // read-only
  EXPECT_EQ(s.Str(s.Get(job, "pageWidth")), "0");
  EXPECT_EQ(s.Str(s.Call(s.New("XMLSocket"), "connect", {s.Text("localhost"), Value(1024.0)})), "false");
  EXPECT_EQ(s.Str(s.Call(s.Global("Accessibility"), "isActive")), "false");
}

TEST(Avm1CoreRules, StringObjectsHaveTheirTextsLength) {
  Script s;
  Value text = s.New("String", {s.Text("hello")});
  EXPECT_EQ(s.Str(s.Get(text, "length")), "5");
  Value heir = s.New("Object");
  s.Set(heir, "__proto__", text);
  EXPECT_EQ(s.Str(s.Get(heir, "length")), "5");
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
