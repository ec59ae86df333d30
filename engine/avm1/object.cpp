#include "engine/avm1/object.h"

#include "engine/avm1/function.h"
#include "engine/avm1/vm.h"

namespace avm1 {

void Object::Trace(Tracer& t) {
  t.Mark(proto_);
  props_.Trace(t);
  prim_.Trace(t);
  protoPrim_.Trace(t);
  if (native_) native_->Trace(t);
  if (interfaces_)
    for (Object* i : *interfaces_) t.Mark(i);
  if (watches_) {
    for (auto& w : *watches_) {
      t.Mark(w.name);
      t.Mark(w.callback);
      w.user.Trace(t);
    }
  }
}

void Object::Define(Str* atom, Value v, std::uint16_t flags) {
  Property* p = props_.Find(atom, true);
  if (!p) p = &props_.Add(atom);
  p->value = v;
  p->getter = p->setter = nullptr;
  p->flags = flags;
}

std::int64_t ArrayIndex(const std::string& s) {
  if (s.empty() || s.size() > 10) return -1;
  if (s.size() > 1 && s[0] == '0') return -1;
  std::int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < 0x7fffffff ? n : -1;
}

void ScriptFunction::Trace(Tracer& t) {
  Object::Trace(t);
  t.Mark(name_);
  for (auto& p : params_) t.Mark(p.name);
  t.Mark(scope_);
  t.Mark(pool_);
  t.Mark(base_);
}

void Scope::Trace(Tracer& t) {
  t.Mark(parent_);
  t.Mark(obj_);
}

}  // namespace avm1
