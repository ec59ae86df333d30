// Key, Mouse and Stage: broadcasters with their constants, whose state
// (keys down, pointer visibility, stage size and modes) comes from the host.
#include <cctype>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

int KeyArg(Vm& vm, Args args) { return static_cast<int>(ToInt32(vm.ToNumber(args[0]))); }

Value KeyIsDown(Vm& vm, Value, Args args) { return Value(vm.host().KeyIsDown(KeyArg(vm, args))); }
Value KeyIsToggled(Vm& vm, Value, Args args) { return Value(vm.host().KeyIsToggled(KeyArg(vm, args))); }
Value KeyGetCode(Vm& vm, Value, Args) { return Value(vm.host().LastKeyCode()); }
Value KeyGetAscii(Vm& vm, Value, Args) { return Value(vm.host().LastKeyAscii()); }
Value KeyIsAccessible(Vm&, Value, Args) { return Value(false); }

Value MouseShow(Vm& vm, Value, Args) { return Value(vm.host().ShowMouse(true) ? 1 : 0); }
Value MouseHide(Vm& vm, Value, Args) { return Value(vm.host().ShowMouse(false) ? 1 : 0); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Value StageWidth(Vm& vm, Value, Args) { return Value(vm.host().StageWidth()); }
Value StageHeight(Vm& vm, Value, Args) { return Value(vm.host().StageHeight()); }
Value GetScaleMode(Vm& vm, Value, Args) { return vm.Text(vm.host().StageScaleMode()); }
Value SetScaleMode(Vm& vm, Value, Args args) {
  std::string mode = Lower(vm.ToString(args[0]));
  for (const char* known : {"showAll", "exactFit", "noBorder", "noScale"}) {
    if (mode == Lower(known)) {
      vm.host().SetStageScaleMode(known);
      return Value();
    }
  }
  vm.host().SetStageScaleMode("showAll");
  return Value();
}
Value GetAlign(Vm& vm, Value, Args) { return vm.Text(vm.host().StageAlign()); }
Value SetAlign(Vm& vm, Value, Args args) {
  // Letters in any order and case; top wins over bottom, left over right.
  std::string a = Lower(vm.ToString(args[0]));
  bool t = a.find('t') != std::string::npos, b = a.find('b') != std::string::npos;
  bool l = a.find('l') != std::string::npos, r = a.find('r') != std::string::npos;
  std::string out = t ? "T" : b ? "B" : "";
  out += l ? "L" : r ? "R" : "";
  vm.host().SetStageAlign(out);
  return Value();
}
Value GetShowMenu(Vm& vm, Value, Args) { return Value(vm.host().StageShowMenu()); }
Value SetShowMenu(Vm& vm, Value, Args args) {
  vm.host().SetStageShowMenu(vm.ToBool(args[0]));
  return Value();
}
Value GetDisplayState(Vm& vm, Value, Args) { return vm.Text(vm.host().StageDisplayState()); }
Value SetDisplayState(Vm& vm, Value self, Args args) {
  std::string want = Lower(vm.ToString(args[0]));
  const char* state = want == "fullscreen" ? "fullScreen" : want == "normal" ? "normal" : nullptr;
  if (!state || vm.host().StageDisplayState() == state) return Value();
  vm.host().SetStageDisplayState(state);
  Value msg[2] = {Value(vm.Intern("onFullScreen")), Value(std::string_view(state) == "fullScreen")};
  vm.CallMethod(self, vm.Intern("broadcastMessage"), Args{msg, 2});
  return Value();
}

}  // namespace

void InstallInputObjects(Vm& vm) {
  Object* key = vm.NewObject();
  vm.global()->Define(vm.Intern("Key"), Value(key), flag::DontEnum);
  MakeBroadcaster(vm, key);
  const std::pair<const char*, int> codes[] = {
      {"ALT", 18},   {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
      {"ENTER", 13}, {"ESCAPE", 27},   {"HOME", 36},     {"INSERT", 45},  {"LEFT", 37},      {"PGDN", 34}, {"PGUP", 33},
      {"RIGHT", 39}, {"SHIFT", 16},    {"SPACE", 32},    {"TAB", 9},      {"UP", 38}};
  for (auto& [name, code] : codes) key->Define(vm.Intern(name), Value(code), flag::DontEnum | flag::DontDelete);
  vm.Method(key, "isDown", KeyIsDown);
  vm.Method(key, "isToggled", KeyIsToggled);
  vm.Method(key, "getCode", KeyGetCode);
  vm.Method(key, "getAscii", KeyGetAscii);
  vm.Method(key, "isAccessible", KeyIsAccessible);

  Object* mouse = vm.NewObject();
  vm.global()->Define(vm.Intern("Mouse"), Value(mouse), flag::DontEnum);
  MakeBroadcaster(vm, mouse);
  vm.Method(mouse, "show", MouseShow);
  vm.Method(mouse, "hide", MouseHide);

  Object* stage = vm.NewObject();
  vm.global()->Define(vm.Intern("Stage"), Value(stage), flag::DontEnum);
  MakeBroadcaster(vm, stage);
  Accessor(vm, stage, "width", StageWidth, nullptr);
  Accessor(vm, stage, "height", StageHeight, nullptr);
  Accessor(vm, stage, "scaleMode", GetScaleMode, SetScaleMode);
  Accessor(vm, stage, "align", GetAlign, SetAlign);
  Accessor(vm, stage, "showMenu", GetShowMenu, SetShowMenu);
  Accessor(vm, stage, "displayState", GetDisplayState, SetDisplayState);
}

}  // namespace avm1
