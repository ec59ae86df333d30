// Arrays as the reference keeps them: elements are properties with flags and
// an order of addition, holes are missing ones, and the length is a 32-bit
// count that element writes raise and that deletes elements when lowered.
#include <gtest/gtest.h>

#include "engine/avm1/vm.h"
#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

// Enumerated names of `v`, newest first, comma-separated.
std::string Keys(Script& s, Value v) {
  std::string out;
  for (avm1::Str* n : s.vm.Enumerate(v.AsObject())) out += n->s() + ",";
  return out;
}

TEST(Avm1Array, ElementWritesRaiseTheLengthInThirtyTwoBits) {
  Script s;
  Value a = s.New("Array");
  struct Step {
    const char* name;
    double length;
    const char* keys;
  } steps[] = {
      {"0", 1, "0,"},
      {"3", 4, "3,0,"},
      {"-5", 4, "-5,3,0,"},
      {"2147483648", 4, "2147483648,-5,3,0,"},
      // 2147483647 + 1 wraps negative: the lowered length deletes 0 to 3.
      {"2147483647", -2147483648.0, "2147483647,2147483648,-5,"},
      {"4294967296", 1, "4294967296,2147483647,2147483648,-5,"},
      {"302231454903659441160191", -2147483648.0, "302231454903659441160191,4294967296,2147483647,2147483648,-5,"},
  };
  for (const auto& st : steps) {
    s.Set(a, st.name, Value(1));
    EXPECT_EQ(s.vm.ToNumber(s.Get(a, "length")), st.length) << st.name;
    EXPECT_EQ(Keys(s, a), st.keys) << st.name;
  }
}

TEST(Avm1Array, MethodsDeleteAndRewritePlacesAsTheReferenceDoes) {
  struct Case {
    const char* method;
    const char* protect;  // element made don't-delete first, or ""
    const char* values;
    const char* keys;
  } cases[] = {
      {"shift", "", "2,3", "1,0,"},       {"shift", "1", "2,3", "0,1,"},
      {"shift", "2", "2,3", "1,0,2,"},  // a don't-delete element outlives the length
      {"reverse", "", "3,2,1", "2,0,1,"}, {"reverse", "0", "3,2,1", "2,1,0,"},
  };
  for (const auto& c : cases) {
    Script s;
    Value a = s.New("Array", {Value(1), Value(2), Value(3)});
    if (*c.protect) {
      Value args[4] = {a, s.Text(c.protect), Value(2), Value(0)};
      s.vm.Call(s.Global("ASSetPropFlags"), Value(), avm1::Args{args, 4});
    }
    s.Call(a, c.method);
    EXPECT_EQ(s.Str(a), c.values) << c.method << " " << c.protect;
    EXPECT_EQ(Keys(s, a), c.keys) << c.method << " " << c.protect;
  }
}

TEST(Avm1Array, HolesAreMissingUntilWritten) {
  Script s;
  Value a = s.New("Array");
  s.Set(a, "4", Value(4));
  EXPECT_EQ(Keys(s, a), "4,");
  EXPECT_EQ(s.Str(a), "undefined,undefined,undefined,undefined,4");
  EXPECT_EQ(s.Str(s.Call(a, "shift")), "undefined");
  EXPECT_EQ(Keys(s, a), "3,2,1,0,");  // every place moved into is written
  s.Set(a, "length", Value(1));
  EXPECT_EQ(Keys(s, a), "0,");
  EXPECT_EQ(s.Str(s.New("Array", {Value(-1)})), "");
  EXPECT_EQ(s.vm.ToNumber(s.Get(s.New("Array", {Value(-1)}), "length")), -1);
}

TEST(Avm1Array, HolesReadThroughThePrototypesWithoutMakingNames) {
  Script s;
  s.Set(Value(s.vm.arrayProto_), "1", Value(s.vm.NewStr("p")));
  Value a = s.New("Array");
  s.Set(a, "length", Value(3));
  EXPECT_EQ(s.Str(a), "undefined,p,undefined");
  // Walking a long run of holes makes no name per hole.
  s.Set(a, "length", Value(200000));
  const std::size_t cells = s.vm.heap().CellCount();
  const std::string text = s.Str(s.Call(a, "join", {Value(s.vm.NewStr(""))}));
  EXPECT_TRUE(text.size() == 199999 * 9 + 1 && text.substr(0, 10) == "undefinedp") << text.substr(0, 40);
  EXPECT_LT(s.vm.heap().CellCount(), cells + 100);
}

// sort's flags come from its second argument when one is given; sortOn
// compares objects by their own stored fields and anything else by itself, and
// the first field's flags decide whether it gives indices or fails on equals.
TEST(Avm1Array, SortFlagsAndSortOnKeys) {
  Script s;
  auto numbers = [&](std::vector<double> ns) {
    std::vector<Value> v(ns.begin(), ns.end());
    return s.New("Array", v);
  };
  EXPECT_EQ(s.Str(s.Call(numbers({2, 3, 1}), "sort", {Value(2.0), Value(16.0)})), "1,2,3");
  EXPECT_EQ(s.Str(s.Call(numbers({2, 3, 1}), "sort", {Value(18.0), Value()})), "3,2,1");
  EXPECT_TRUE(s.Call(numbers({1, 2}), "sortOn").IsUndefined());

  auto withOrder = [&](double own, double inherited) {
    Value o = s.New("Object");
    Value base = s.New("Object");
    s.Set(base, "order", Value(inherited));
    s.Set(o, "__proto__", base);
    if (own >= 0) s.Set(o, "order", Value(own));
    s.Set(o, "id", Value(own >= 0 ? own : inherited));
    return o;
  };
  Value objs = s.New("Array", {withOrder(-1, 2), withOrder(-1, 1), withOrder(5, 0), withOrder(3, 0)});
  s.Call(objs, "sortOn", {s.Text("order"), Value(16.0)});
  std::string ids;
  for (int i = 0; i < 4; ++i) ids += s.Str(s.Get(s.Get(objs, std::to_string(i)), "id")) + ",";
  EXPECT_EQ(ids, "3,5,2,1,");  // inherited fields count as missing, and sort last

  Value words = s.New("Array", {s.Text("test"), s.Text("bar"), s.Text("a")});
  EXPECT_EQ(s.Str(s.Call(words, "sortOn", {s.Text("missing")})), "a,bar,test");
  Value firstFlags = s.New("Array", {Value(8.0), Value(0.0)});
  Value fields = s.New("Array", {s.Text("x"), s.Text("y")});
  EXPECT_EQ(s.Str(s.Call(words, "sortOn", {fields, firstFlags})), "0,1,2");
}

// A comparator's answers, in call order, and the calls it logs to _global.log.
constexpr double kAnswers[] = {1, -1, 0, 1, 1, -1, 0, -1, 1, 0, -1, -1, 1, 1, 0};

Value ScriptedCompare(avm1::Vm& vm, Value, avm1::Args args) {
  avm1::Str* name = vm.Intern("log");
  std::string log = vm.ToString(vm.Get(vm.global(), name));
  const double answer = kAnswers[(log.size() / 3) % std::size(kAnswers)];
  vm.Set(vm.global(), name, vm.Text(log + vm.ToString(args[0]) + vm.ToString(args[1]) + " "));
  return Value(answer);
}

// sort is the reference's quicksort compare for compare: the range's first
// element is the pivot and the first argument, scans resume on swapped
// elements, and ties keep the order that leaves them in.
TEST(Avm1Array, SortComparesAndOrdersAsTheReferenceDoes) {
  Script s;
  std::vector<Value> digits;
  for (int i = 0; i < 7; ++i) digits.push_back(Value(i));
  Value a = s.New("Array", digits);
  s.vm.Set(s.vm.global(), s.vm.Intern("log"), s.Text(""));
  Value compare(static_cast<avm1::Object*>(s.vm.NewNative(ScriptedCompare)));
  s.Call(a, "sort", {compare});
  EXPECT_EQ(s.Str(s.Global("log")), "01 02 06 05 05 03 02 04 03 31 35 31 15 42 46 42 ");
  EXPECT_EQ(s.Str(a), "3,5,1,0,2,4,6");

  struct Case {
    std::vector<const char*> words;
    const char* sorted;
  } cases[] = {
      {{"h\xC3\xABllo", "H\xC3\x8BLLO", "TeSt", "test"}, "h\xC3\xABllo,H\xC3\x8BLLO,TeSt,test"},
      {{"TeSt", "h\xC3\xABllo", "H\xC3\x8BLLO", "test"}, "H\xC3\x8BLLO,h\xC3\xABllo,TeSt,test"},
  };
  for (const auto& c : cases) {
    std::vector<Value> v;
    for (const char* w : c.words) v.push_back(s.Text(w));
    EXPECT_EQ(s.Str(s.Call(s.New("Array", v), "sort", {Value(1.0)})), c.sorted);  // case-insensitive
  }
}

}  // namespace
