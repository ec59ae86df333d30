// ContextMenu and ContextMenuItem: built and kept as scripts set them; this
// player shows no context menu, so onSelect never fires.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

// The eight built-in item names. MenuConstruct sets each to true, HideBuiltInItems sets each to
// false and MenuCopy carries each flag over; names outside this list are never touched.
constexpr const char* kBuiltIns[] = {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"};

// Each menu gets its own builtInItems object and empty customItems array, so menus never share
// flags or items; onSelect is stored as given.
Value MenuConstruct(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  vm.Set(o, vm.Intern("onSelect"), args[0]);
  Object* builtIns = vm.NewObject();
  for (const char* name : kBuiltIns) builtIns->Define(vm.Intern(name), Value(true));
  vm.Set(o, vm.Intern("builtInItems"), Value(builtIns));
  vm.Set(o, vm.Intern("customItems"), Value(static_cast<Object*>(vm.NewArray())));
  return Value();
}

// Does nothing when builtInItems is no longer an object.
Value HideBuiltInItems(Vm& vm, Value self, Args) {
  Object* builtIns = vm.GetMember(self, vm.Intern("builtInItems")).AsObject();
  if (!builtIns) return Value();
  for (const char* name : kBuiltIns) vm.Set(builtIns, vm.Intern(name), Value(false));
  return Value();
}

// Looks up the global ContextMenu at call time and constructs it with this menu's onSelect. It
// then overwrites the fresh flags with this menu's and appends one copy of each custom item, made
// by calling that item's own copy method.
Value MenuCopy(Vm& vm, Value self, Args) {
  Value ctor = vm.Get(vm.global(), vm.Intern("ContextMenu"));
  Value onSelect = vm.GetMember(self, vm.Intern("onSelect"));
  Value copy = vm.Construct(ctor, Args{&onSelect, 1});
  Object* to = copy.AsObject();
  if (!to) return copy;
  Object* fromBuiltIns = vm.GetMember(self, vm.Intern("builtInItems")).AsObject();
  Object* toBuiltIns = vm.GetMember(copy, vm.Intern("builtInItems")).AsObject();
  if (fromBuiltIns && toBuiltIns)
    for (const char* name : kBuiltIns) vm.Set(toBuiltIns, vm.Intern(name), vm.Get(fromBuiltIns, vm.Intern(name)));
  ArrayObject* from = AsArray(vm.GetMember(self, vm.Intern("customItems")).AsObject());
  ArrayObject* toItems = AsArray(vm.GetMember(copy, vm.Intern("customItems")).AsObject());
  if (from && toItems)
    for (Value item : from->elems_) toItems->elems_.push_back(vm.CallMethod(item, vm.Intern("copy"), Args{}));
  return copy;
}

// separatorBefore always becomes a boolean. enabled and visible default to true only when fewer
// than four or five arguments are passed; an explicit value, even undefined, goes through ToBool.
Value ItemConstruct(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  vm.Set(o, vm.Intern("caption"), args[0]);
  vm.Set(o, vm.Intern("onSelect"), args[1]);
  vm.Set(o, vm.Intern("separatorBefore"), Value(vm.ToBool(args[2])));
  vm.Set(o, vm.Intern("enabled"), Value(args.size() > 3 ? vm.ToBool(args[3]) : true));
  vm.Set(o, vm.Intern("visible"), Value(args.size() > 4 ? vm.ToBool(args[4]) : true));
  return Value();
}

// Passes all five fields in constructor order, so the copy keeps enabled and visible as read
// rather than their defaults.
Value ItemCopy(Vm& vm, Value self, Args) {
  Value fields[5];
  const char* names[] = {"caption", "onSelect", "separatorBefore", "enabled", "visible"};
  for (int i = 0; i < 5; ++i) fields[i] = vm.GetMember(self, vm.Intern(names[i]));
  return vm.Construct(vm.Get(vm.global(), vm.Intern("ContextMenuItem")), Args{fields, 5});
}

}  // namespace

void InstallContextMenu(Vm& vm) {
  Object* menuProto = vm.NewObject();
  NativeFunction* menu = vm.NewNative(MenuConstruct, MenuConstruct, menuProto);
  vm.global()->Define(vm.Intern("ContextMenu"), Value(static_cast<Object*>(menu)), flag::DontEnum | flag::Version6);
  vm.Method(menuProto, "copy", MenuCopy);
  vm.Method(menuProto, "hideBuiltInItems", HideBuiltInItems);

  Object* itemProto = vm.NewObject();
  NativeFunction* item = vm.NewNative(ItemConstruct, ItemConstruct, itemProto);
  vm.global()->Define(vm.Intern("ContextMenuItem"), Value(static_cast<Object*>(item)), flag::DontEnum | flag::Version6);
  vm.Method(itemProto, "copy", ItemCopy);
}

}  // namespace avm1
