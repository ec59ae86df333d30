#include "engine/script/selection_class.h"

#include <algorithm>
#include <cmath>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/display/movie_clip.h"
#include "engine/script/clip_ref.h"
#include "engine/script/focus.h"
#include "engine/script/script_runner.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// The display object a setFocus argument names: a clip, button or field, or a
// dot path from the root ("_level0.a.b" or "a.b").
DisplayObject* Named(Vm& vm, ScriptRunner& runner, Value v) {
  if (auto* ref = dynamic_cast<ClipRef*>(v.AsObject())) return ref->Display();
  if (!v.IsString()) return nullptr;
  MovieClip* root = runner.GetStage().Root();
  avm1::Object* at = root ? runner.ObjectFor(*root) : nullptr;
  const std::string path = vm.ToString(v);
  std::size_t start = 0;
  bool first = true;
  while (at && start <= path.size()) {
    const std::size_t dot = std::min(path.find('.', start), path.size());
    const std::string part = path.substr(start, dot - start);
    start = dot + 1;
    if (first && (part == "_level0" || part == "_root")) {
      first = false;
      continue;
    }
    first = false;
    at = vm.Get(at, vm.Intern(part)).AsObject();
  }
  auto* ref = dynamic_cast<ClipRef*>(at);
  return ref ? ref->Display() : nullptr;
}

Value GetFocus(Vm& vm, Value, Args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!runner) return Value::Null();
  runner->GetFocus().Check();
  DisplayObject* focused = runner->GetFocus().Current();
  ClipRef* ref = focused ? runner->ObjectFor(*focused) : nullptr;
  return ref ? vm.Text(ref->TargetPath(false)) : Value::Null();
}

Value SetFocus(Vm& vm, Value, Args args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!runner) return Value(false);
  const Value target = args.size() > 0 ? args[0] : Value();
  if (target.IsNullish()) {
    runner->GetFocus().Set(nullptr);
    return Value(true);
  }
  DisplayObject* object = Named(vm, *runner, target);
  if (!object || !runner->GetFocus().Focusable(*object)) return Value(false);
  runner->GetFocus().Set(object);
  return Value(true);
}

// The focused text field's selection, or -1 without one.
int Index(Vm& vm, int Focus::Selection::*member) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  if (!runner) return -1;
  DisplayObject* focused = runner->GetFocus().Current();
  if (!focused || focused->GetType() != DisplayObject::Type::EditText) return -1;
  return runner->GetFocus().FieldSelection().*member;
}

Value SetSelection(Vm& vm, Value, Args args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  DisplayObject* focused = runner ? runner->GetFocus().Current() : nullptr;
  if (!focused || focused->GetType() != DisplayObject::Type::EditText || args.size() == 0) return Value();
  ClipRef* ref = runner->ObjectFor(*focused);
  int length = 0;  // characters of the field's text
  for (const char c : vm.ToString(vm.Get(ref, vm.Intern("text"))))
    length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  auto clamp = [&](Value v) {
    const double d = vm.ToNumber(v);
    if (std::isnan(d)) return length;
    return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(length)));
  };
  const int a = clamp(args[0]);
  const int b = args.size() > 1 ? clamp(args[1]) : length;
  runner->GetFocus().SetFieldSelection({std::min(a, b), std::max(a, b), b});
  return Value();
}

}  // namespace

void InstallSelection(Vm& vm) {
  avm1::Object* selection = vm.NewObject();
  vm.global()->Define(vm.Intern("Selection"), Value(selection), avm1::flag::DontEnum);
  avm1::MakeBroadcaster(vm, selection);
  vm.Method(selection, "getFocus", GetFocus);
  vm.Method(selection, "setFocus", SetFocus);
  vm.Method(selection, "getBeginIndex", [](Vm& vm, Value, Args) { return Value(Index(vm, &Focus::Selection::begin)); });
  vm.Method(selection, "getEndIndex", [](Vm& vm, Value, Args) { return Value(Index(vm, &Focus::Selection::end)); });
  vm.Method(selection, "getCaretIndex", [](Vm& vm, Value, Args) { return Value(Index(vm, &Focus::Selection::caret)); });
  vm.Method(selection, "setSelection", SetSelection);
}

}  // namespace engine::script
