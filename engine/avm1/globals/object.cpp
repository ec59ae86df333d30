// Object: the constructor, Object.prototype's methods, and ASSetPropFlags.
#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value ObjectCtor(Vm& vm, Value, Args args) {
  if (args.size() > 0 && !args[0].IsNullish()) return Value(vm.ToObject(args[0]));
  return Value(vm.NewObject());
}

Value ObjectConstruct(Vm& vm, Value self, Args args) {
  if (args.size() > 0 && !args[0].IsNullish()) return Value(vm.ToObject(args[0]));
  return self;
}

Value HasOwnProperty(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args.size() == 0) return Value(false);
  return Value(vm.HasOwn(o, vm.Key(args[0])));
}

Value IsPropertyEnumerable(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args.size() == 0) return Value(false);
  Str* k = vm.Key(args[0]);
  if (o->cls_ == Cls::Array) {
    std::int64_t i = ArrayIndex(k->s());
    if (ElemSlot* slot = i >= 0 ? static_cast<ArrayObject*>(o)->Present(static_cast<std::size_t>(i)) : nullptr)
      return Value(!(slot->flags & flag::DontEnum));
  }
  Property* p = o->FindOwn(k, vm.CaseSensitive());
  if (p) return Value(!(p->flags & flag::DontEnum));
  Value v;
  return Value(o->GetSpecial(vm, k, &v));
}

Value IsPrototypeOf(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  Object* v = args[0].AsObject();
  if (!o || !v) return Value(false);
  int hops = 0;
  for (Object* cur = vm.ProtoOf(v); cur && hops < 256; cur = cur->proto_, ++hops)
    if (cur == o) return Value(true);
  return Value(false);
}

Value ToStringM(Vm& vm, Value self, Args) {
  Object* o = self.AsObject();
  if (o && o->IsFunction()) return Value(vm.Intern("[type Function]"));
  return Value(vm.Intern("[object Object]"));
}

Value ValueOfM(Vm&, Value self, Args) { return self; }

Value AddProperty(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args.size() < 3) return Value(false);
  Str* name = vm.Key(args[0]);
  Object* getter = args[1].AsObject();
  Object* setter = args[2].AsObject();
  if (name->s().empty() || !getter || !getter->IsFunction()) return Value(false);
  if (setter && !setter->IsFunction()) setter = nullptr;
  if (!args[2].IsNull() && !setter) return Value(false);
  Property* p = o->FindOwn(name, vm.CaseSensitive());
  if (!p) p = &o->props_.Add(name);
  // A data value already there stays as the property's stored value.
  p->getter = getter;
  p->setter = setter;
  return Value(true);
}

Value WatchM(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || args.size() < 2) return Value(false);
  Object* cb = args[1].AsObject();
  if (!cb || !cb->IsFunction()) return Value(false);
  Str* name = vm.Key(args[0]);
  if (!o->watches_) o->watches_ = std::make_unique<std::vector<Watch>>();
  for (auto& w : *o->watches_) {
    if (vm.CaseSensitive() ? w.name == name : w.name->lower_ == name->lower_) {
      w.callback = cb;
      w.user = args[2];
      return Value(true);
    }
  }
  o->watches_->push_back(Watch{name, cb, args[2]});
  return Value(true);
}

Value UnwatchM(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o || !o->watches_ || args.size() < 1) return Value(false);
  Str* name = vm.Key(args[0]);
  auto& ws = *o->watches_;
  for (auto it = ws.begin(); it != ws.end(); ++it) {
    if (vm.CaseSensitive() ? it->name == name : it->name->lower_ == name->lower_) {
      ws.erase(it);
      return Value(true);
    }
  }
  return Value(false);
}

Value RegisterClass(Vm& vm, Value, Args args) {
  if (args.size() < 2) return Value(false);
  // A function registers the class, null or undefined forgets it; anything else is refused.
  Object* ctor = args[1].AsObject();
  if (ctor ? !ctor->IsFunction() : !args[1].IsNull() && !args[1].IsUndefined()) return Value(false);
  vm.RegisterClass(vm.ToString(args[0]), ctor);
  return Value(true);
}

// ASSetPropFlags(object, names, set, clear): names is null (all), an array or
// a comma-separated string.
Value AsSetPropFlags(Vm& vm, Value, Args args) {
  Object* o = args[0].AsObject();
  if (!o) return Value();
  std::uint16_t set = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(args[2])));
  std::uint16_t clear = args.size() > 3 ? static_cast<std::uint16_t>(ToInt32(vm.ToNumber(args[3]))) : 0;
  auto change = [&](std::uint16_t& flags) { flags = static_cast<std::uint16_t>((flags & ~clear) | set); };
  auto apply = [&](Property& p) { change(p.flags); };
  ArrayObject* array = AsArray(o);
  Value names = args[1];
  if (names.IsNull()) {
    for (auto& p : o->props_.All()) apply(p);
    if (array) {
      array->Sync();
      for (auto& slot : array->slots_)
        if (slot.seq) change(slot.flags);
    }
    return Value();
  }
  std::vector<Str*> list;
  if (Object* a = names.AsObject(); a && a->cls_ == Cls::Array) {
    for (auto& v : static_cast<ArrayObject*>(a)->elems_) list.push_back(vm.Key(v));
  } else if (names.IsString()) {
    const std::string& s = names.str->s();
    std::size_t i = 0;
    while (i <= s.size()) {
      std::size_t j = s.find(',', i);
      if (j == std::string::npos) j = s.size();
      list.push_back(vm.Intern(std::string_view(s).substr(i, j - i)));
      i = j + 1;
    }
  } else {
    return Value();
  }
  for (Str* n : list) {
    std::int64_t i = array ? ArrayIndex(n->s()) : -1;
    if (ElemSlot* slot = i >= 0 ? array->Present(static_cast<std::size_t>(i)) : nullptr)
      change(slot->flags);
    else if (Property* p = o->FindOwn(n, vm.CaseSensitive()))
      apply(*p);
  }
  return Value();
}

}  // namespace

void InstallObject(Vm& vm) {
  Object* proto = vm.objectProto_;
  NativeFunction* ctor = vm.NewNative(ObjectCtor, ObjectConstruct, proto);
  vm.global()->Define(vm.Intern("Object"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "hasOwnProperty", HasOwnProperty);
  vm.Method(proto, "isPropertyEnumerable", IsPropertyEnumerable);
  vm.Method(proto, "isPrototypeOf", IsPrototypeOf);
  vm.Method(proto, "toString", ToStringM);
  vm.Method(proto, "toLocaleString", ToStringM);
  vm.Method(proto, "valueOf", ValueOfM);
  vm.Method(proto, "addProperty", AddProperty);
  vm.Method(proto, "watch", WatchM);
  vm.Method(proto, "unwatch", UnwatchM);
  vm.Method(ctor, "registerClass", RegisterClass);
  vm.Method(vm.global(), "ASSetPropFlags", AsSetPropFlags);
}

}  // namespace avm1
