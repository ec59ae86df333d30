// Variable lookup along the scope chain, target paths ("/a/b:c", "a.b.c",
// "../x") and the current target.
#include <cctype>
#include <cstdlib>

#include "engine/avm1/activation.h"
#include "engine/avm1/vm.h"

namespace avm1 {

bool IsLevelName(const std::string& s, int* n) {
  // The prefix is read without regard to case.
  if (s.size() < 7) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != "_level"[i]) return false;
  for (std::size_t i = 6; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  *n = std::atoi(s.c_str() + 6);
  return true;
}

namespace {

bool SameName(const std::string& a, const char* b, bool cs) {
  if (cs) return a == b;
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// "a.b.c" as an object: the first name is looked up scope by scope, and a
// scope counts only when the object has `member` (when given).
Object* DotPathIn(Vm& vm, Frame& f, const std::string& path, Str* member) {
  std::size_t dot = path.find('.');
  std::string first = path.substr(0, dot);
  // Paths that start at a fixed place (_root, _parent, _levelN, this, ...)
  // resolve once; others are tried in each scope, innermost first.
  bool cs = f.version >= 7;
  int level;
  if (first.empty() || first == "this" || first == ".." || SameName(first, "_root", cs) ||
      SameName(first, "_parent", cs) || SameName(first, "_global", cs) || IsLevelName(first, &level))
    return vm.ResolveTargetString(f, path);
  Str* firstAtom = vm.Intern(first);
  for (Scope* sc = f.scope; sc; sc = sc->parent_) {
    Value v;
    if (!sc->obj_ || !vm.Lookup(sc->obj_, firstAtom, &v)) continue;
    Object* cur = v.AsObject();
    std::size_t i = dot;
    while (cur && i != std::string::npos) {
      std::size_t j = path.find('.', i + 1);
      std::string seg = path.substr(i + 1, j == std::string::npos ? std::string::npos : j - i - 1);
      cur = seg.empty() ? cur : vm.GetMember(Value(cur), vm.Intern(seg)).AsObject();
      i = j;
    }
    if (cur && (!member || vm.Has(cur, member))) return cur;
  }
  return nullptr;
}

}  // namespace

bool Vm::IsDeadClip(const Object* o) {
  return o && o->cls_ == Cls::Clip && !static_cast<const ClipObject*>(o)->Alive();
}

Object* Vm::Anchor(const Frame& f, Object* o) {
  if (!f.baseLive || !IsDeadClip(o)) return o;
  Object* level = host_.Level(0);
  return level ? level : root_;
}

bool Vm::BaseGone(const Frame& f) const { return f.baseLive && IsDeadClip(f.base); }

Object* Vm::RootOf(Frame& f) {
  Object* t = f.base ? f.base : f.target;
  if (t && t->cls_ == Cls::Clip) return static_cast<ClipObject*>(t)->Root();
  return root_ ? root_ : t;
}

Value Vm::LookupVar(Frame& f, Str* atom) {
  atom = heap_.Intern(atom);
  bool cs = f.version >= 7;
  Str* k = cs ? atom : atom->lower_;
  if (atom == atoms_.this_) return f.self;
  if (k == atoms_.this_) {
    // Up to SWF 6 only "this" itself is the keyword; "THIS" is a name that a
    // clip in the scope chain answers with itself.
    for (Scope* s = f.scope; s; s = s->parent_) {
      Value v;
      if (s->obj_ && Lookup(s->obj_, atom, &v)) return v;
      if (s->obj_ && s->obj_->cls_ == Cls::Clip) return Value(s->obj_);
    }
    return Value();
  }
  if (k == atoms_.global && f.version >= 6) return Value(global_);
  if (k == atoms_.root) return Value(RootOf(f));
  if (k == atoms_.parent) {
    Object* t = Anchor(f, f.target);
    if (t && t->cls_ == Cls::Clip) {
      if (ClipObject* p = static_cast<ClipObject*>(t)->Parent()) return Value(static_cast<Object*>(p));
      return Value();
    }
  }
  if (atom->s().size() > 6 && atom->s()[0] == '_') {
    int n;
    if (IsLevelName(atom->s(), &n)) {
      if (Object* level = host_.Level(n)) return Value(level);
      return n == 0 ? Value(RootOf(f)) : Value();
    }
  }
  for (Scope* s = f.scope; s; s = s->parent_) {
    Value v;
    if (s->obj_ && Lookup(Anchor(f, s->obj_), atom, &v)) return v;
  }
  return Value();
}

Object* Vm::ResolveTargetString(Frame& f, const std::string& path) {
  if (path.empty()) return f.target;
  bool cs = f.version >= 7;
  Object* cur = Anchor(f, f.target);
  std::size_t i = 0;
  bool slash = path.find('/') != std::string::npos;
  if (path[0] == '/') {
    cur = RootOf(f);
    i = 1;
  }
  while (i <= path.size() && cur) {
    std::size_t j = i;
    if (slash) {
      j = path.find('/', i);
    } else {
      j = path.find('.', i);
      // ".." in a dot path never names a parent; keep it as text.
    }
    if (j == std::string::npos) j = path.size();
    std::string seg = path.substr(i, j - i);
    i = j + 1;
    if (seg.empty()) {
      if (j >= path.size()) break;
      continue;
    }
    if (seg == ".." || SameName(seg, "_parent", cs)) {
      if (cur->cls_ != Cls::Clip) return nullptr;
      cur = static_cast<ClipObject*>(cur)->Parent();
    } else if (SameName(seg, "_root", cs)) {
      cur = RootOf(f);
    } else if (SameName(seg, "_global", cs)) {
      cur = global_;
    } else if (SameName(seg, "this", cs)) {
      // stays
    } else {
      int n;
      if (IsLevelName(seg, &n)) {
        cur = host_.Level(n);
        if (!cur && n == 0) cur = RootOf(f);
      } else {
        cur = GetMember(Value(cur), Intern(seg)).AsObject();
      }
    }
    if (j >= path.size()) break;
  }
  return cur;
}

Object* Vm::ResolveDotPath(Frame& f, const std::string& path) { return DotPathIn(*this, f, path, nullptr); }

Value Vm::GetVariable(Frame& f, Str* name) {
  const std::string& s = name->s();
  if (s.find_first_of("/:.") == std::string::npos) return LookupVar(f, name);
  std::size_t colon = s.rfind(':');
  if (colon != std::string::npos) {
    Object* o = ResolveTargetString(f, s.substr(0, colon));
    return o ? Get(o, Intern(std::string_view(s).substr(colon + 1))) : Value();
  }
  if (s.find('/') != std::string::npos) {
    Object* o = ResolveTargetString(f, s);
    return o ? Value(o) : Value();
  }
  std::size_t dot = s.rfind('.');
  if (dot == 0 || dot + 1 == s.size()) return LookupVar(f, name);
  Str* member = Intern(std::string_view(s).substr(dot + 1));
  Object* o = DotPathIn(*this, f, s.substr(0, dot), member);
  if (!o) return Value();
  return GetMember(Value(o), member);
}

void Vm::SetVariable(Frame& f, Str* name, Value v) {
  const std::string& s = name->s();
  if (s.find_first_of("/:.") != std::string::npos) {
    std::size_t colon = s.rfind(':');
    std::size_t cut = colon != std::string::npos ? colon : s.rfind('.');
    if (cut != std::string::npos && cut != 0 && cut + 1 < s.size()) {
      Object* o = colon != std::string::npos || s.find('/') != std::string::npos
                      ? ResolveTargetString(f, s.substr(0, cut))
                      : ResolveDotPath(f, s.substr(0, cut));
      if (o) Set(o, Intern(std::string_view(s).substr(cut + 1)), v);
      return;
    }
    if (cut == 0 && colon == 0) {
      if (f.target) Set(f.target, Intern(std::string_view(s).substr(1)), v);
      return;
    }
  }
  Str* atom = heap_.Intern(name);
  for (Scope* sc = f.scope; sc; sc = sc->parent_) {
    if (!sc->parent_) break;  // the global object is never written implicitly
    if (sc->obj_ && Has(sc->obj_, atom)) {
      Set(sc->obj_, atom, v);
      return;
    }
  }
  Object* t = Anchor(f, f.target ? f.target : f.base);
  if (t) Set(t, atom, v);
}

bool Vm::DeleteVariable(Frame& f, Str* name) {
  Str* atom = heap_.Intern(name);
  for (Scope* sc = f.scope; sc; sc = sc->parent_) {
    if (sc->obj_ && HasOwn(sc->obj_, atom)) return Delete(sc->obj_, atom);
  }
  return false;
}

Value Vm::LookupFunction(Frame& f, Str* name, Value* self) {
  *self = f.target ? Value(f.target) : Value();
  const std::string& s = name->s();
  if (s.find_first_of("/:.") == std::string::npos) {
    // A function found on a `with` object is called as that object's method.
    Str* atom = heap_.Intern(name);
    for (Scope* sc = f.scope; sc; sc = sc->parent_) {
      if (!sc->obj_) continue;
      if (!sc->with_) break;
      Value v;
      if (Lookup(sc->obj_, atom, &v)) {
        *self = Value(sc->obj_);
        return v;
      }
    }
  }
  // "path.method" or "path:method": the method runs on the object the path names.
  std::size_t cut = s.find_last_of(".:");
  if (cut != std::string::npos && cut != 0 && cut + 1 < s.size()) {
    std::string prefix = s.substr(0, cut);
    Str* member = Intern(std::string_view(s).substr(cut + 1));
    Object* o = prefix.find_first_of("/:") != std::string::npos ? ResolveTargetString(f, prefix)
                                                                : DotPathIn(*this, f, prefix, member);
    if (o) {
      *self = Value(o);
      return GetMember(Value(o), member);
    }
  }
  return GetVariable(f, name);
}

void Vm::SetTarget(Frame& f, const std::string& path) {
  if (path.empty()) {
    SetTargetObject(f, f.base);
    return;
  }
  Frame probe = f;
  probe.target = f.base;
  Object* t = ResolveTargetString(probe, path);
  // An unknown target sends the actions to the root.
  SetTargetObject(f, t ? t : RootOf(f));
}

void Vm::SetTargetObject(Frame& f, Object* target) {
  f.target = target;
  if (!f.fn) {
    // Top-level code: names resolve in the new target, then globals.
    Scope* global = f.scope;
    while (global->parent_) global = global->parent_;
    f.scope = heap_.New<Scope>(global, target ? target : f.base);
  }
}

}  // namespace avm1
