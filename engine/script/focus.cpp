#include "engine/script/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/display/button.h"
#include "engine/display/edit_text.h"
#include "engine/display/movie_clip.h"
#include "engine/library/library.h"
#include "engine/script/clip_ref.h"
#include "engine/script/script_runner.h"
#include "swf/records/text_reader.h"

namespace engine::script {
namespace {

using avm1::Value;

// Shown: the object and every clip it is in are visible.
bool Shown(const DisplayObject& object) {
  for (const DisplayObject* o = &object; o; o = o->Parent()) {
    if (!o->Visible()) return false;
  }
  return true;
}

// A text field's flag as scripts see it (`type`, `selectable`), or else as its
// definition gives it.
bool FieldFlag(avm1::Vm& vm, ClipRef& ref, DisplayObject& field, bool input) {
  const Value v = vm.Get(&ref, vm.Intern(input ? "type" : "selectable"));
  if (!v.IsUndefined()) return input ? vm.ToString(v) == "input" : vm.ToBool(v);
  const Character* character = field.GetCharacter();
  const auto def = character ? swf::ReadDefineEditText(character->contents) : std::nullopt;
  if (!def) return !input;
  return input ? !def->readOnly : !def->noSelect;
}

bool OnList(const DisplayObject& object, const Stage& stage) {
  return object.Parent() != nullptr || &object == stage.Root();
}

}  // namespace

DisplayObject* Focus::Current() const {
  const auto strong = current_.lock();
  return strong && OnList(*strong, runner_.GetStage()) ? strong.get() : nullptr;
}

bool Focus::Selectable(DisplayObject& field) {
  ClipRef* ref = runner_.ObjectFor(field);
  return ref && field.GetType() == DisplayObject::Type::EditText && FieldFlag(runner_.Machine(), *ref, field, false);
}

EditText* Focus::SelectionField() const {
  DisplayObject* focused = Current();
  if (telling_ || !focused || focused->GetType() != DisplayObject::Type::EditText) return nullptr;
  auto* field = static_cast<EditText*>(focused);
  return field->Model().Selectable() ? field : nullptr;
}

void Focus::Set(DisplayObject* target) {
  DisplayObject* old = Current();
  if (!old) current_.reset();
  std::shared_ptr<DisplayObject> keepTarget = target ? target->shared_from_this() : nullptr;
  if (old != target) Tell(old, target);
  if (target && target->GetType() == DisplayObject::Type::EditText && Current() == target) {
    static_cast<EditText*>(target)->Model().SelectAll();
  }
}

void Focus::Tell(DisplayObject* old, DisplayObject* target) {
  std::shared_ptr<DisplayObject> keepOld = old ? old->shared_from_this() : nullptr;
  current_ = target ? target->weak_from_this() : std::weak_ptr<DisplayObject>{};
  telling_ = true;
  avm1::Vm& vm = runner_.Machine();
  ClipRef* oldRef = old ? runner_.ObjectFor(*old) : nullptr;
  ClipRef* newRef = target ? runner_.ObjectFor(*target) : nullptr;
  const Value oldValue = oldRef ? Value(static_cast<avm1::Object*>(oldRef)) : Value::Null();
  const Value newValue = newRef ? Value(static_cast<avm1::Object*>(newRef)) : Value::Null();
  vm.pinned_.push_back(oldValue);
  vm.pinned_.push_back(newValue);
  if (oldRef) vm.CallMethodFromHost(oldRef, "onKillFocus", {newValue});
  if (newRef) vm.CallMethodFromHost(newRef, "onSetFocus", {oldValue});
  runner_.BroadcastListeners("Selection", "onSetFocus", {oldValue, newValue});
  telling_ = false;
  vm.pinned_.pop_back();
  vm.pinned_.pop_back();
}

bool Focus::Focusable(DisplayObject& object) {
  if (object.AsButton() || object.GetType() == DisplayObject::Type::EditText) return true;
  MovieClip* clip = object.AsMovieClip();
  if (!clip) return false;
  avm1::Vm& vm = runner_.Machine();
  ClipRef* ref = runner_.ObjectFor(object);
  if (!ref) return false;
  return vm.ToBool(vm.Get(ref, vm.Intern("focusEnabled"))) || runner_.ButtonRole(*clip).active;
}

void Focus::Check() {
  const auto strong = current_.lock();
  if (strong && (!OnList(*strong, runner_.GetStage()) || !Shown(*strong))) Drop(strong);
}

void Focus::Removing(DisplayObject& object) {
  const auto strong = current_.lock();
  for (const DisplayObject* o = strong.get(); o; o = o->Parent()) {
    if (o == &object) {
      Drop(strong);
      return;
    }
  }
}

void Focus::Drop(const std::shared_ptr<DisplayObject>& old) {
  // Told as a move to nowhere.
  current_.reset();
  avm1::Vm& vm = runner_.Machine();
  ClipRef* oldRef = runner_.ObjectFor(*old);
  const Value oldValue = oldRef ? Value(static_cast<avm1::Object*>(oldRef)) : Value::Null();
  vm.pinned_.push_back(oldValue);
  if (oldRef) vm.CallMethodFromHost(oldRef, "onKillFocus", {Value::Null()});
  runner_.BroadcastListeners("Selection", "onSetFocus", {oldValue, Value::Null()});
  vm.pinned_.pop_back();
}

bool Focus::Tabbable(DisplayObject& object) {
  avm1::Vm& vm = runner_.Machine();
  ClipRef* ref = runner_.ObjectFor(object);
  if (!ref) return false;
  // Only input fields are ever tabbable.
  if (object.GetType() == DisplayObject::Type::EditText && !FieldFlag(vm, *ref, object, true)) return false;
  const Value enabled = vm.Get(ref, vm.Intern("tabEnabled"));
  if (!enabled.IsUndefined()) return vm.ToBool(enabled);
  if (object.AsButton() || object.GetType() == DisplayObject::Type::EditText) return true;
  MovieClip* clip = object.AsMovieClip();
  // A clip with a tab index of its own is in the order even when it is no button.
  return clip && (runner_.ButtonRole(*clip).active || TabIndex(*ref));
}

std::optional<double> Focus::TabIndex(avm1::Object& object) {
  avm1::Vm& vm = runner_.Machine();
  const Value v = vm.Get(&object, vm.Intern("tabIndex"));
  if (v.IsUndefined() || v.IsNull()) return std::nullopt;
  const double index = vm.ToNumber(v);
  if (std::isnan(index) || index == -1) return std::nullopt;  // -1 counts as none
  return index;
}

void Focus::Collect(DisplayObject& object, std::vector<DisplayObject*>& out) {
  if (!object.Visible()) return;
  const bool scriptable =
      object.AsButton() || object.AsMovieClip() || object.GetType() == DisplayObject::Type::EditText;
  if (!scriptable) return;
  if (&object != runner_.GetStage().Root() && Tabbable(object)) out.push_back(&object);
  MovieClip* clip = object.AsMovieClip();
  if (!clip) return;
  if (&object != runner_.GetStage().Root()) {
    avm1::Vm& vm = runner_.Machine();
    ClipRef* ref = runner_.ObjectFor(object);
    const Value children = ref ? vm.Get(ref, vm.Intern("tabChildren")) : Value();
    if (!children.IsUndefined() && !vm.ToBool(children)) return;
  }
  for (const auto& [depth, child] : clip->ChildList()) Collect(*child, out);
}

std::vector<DisplayObject*> Focus::TabOrder() {
  std::vector<DisplayObject*> all;
  if (MovieClip* root = runner_.GetStage().Root()) Collect(*root, all);
  // With any tabIndex set, only the objects that have one, by it.
  std::vector<std::pair<double, DisplayObject*>> indexed;
  for (DisplayObject* o : all) {
    ClipRef* ref = runner_.ObjectFor(*o);
    if (const auto index = ref ? TabIndex(*ref) : std::nullopt) indexed.emplace_back(*index, o);
  }
  if (!indexed.empty()) {
    std::stable_sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DisplayObject*> out;
    for (const auto& [index, o] : indexed) out.push_back(o);
    return out;
  }
  // Otherwise by where they are: top to bottom, then left to right.
  struct Place {
    double y, x;
    DisplayObject* object;
  };
  std::vector<Place> places;
  for (DisplayObject* o : all) {
    const Bounds b = o->LocalBounds().Transformed(o->WorldMatrix());
    places.push_back({b.yMin, b.xMin, o});
  }
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
  });
  std::vector<DisplayObject*> out;
  for (const Place& p : places) out.push_back(p.object);
  return out;
}

std::optional<Bounds> Focus::HighlightBounds() const {
  DisplayObject* focused = Current();
  if (!highlighted_ || !focused || focused->GetType() == DisplayObject::Type::EditText) return std::nullopt;
  // _focusrect: the object's own setting, else the movie's.
  if (!focused->FocusRect().value_or(runner_.GetContext().focusRect)) return std::nullopt;
  // A button's rectangle goes around its hit area, whatever state shows.
  const Button* button = focused->AsButton();
  const Bounds b = button ? button->HitAreaBounds() : focused->LocalBounds().Transformed(focused->WorldMatrix());
  if (b.empty) return std::nullopt;
  return b;
}

void Focus::PointerEvent(const InputEvent& event, int swfVersion) {
  using Kind = InputEvent::Kind;
  const bool pointer =
      event.kind == Kind::MouseMove || ((event.kind == Kind::MouseDown || event.kind == Kind::MouseUp) &&
                                        event.button != InputEvent::MouseButton::Middle);
  if (pointer && swfVersion <= 8) highlighted_ = false;
}

void Focus::Step(bool backwards) {
  const std::vector<DisplayObject*> order = TabOrder();
  if (order.empty()) return;
  highlighted_ = true;
  DisplayObject* current = Current();
  auto it = std::find(order.begin(), order.end(), current);
  std::size_t next = 0;
  if (it == order.end()) {
    next = backwards ? order.size() - 1 : 0;
  } else {
    const std::size_t at = static_cast<std::size_t>(it - order.begin());
    next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  }
  Set(order[next]);
}

}  // namespace engine::script
