// Variable lookup along the scope chain, target paths ("/a/b:c", "a.b.c",
// "../x") and the current target.
#include <cctype>
#include <cstdlib>

#include "engine/avm1/activation.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

// `s` is `prefix` and decimal digits, the prefix read without regard to case.
bool IsNumberedName(const std::string& s, const char* prefix, int* n) {
  if (s.size() < 7) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  for (std::size_t i = 6; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  *n = std::atoi(s.c_str() + 6);
  return true;
}

// A variable named "_levelN" or (the older spelling) "_flashN" is that level.
bool IsLevelVariable(const std::string& s, int* n) {
  return IsNumberedName(s, "_level", n) || IsNumberedName(s, "_flash", n);
}

}  // namespace

bool IsLevelName(const std::string& s, int* n) { return IsNumberedName(s, "_level", n); }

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

// Where a variable path splits into its holder and the variable's name: at
// the last ':' (or '.' from SWF 5 on); npos for a plain name or a bare target.
std::size_t VariableCut(const std::string& s, int version) {
  return version >= 5 ? s.find_last_of(":.") : s.rfind(':');
}

// "a.b.c" as an object: the first name is looked up scope by scope, and a
// scope counts only when the object reached has `member` (when given).
Object* DotPathIn(Vm& vm, Frame& f, const std::string& path, Str* member) {
  std::size_t dot = path.find('.');
  std::string first = path.substr(0, dot);
  // Paths that start at a fixed place (_root, _parent, _levelN, ...) resolve
  // once; others are tried in each scope, innermost first.
  bool cs = f.version >= 7;
  int level;
  if (first.empty() || first == ".." || SameName(first, "_root", cs) || SameName(first, "_parent", cs) ||
      SameName(first, "_global", cs) || IsLevelVariable(first, &level))
    return vm.ResolveTargetString(f, path);
  auto walk = [&](Object* cur) {
    std::size_t i = dot;
    while (cur && i != std::string::npos) {
      std::size_t j = path.find('.', i + 1);
      std::string seg = path.substr(i + 1, j == std::string::npos ? std::string::npos : j - i - 1);
      cur = seg.empty() ? cur : vm.GetMember(Value(cur), vm.Intern(seg)).AsObject();
      i = j;
    }
    return cur && (!member || vm.Has(cur, member)) ? cur : nullptr;
  };
  Str* firstAtom = vm.Intern(first);
  if (SameName(first, "this", cs)) return walk(vm.LookupVar(f, firstAtom).AsObject());
  for (Scope* sc = f.scope; sc; sc = sc->parent_) {
    Value v;
    if (!sc->obj_ || !vm.Lookup(sc->obj_, firstAtom, &v)) continue;
    if (Object* found = walk(v.AsObject())) return found;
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
    if (IsLevelVariable(atom->s(), &n)) {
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

Object* Vm::CallerTarget() const {
  if (frames_.empty()) return nullptr;
  const Frame& f = *frames_.back();
  return f.targetLost ? nullptr : f.target;
}

Object* Vm::ResolveTargetString(Frame& f, const std::string& path) {
  if (path.empty()) return f.targetLost ? nullptr : f.target;
  return ResolveTarget(Anchor(f, f.target), RootOf(f), path, f.version);
}

Object* Vm::VariableHolder(Frame& f, const std::string& path, Str* member) {
  // An empty holder names nothing; one with its own ':' is itself a variable.
  if (path.empty()) return nullptr;
  if (path.find(':') != std::string::npos) return GetVariable(f, Intern(path)).AsObject();
  if (f.version < 5 || path.find('/') != std::string::npos) return ResolveTargetString(f, path);
  return DotPathIn(*this, f, path, member);
}

Value Vm::GetVariable(Frame& f, Str* name) {
  const std::string& s = name->s();
  Value v;
  if (s.find_first_of(f.version >= 5 ? "/:." : "/:") == std::string::npos) {
    v = LookupVar(f, name);
  } else if (const std::size_t cut = VariableCut(s, f.version); cut == std::string::npos) {
    // A bare slash path is the clip it names.
    if (Object* o = ResolveTargetString(f, s)) v = Value(o);
  } else {
    Str* member = Intern(std::string_view(s).substr(cut + 1));
    if (Object* o = VariableHolder(f, s.substr(0, cut), member)) {
      // A clip answers "_levelN" ("_flashN") with that level.
      int level = 0;
      Object* named =
          o->cls_ == Cls::Clip && IsLevelVariable(member->s(), &level) ? LevelOrRoot(level, RootOf(f)) : nullptr;
      v = named ? Value(named) : GetMember(Value(o), member);
    }
  }
  // SWF 4 has no clip values: a name that reaches a clip reads as undefined.
  if (f.version < 5 && v.IsObject() && v.obj->cls_ == Cls::Clip) return Value();
  return v;
}

void Vm::SetVariable(Frame& f, Str* name, Value v) {
  const std::string& s = name->s();
  if (s.find_first_of("/:.") != std::string::npos) {
    const std::size_t cut = VariableCut(s, f.version);
    if (cut != std::string::npos && cut != 0 && cut + 1 < s.size()) {
      if (Object* o = VariableHolder(f, s.substr(0, cut), nullptr))
        Set(o, Intern(std::string_view(s).substr(cut + 1)), v);
      return;
    }
    if (cut == 0 && s[0] == ':') {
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
    // A function found on a `with` object, or among an enclosing function's
    // locals, is called on that object; one a clip or the global object holds,
    // on the current target.
    Str* atom = heap_.Intern(name);
    for (Scope* sc = f.scope; sc; sc = sc->parent_) {
      if (!sc->obj_) continue;
      if (!sc->with_ && (sc->obj_ == global() || sc->obj_->cls_ == Cls::Clip)) break;
      Value v;
      if (Lookup(sc->obj_, atom, &v)) {
        *self = Value(sc->obj_);
        return v;
      }
    }
  }
  // "path.method" or "path:method": the method runs on the object the path names.
  const std::size_t cut = VariableCut(s, f.version);
  if (cut != std::string::npos && cut != 0 && cut + 1 < s.size()) {
    Str* member = Intern(std::string_view(s).substr(cut + 1));
    if (Object* o = VariableHolder(f, s.substr(0, cut), member)) {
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
  probe.targetLost = false;
  Object* t = ResolveTargetString(probe, path);
  // An unknown target names no clip; the names its actions use resolve in the root.
  SetTargetObject(f, t ? t : RootOf(f));
  f.targetLost = !t;
}

void Vm::SetTargetObject(Frame& f, Object* target) {
  f.target = target;
  f.targetLost = false;
  if (!f.fn) {
    // Top-level code: names resolve in the new target, then globals.
    Scope* global = f.scope;
    while (global->parent_) global = global->parent_;
    f.scope = heap_.New<Scope>(global, target ? target : f.base);
  }
}

}  // namespace avm1
