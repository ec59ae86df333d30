// SharedObject: getLocal hands out one object per name with its stored data
// (engine/storage), flush and clear write through, getSize measures.
#include "engine/avm1/globals/shared_object.h"

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/storage/shared_object_store.h"

namespace avm1 {

namespace {

using engine::storage::StoredValue;

class SharedObjectObject final : public Object {
 public:
  explicit SharedObjectObject(Object* proto) : Object(proto) {}
  engine::storage::SharedObjectKey key_;
};

SharedObjectObject* This(Value self) { return dynamic_cast<SharedObjectObject*>(self.AsObject()); }

StoredValue ToStored(Vm& vm, Value v, engine::storage::PathGuard& guard) {
  switch (v.type) {
    case Type::Undefined:
      return StoredValue::Undefined();
    case Type::Null:
      return StoredValue::Null();
    case Type::Bool:
      return StoredValue::Bool(v.b);
    case Type::Number:
      return StoredValue::Num(v.num);
    case Type::String:
      return StoredValue::Str(v.str->s());
    case Type::Object:
      break;
  }
  Object* o = v.obj;
  if (o->cls_ == Cls::Date) return StoredValue::DateMs(o->prim_.IsNumber() ? o->prim_.num : 0);
  // A cycle is stored as null where it closes.
  if (!guard.Enter(o)) return StoredValue::Null();
  StoredValue out = StoredValue::Object();
  if (o->cls_ == Cls::Array) out = StoredValue::Array(static_cast<double>(static_cast<ArrayObject*>(o)->elems_.size()));
  for (Str* name : vm.Enumerate(o)) {
    Value m = vm.Get(o, name);
    if (Object* mo = m.AsObject(); mo && mo->IsFunction()) continue;  // functions are not kept
    out.members.emplace_back(name->s(), ToStored(vm, m, guard));
  }
  guard.Leave(o);
  return out;
}

Object* Registry(Vm& vm) {
  Object* ctor = vm.Get(vm.global(), vm.Intern("SharedObject")).AsObject();
  if (!ctor) return nullptr;
  Value r = vm.Get(ctor, vm.Intern("__objects"));
  if (Object* o = r.AsObject()) return o;
  Object* o = vm.NewObject();
  ctor->Define(vm.Intern("__objects"), Value(o), flag::DontEnum);
  return o;
}

StoredValue DataOf(Vm& vm, SharedObjectObject* so) {
  engine::storage::PathGuard guard;
  StoredValue data = ToStored(vm, vm.Get(so, vm.Intern("data")), guard);
  if (data.kind != StoredValue::Kind::Object) data = StoredValue::Object();
  return data;
}

bool Flush(Vm& vm, SharedObjectObject* so) {
  engine::storage::SharedObjectStore* store = vm.host().SharedObjects();
  if (!store) return true;
  return store->Flush(so->key_, DataOf(vm, so)) == engine::storage::SharedObjectStore::FlushResult::Ok;
}

Value GetLocal(Vm& vm, Value, Args args) {
  if (args.size() == 0) return Value::Null();
  std::string name = vm.ToString(args[0]);
  std::optional<std::string> localPath;
  if (!args[1].IsNullish()) localPath = vm.ToString(args[1]);
  auto key = engine::storage::MakeSharedObjectKey(vm.host().MovieUrl(), name, localPath);
  if (!key) return Value::Null();
  Object* registry = Registry(vm);
  if (!registry) return Value::Null();
  Str* id = vm.Intern(key->domain + "\n" + key->path + "\n" + key->name);
  if (Value known = vm.Get(registry, id); known.IsObject()) return known;
  Object* proto = vm.Get(vm.Get(vm.global(), vm.Intern("SharedObject")).AsObject(), vm.atoms().prototype).AsObject();
  auto* so = vm.heap().New<SharedObjectObject>(proto);
  so->key_ = *key;
  registry->Define(id, Value(static_cast<Object*>(so)), flag::DontEnum);
  StoredValue stored = StoredValue::Object();
  if (engine::storage::SharedObjectStore* store = vm.host().SharedObjects()) stored = store->Load(*key);
  Value data = FromStored(vm, stored);
  so->Define(vm.Intern("data"), data, flag::DontDelete);
  return Value(static_cast<Object*>(so));
}

Value FlushM(Vm& vm, Value self, Args) {
  SharedObjectObject* so = This(self);
  if (!so) return Value(false);
  return Value(Flush(vm, so));
}

Value Clear(Vm& vm, Value self, Args) {
  SharedObjectObject* so = This(self);
  if (!so) return Value();
  if (Object* data = vm.Get(so, vm.Intern("data")).AsObject()) {
    for (Str* name : vm.Enumerate(data)) vm.Delete(data, name);
  }
  if (engine::storage::SharedObjectStore* store = vm.host().SharedObjects()) store->Clear(so->key_);
  return Value();
}

Value GetSize(Vm& vm, Value self, Args) {
  SharedObjectObject* so = This(self);
  if (!so) return Value();
  return Value(static_cast<double>(engine::storage::SharedObjectStore::SizeOf(DataOf(vm, so))));
}

Value Nothing(Vm&, Value, Args) { return Value(); }

}  // namespace

Value FromStored(Vm& vm, const StoredValue& s) {
  switch (s.kind) {
    case StoredValue::Kind::Undefined:
      return Value();
    case StoredValue::Kind::Null:
      return Value::Null();
    case StoredValue::Kind::Boolean:
      return Value(s.boolean);
    case StoredValue::Kind::Number:
      return Value(s.number);
    case StoredValue::Kind::String:
      return vm.Text(s.text);
    case StoredValue::Kind::Date: {
      Value ms(s.number);
      return vm.Construct(vm.Get(vm.global(), vm.Intern("Date")), Args{&ms, 1});
    }
    case StoredValue::Kind::Array:
    case StoredValue::Kind::Object:
      break;
  }
  Object* o;
  if (s.kind == StoredValue::Kind::Array) {
    ArrayObject* a = vm.NewArray();
    if (s.number > 0 && s.number < (1 << 24)) a->elems_.resize(static_cast<std::size_t>(s.number));
    o = a;
  } else {
    o = vm.NewObject();
  }
  vm.pinned_.push_back(Value(o));
  // Members are kept in enumeration order (newest first): set oldest first.
  for (auto it = s.members.rbegin(); it != s.members.rend(); ++it) {
    Value m = FromStored(vm, it->second);
    vm.SetMember(Value(o), Value(vm.Intern(it->first)), m);
  }
  vm.pinned_.pop_back();
  return Value(o);
}

void FlushSharedObjects(Vm& vm) {
  Object* registry = Registry(vm);
  if (!registry) return;
  for (const Property& p : registry->props_.All())
    if (auto* so = dynamic_cast<SharedObjectObject*>(p.value.AsObject())) Flush(vm, so);
}

void InstallSharedObject(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(Nothing, Nothing, proto);
  vm.global()->Define(vm.Intern("SharedObject"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(ctor, "getLocal", GetLocal);
  vm.Method(proto, "flush", FlushM);
  vm.Method(proto, "clear", Clear);
  vm.Method(proto, "getSize", GetSize);
  vm.Method(proto, "connect", Nothing);
  vm.Method(proto, "close", Nothing);
  vm.Method(proto, "setFps", Nothing);
}

}  // namespace avm1
