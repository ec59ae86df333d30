// System, Key, Mouse and Stage on the machine: host state read through them,
// Stage setters normalising what scripts write, listeners told of changes.
#include <gtest/gtest.h>

#include "tests/engine/avm1_test_support.h"

namespace {

using avm1::Value;
using avm1test::Script;

// Fixed host answers: only key code 37 is down and is the last code, the stage is 240 wide, and
// setClipboard text is kept in clipboard.
class StateHost : public avm1test::LogHost {
 public:
  std::string SandboxType() override { return "localWithNetwork"; }
  bool KeyIsDown(int code) override { return code == 37; }
  int LastKeyCode() override { return 37; }
  double StageWidth() override { return 240; }
  void SetClipboard(std::string_view text) override { clipboard = text; }
  std::string clipboard;
};

TEST(Avm1SystemInput, HostStateReadsThroughTheObjects) {
  StateHost host;
  avm1::Vm vm(host, 8);
  // get and call wrap Intern and a one-argument Args so the checks below read as member paths.
  auto get = [&](Value o, const char* name) { return vm.GetMember(o, vm.Intern(name)); };
  auto call = [&](Value o, const char* name, Value arg) {
    return vm.CallMethod(o, vm.Intern(name), avm1::Args{&arg, 1});
  };
  Value system = get(Value(vm.global()), "System");
  EXPECT_EQ(vm.ToString(get(get(system, "security"), "sandboxType")), "localWithNetwork");
  EXPECT_EQ(vm.ToString(get(get(system, "capabilities"), "hasMP3")), "true");
  // Only the V= field inside serverString is checked, in its URL-escaped form.
  EXPECT_NE(vm.ToString(get(get(system, "capabilities"), "serverString")).find("V=TAV%208%2C0%2C0%2C0"),
            std::string::npos);
  call(system, "setClipboard", vm.Text("copied"));
  EXPECT_EQ(host.clipboard, "copied");
  Value key = get(Value(vm.global()), "Key");
  // Key.LEFT must be 37, the one code StateHost reports as down; RIGHT is another code, so it is
  // up.
  EXPECT_TRUE(vm.ToBool(call(key, "isDown", get(key, "LEFT"))));
  EXPECT_FALSE(vm.ToBool(call(key, "isDown", get(key, "RIGHT"))));
  EXPECT_EQ(vm.ToString(vm.CallMethod(key, vm.Intern("getCode"), {})), "37");
  // Stage.width comes from the host's StageWidth.
  EXPECT_EQ(vm.ToString(get(get(Value(vm.global()), "Stage"), "width")), "240");
}

TEST(Avm1SystemInput, StageSettersNormaliseWhatScriptsWrite) {
  struct Case {
    const char* property;
    const char* written;
    const char* read;
  };
  // What is read back shows how each written value is normalised. align keeps known letters in any
  // case and in a fixed order ("rt" gives TR, "BLT" gives TL, "x" gives empty). An unknown
  // scaleMode gives showAll. showMenu takes the string's truth ("0" is true, "" is false).
  // displayState ignores case, and any other text gives normal.
  const Case cases[] = {
      {"align", "rt", "TR"},
      {"align", "BLT", "TL"},
      {"align", "x", ""},
      {"scaleMode", "NOSCALE", "noScale"},
      {"scaleMode", "odd", "showAll"},
      {"showMenu", "0", "true"},
      {"showMenu", "", "false"},
      {"displayState", "FULLSCREEN", "fullScreen"},
      {"displayState", "A", "normal"},
  };
  for (const Case& c : cases) {
    // A fresh Script per case, so no earlier write carries over.
    Script s;
    Value stage = s.Global("Stage");
    s.Set(stage, c.property, s.Text(c.written));
    EXPECT_EQ(s.Str(s.Get(stage, c.property)), c.read) << c.property << " = " << c.written;
  }
}

TEST(Avm1SystemInput, FullScreenChangesAreBroadcast) {
  Script s;
  Value stage = s.Global("Stage");
  Value listener(s.vm.NewObject());
  // pinned_ keeps the listener reachable while the stage holds it.
  s.vm.pinned_.push_back(listener);
  // Logs the first argument, so the log records each call and whether full screen was entered.
  avm1::NativeFn onFull = [](avm1::Vm& vm, Value, avm1::Args a) {
    vm.host().Log("full " + vm.ToString(a[0]));
    return Value();
  };
  s.Set(listener, "onFullScreen", Value(static_cast<avm1::Object*>(s.vm.NewNative(onFull))));
  s.Call(stage, "addListener", {listener});
  s.Set(stage, "displayState", s.Text("fullScreen"));
  s.Set(stage, "displayState", s.Text("fullscreen"));  // no change, no call
  s.Set(stage, "displayState", s.Text("normal"));
  // Exactly two calls, true then false: writing the same state in another case does not count as a
  // change.
  EXPECT_EQ(s.host.log, "full true\nfull false\n");
}

}  // namespace
