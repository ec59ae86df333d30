// LoadVars on the machine: variables decoded and written back, loads and
// sendAndLoad through the host, and a getter that reads its own property.
#include <gtest/gtest.h>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

TEST(Avm1LoadVars, DecodeAndToStringRoundTrip) {
  Script s;
  Value lv = s.New("LoadVars");
  s.Call(lv, "decode", {s.Text("a=1&b=two%20words&a=3")});
  EXPECT_EQ(s.Str(s.Get(lv, "a")), "3");
  EXPECT_EQ(s.Str(s.Get(lv, "b")), "two words");
  s.Set(lv, "c d", s.Text("x_y"));
  // Newest first, every byte but letters and digits escaped.
  EXPECT_EQ(s.Str(s.Call(lv, "toString")), "c%20d=x%5Fy&b=two%20words&a=3");
}

class LoadHost : public avm1test::LogHost {
 public:
  bool LoadText(const avm1::TextLoad& load) override {
    loads.push_back(load);
    return true;
  }
  std::vector<avm1::TextLoad> loads;
};

TEST(Avm1LoadVars, LoadsReachTheHostAndAnswersReachOnLoad) {
  LoadHost host;
  avm1::Vm vm(host, 8);
  auto text = [&](const char* t) { return vm.Text(t); };
  Value lv = vm.Construct(vm.Get(vm.global(), vm.Intern("LoadVars")), {});
  Value target = vm.Construct(vm.Get(vm.global(), vm.Intern("LoadVars")), {});
  vm.pinned_.insert(vm.pinned_.end(), {lv, target});
  vm.SetMember(lv, Value(vm.Intern("q")), text("1 2"));
  EXPECT_FALSE(vm.ToBool(vm.CallMethod(lv, vm.Intern("load"), {})));
  Value args[3] = {text("a.txt"), target, text("GET")};
  EXPECT_TRUE(vm.ToBool(vm.CallMethod(lv, vm.Intern("sendAndLoad"), avm1::Args{args, 3})));
  args[2] = text("post");
  EXPECT_TRUE(vm.ToBool(vm.CallMethod(lv, vm.Intern("sendAndLoad"), avm1::Args{args, 3})));
  ASSERT_EQ(host.loads.size(), 2u);
  EXPECT_EQ(host.loads[0].url, "a.txt?q=1%202");
  EXPECT_FALSE(host.loads[0].post);
  EXPECT_EQ(host.loads[1].url, "a.txt");
  EXPECT_TRUE(host.loads[1].post);
  EXPECT_EQ(host.loads[1].body, "q=1%202");
  EXPECT_EQ(vm.ToString(vm.GetMember(target, vm.Intern("loaded"))), "false");
  std::string body = "v=ok";
  vm.FinishLoad(host.loads[0].id, &body);
  EXPECT_EQ(vm.ToString(vm.GetMember(target, vm.Intern("v"))), "ok");
  EXPECT_EQ(vm.ToString(vm.GetMember(target, vm.Intern("loaded"))), "true");
  // An unknown or repeated answer is ignored.
  vm.FinishLoad(host.loads[0].id, &body);
  vm.FinishLoad(999, nullptr);
}

TEST(Avm1LoadVars, GetterReadingItsOwnPropertySeesThePlainValue) {
  Script s;
  Value lv = s.New("LoadVars");
  // A getter that returns this.k: reading k inside it gives undefined, not recursion.
  avm1::NativeFn get = [](avm1::Vm& vm, Value self, avm1::Args) { return vm.GetMember(self, vm.Intern("k")); };
  Value args[3] = {s.Text("k"), Value(static_cast<avm1::Object*>(s.vm.NewNative(get))), Value::Null()};
  s.vm.CallMethod(lv, s.vm.Intern("addProperty"), avm1::Args{args, 3});
  EXPECT_EQ(s.Str(s.Get(lv, "k")), "undefined");
  EXPECT_EQ(s.Str(s.Call(lv, "toString")), "k=undefined");
  EXPECT_EQ(s.host.log, "");
}

}  // namespace
