#include "engine/script/selection_class.h"

#include <algorithm>
#include <cmath>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/display/edit_text.h"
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

// An index of the focused text field's selection, or -1 without one.
template <std::size_t (text::EditTextModel::*Member)() const>
Value Index(Vm& vm, Value, Args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  EditText* field = runner ? runner->GetFocus().SelectionField() : nullptr;
  return Value(field ? static_cast<double>((field->Model().*Member)()) : -1.0);
}

// setSelection(anchor, caret): the caret goes to the second index (the end of
// the text without one); indices are clamped to the text.
Value SetSelection(Vm& vm, Value, Args args) {
  ScriptRunner* runner = ScriptRunner::Of(vm);
  EditText* field = runner ? runner->GetFocus().SelectionField() : nullptr;
  if (!field || args.size() == 0) return Value();
  const double length = static_cast<double>(field->Model().Formatted().size());
  auto clamp = [&](Value v) {
    const double d = vm.ToNumber(v);
    return static_cast<std::size_t>(std::isnan(d) ? length : std::clamp(d, 0.0, length));
  };
  field->Model().SetSelection(clamp(args[0]), args.size() > 1 ? clamp(args[1]) : clamp(Value(length)));
  return Value();
}

}  // namespace

void InstallSelection(Vm& vm) {
  avm1::Object* selection = vm.NewObject();
  vm.global()->Define(vm.Intern("Selection"), Value(selection), avm1::flag::DontEnum);
  avm1::MakeBroadcaster(vm, selection);
  vm.Method(selection, "getFocus", GetFocus);
  vm.Method(selection, "setFocus", SetFocus);
  vm.Method(selection, "getBeginIndex", Index<&text::EditTextModel::SelectionBegin>);
  vm.Method(selection, "getEndIndex", Index<&text::EditTextModel::SelectionEnd>);
  vm.Method(selection, "getCaretIndex", Index<&text::EditTextModel::Caret>);
  vm.Method(selection, "setSelection", SetSelection);
}

}  // namespace engine::script
