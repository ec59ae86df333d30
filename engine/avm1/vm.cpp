#include "engine/avm1/vm.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "engine/avm1/globals/globals.h"
#include "engine/avm1/interval.h"

namespace avm1 {

Vm::Vm(Host& host, int version, Limits limits)
    : host_(host), version_(version), limits_(limits), realmCaseSensitive_(version >= 7) {
  auto A = [&](const char* s) { return heap_.Intern(s); };
  atoms_ = Atoms{A(""),         A("length"),  A("prototype"), A("__proto__"), A("constructor"), A("__constructor__"),
                 A("toString"), A("valueOf"), A("this"),      A("arguments"), A("super"),       A("callee"),
                 A("caller"),   A("_root"),   A("_parent"),   A("_global"),   A("undefined"),   A("null"),
                 A("true"),     A("false"),   A("NaN"),       A("name"),      A("message"),     A("__resolve")};
  MakeRealm();
}

void Vm::MakeRealm() {
  objectProto_ = heap_.New<Object>(nullptr);
  functionProto_ = heap_.New<Object>(objectProto_);
  global_ = heap_.New<Object>(objectProto_);
  global_->proto_ = nullptr;  // the global object inherits nothing
  InstallGlobals();
}

void Vm::SwapRealm() {
  Object** current[] = {&global_,       &objectProto_, &functionProto_, &arrayProto_, &stringProto_, &numberProto_,
                        &booleanProto_, &dateProto_,   &errorProto_,    &clipProto_,  &buttonProto_, &xmlNodeProto_};
  static_assert(std::size(current) == std::tuple_size_v<decltype(otherRealm_)>);
  assert(current[kRealmClipProto] == &clipProto_);
  for (std::size_t i = 0; i < otherRealm_.size(); ++i) std::swap(*current[i], otherRealm_[i]);
}

bool Vm::EnterRealm(bool caseSensitive) {
  const bool before = realmCaseSensitive_;
  if (caseSensitive == before) return before;
  SwapRealm();
  realmCaseSensitive_ = caseSensitive;
  if (!global_) {
    // Built with the version of the code that needs it (a few values depend on it).
    MakeRealm();
    host_.InstallClasses(*this);
  }
  return before;
}

Vm::~Vm() = default;

void Vm::InstallGlobals() {
  InstallObject(*this);
  InstallFunction(*this);
  InstallArray(*this);
  InstallString(*this);
  InstallNumber(*this);
  InstallBoolean(*this);
  InstallMath(*this);
  InstallDate(*this);
  InstallError(*this);
  InstallAsBroadcaster(*this);
  InstallTimers(*this);
  InstallFunctions(*this);
  InstallXmlNode(*this);
  InstallXml(*this);
  InstallLoadVars(*this);
  InstallSystem(*this);
  InstallInputObjects(*this);
  InstallPoint(*this);
  InstallRectangle(*this);
  InstallMatrix(*this);
  InstallColorTransform(*this);
  InstallTextFormat(*this);
  InstallSharedObject(*this);
  InstallContextMenu(*this);
  InstallExternalInterface(*this);
  InstallFileReference(*this);
  InstallLocalConnection(*this);
  InstallDeviceClasses(*this);
  InstallFilters(*this);
  InstallBitmapData(*this);
  InstallNatives(*this);
}

NativeFunction* Vm::NewNative(NativeFn fn, NativeFn construct, Object* prototype) {
  auto* f = heap_.New<NativeFunction>(functionProto_, fn, construct);
  if (prototype) {
    f->Define(atoms_.prototype, Value(prototype), flag::DontEnum | flag::DontDelete);
    prototype->Define(atoms_.constructor, Value(static_cast<Object*>(f)), flag::DontEnum);
  }
  return f;
}

NativeFunction* Vm::Method(Object* o, std::string_view name, NativeFn fn, std::uint16_t flags) {
  NativeFunction* f = NewNative(fn);
  o->Define(Intern(name), Value(static_cast<Object*>(f)), flags);
  return f;
}

Object* Vm::Boxed(Value v) {
  Object* proto = objectProto_;
  Cls cls = Cls::Object;
  switch (v.type) {
    case Type::String:
      proto = stringProto_, cls = Cls::String;
      break;
    case Type::Number:
      proto = numberProto_, cls = Cls::Number;
      break;
    case Type::Bool:
      proto = booleanProto_, cls = Cls::Boolean;
      break;
    default:
      break;
  }
  Object* o = heap_.New<Object>(proto, cls);
  o->prim_ = v;
  return o;
}

// --- conversions ---

Value Vm::ConversionMethod(Object* o, Str* name) {
  try {
    return Get(o, name);
  } catch (const ScriptThrow& t) {
    // A getter that throws here gives no method: the conversion goes on and
    // the action that asked for it finishes before the error is thrown.
    if (!deferredThrow_) deferredThrow_ = t.value;
    return Value();
  }
}

Value Vm::ToPrimitive(Value v, bool stringHint) {
  if (v.type != Type::Object) return v;
  Object* o = v.obj;
  if (o->cls_ == Cls::Date) stringHint = true;
  // Clips convert to text as their path.
  if (o->cls_ == Cls::Clip && stringHint) {
    // Only a script's own method replaces the path; the built-in one does not.
    Value m = Get(o, atoms_.toString);
    if (m.IsObject() && m.obj->IsFunction() && !static_cast<Function*>(m.obj)->native_) {
      Value r = Call(m, v, {});
      if (r.type != Type::Object) return r;
    }
    return Value(NewStr(static_cast<ClipObject*>(o)->TargetPath(false)));
  }
  // A conversion calls one method: toString for text (and for any date),
  // valueOf otherwise. What it gives is the primitive, even an object (which
  // then stays an object); no callable method gives undefined.
  Value f = ConversionMethod(o, stringHint ? atoms_.toString : atoms_.valueOf);
  if (f.IsObject() && f.obj->IsFunction()) return Call(f, v, {});
  return Value();
}

double Vm::ToNumber(Value v) {
  switch (v.type) {
    case Type::Number:
      return v.num;
    case Type::Undefined:
      return version_ >= 7 ? std::nan("") : 0.0;
    case Type::Null:
      return version_ >= 7 ? std::nan("") : 0.0;
    case Type::Bool:
      return v.b ? 1 : 0;
    case Type::String:
      return StringToNumber(v.str->s(), version_);
    case Type::Object: {
      Value p;
      if (v.obj->cls_ == Cls::Date) {
        // A date as a number is its time, whatever its text would be.
        Value f = Get(v.obj, atoms_.valueOf);
        p = f.IsObject() && f.obj->IsFunction() ? Call(f, v, {}) : Value();
      } else {
        p = ToPrimitive(v);
      }
      // An object with no number in it: SWF 4 reads it as text, which is 0.
      if (p.type == Type::Object) return version_ < 5 ? 0.0 : std::nan("");
      return ToNumber(p);
    }
  }
  return std::nan("");
}

Str* Vm::NumberStr(double d) {
  if (d >= 0 && d < 10 && d == static_cast<int>(d)) {
    static const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return Intern(kDigits[static_cast<int>(d)]);
  }
  return NewStr(NumberToString(d));
}

Str* Vm::ToStr(Value v) {
  switch (v.type) {
    case Type::String:
      return v.str;
    case Type::Undefined:
      return version_ >= 7 ? atoms_.undefined : atoms_.empty;
    case Type::Null:
      return atoms_.null_;
    case Type::Bool:
      return v.b ? atoms_.true_ : atoms_.false_;
    case Type::Number:
      return NumberStr(v.num);
    case Type::Object: {
      // Text comes from toString alone: unless it gives text, an object reads
      // as its type. A clip without a script method of its own reads as its path.
      Object* o = v.obj;
      if (o->cls_ == Cls::Clip) return ToStr(ToPrimitive(v, true));
      Value f = ConversionMethod(o, atoms_.toString);
      Value p = f.IsObject() && f.obj->IsFunction() ? Call(f, v, {}) : v;
      if (p.type != Type::String) return Intern(o->IsFunction() ? "[type Function]" : "[type Object]");
      return p.str;
    }
  }
  return atoms_.empty;
}

bool Vm::ToBool(Value v) const {
  switch (v.type) {
    case Type::Bool:
      return v.b;
    case Type::Number:
      return !std::isnan(v.num) && v.num != 0;
    case Type::String:
      if (version_ >= 7) return !v.str->s().empty();
      {
        double d = StringToNumber(v.str->s(), version_);
        return !std::isnan(d) && d != 0;
      }
    case Type::Object:
      return true;
    default:
      return false;
  }
}

Object* Vm::ToObject(Value v) {
  if (v.type == Type::Object) return v.obj;
  if (v.IsNullish()) return nullptr;
  return Boxed(v);
}

std::string Vm::TypeOf(Value v) {
  switch (v.type) {
    case Type::Undefined:
      return "undefined";
    case Type::Null:
      return "null";
    case Type::Bool:
      return "boolean";
    case Type::Number:
      return "number";
    case Type::String:
      return "string";
    case Type::Object:
      if (v.obj->IsFunction()) return "function";
      if (v.obj->cls_ == Cls::Clip) return static_cast<ClipObject*>(v.obj)->IsButton() ? "object" : "movieclip";
      return "object";
  }
  return "undefined";
}

// --- properties ---

Str* Vm::Key(Value name) {
  if (name.type == Type::String) return heap_.Intern(name.str);
  return heap_.Intern(ToStr(name));
}

bool Vm::Lookup(Object* o, Str* atom, Value* out, Object** holder) {
  atom = heap_.Intern(atom);
  if (atom == atoms_.proto || (!CaseSensitive() && atom->lower_ == atoms_.proto)) {
    if (holder) *holder = o;
    // `super` stands for the prototype it reads from: its __proto__ is that one's.
    if (o->cls_ == Cls::Super) {
      *out = o->proto_ && o->proto_->proto_ ? Value(o->proto_->proto_) : Value();
      return true;
    }
    *out = o->protoDeleted_ ? Value() : (o->proto_ ? Value(o->proto_) : o->protoPrim_);
    return !o->protoDeleted_;
  }
  bool cs = CaseSensitive();
  Object* cur = o;
  for (int hops = 0; cur && hops < 256; ++hops, cur = cur->proto_) {
    if (cur->GetSpecial(*this, atom, out)) {
      if (holder) *holder = cur;
      return true;
    }
    if (Property* p = cur->FindOwn(atom, cs); p && VisibleIn(p->flags, version_)) {
      if (holder) *holder = cur;
      // A getter re-entered too deep reads the stored value instead.
      if (p->getter && CallAccessor(cur, p, p->getter, Value(o), {}, out)) return true;
      *out = p->value;
      return true;
    }
    // A String object's length is its text's.
    if (cur->cls_ == Cls::String && cur->prim_.IsString() &&
        (atom == atoms_.length || (!cs && atom->lower_ == atoms_.length))) {
      if (holder) *holder = cur;
      *out = Value(static_cast<double>(cur->prim_.str->Length()));
      return true;
    }
  }
  // A prototype chain that loops (or runs this deep) ends the action list.
  if (cur) throw ScriptAbort{"", false};
  *out = Value();
  return false;
}

Value Vm::Get(Object* o, Str* atom) {
  Value v;
  Lookup(o, atom, &v);
  return v;
}

Value Vm::GetMember(Value base, Str* atom) {
  if (base.type == Type::Object) return Get(base.obj, atom);
  atom = heap_.Intern(atom);
  if (base.type == Type::String) {
    if (atom == atoms_.length || (!CaseSensitive() && atom->lower_ == atoms_.length))
      return Value(static_cast<double>(base.str->Length()));
    return Get(stringProto_, atom);
  }
  if (base.type == Type::Number) return Get(numberProto_, atom);
  if (base.type == Type::Bool) return Get(booleanProto_, atom);
  return Value();
}

Value Vm::GetMember(Value base, Value name) {
  if (base.type == Type::Object && base.obj->cls_ == Cls::Array && name.type == Type::Number) {
    auto* a = static_cast<ArrayObject*>(base.obj);
    double d = name.num;
    if (d >= 0 && d < static_cast<double>(a->elems_.size()) && d == static_cast<std::size_t>(d) &&
        a->Present(static_cast<std::size_t>(d)))
      return a->elems_[static_cast<std::size_t>(d)];
  }
  return GetMember(base, Key(name));
}

Value Vm::GetMemberOrResolve(Value base, Value name) {
  if (base.type != Type::Object || version_ < 6) return GetMember(base, name);
  if (base.obj->cls_ == Cls::Array && name.type == Type::Number) {
    Value v = GetMember(base, name);
    if (!v.IsUndefined()) return v;
  }
  Value v;
  LookupOrResolve(base.obj, Key(name), &v, nullptr);
  return v;
}

void Vm::LookupOrResolve(Object* o, Str* atom, Value* out, Object** holder) {
  if (Lookup(o, atom, out, holder) || version_ < 6) return;
  Value resolve;
  Object* at = nullptr;
  if (!Lookup(o, atoms_.resolve, &resolve, &at) || !resolve.IsObject() || !resolve.obj->IsFunction()) return;
  Value name(heap_.Intern(atom));
  *out = CallDirect(resolve, Value(o), Args{&name, 1}, at);
  if (holder) *holder = nullptr;
}

static Property* FindSetterInProtos(Object* o, Str* atom, bool cs, Object** holder) {
  int hops = 0;
  for (Object* cur = o->proto_; cur && hops < 256; cur = cur->proto_, ++hops) {
    if (Property* p = cur->FindOwn(atom, cs)) {
      *holder = cur;
      return p->setter || p->getter ? p : nullptr;
    }
  }
  return nullptr;
}

bool Vm::CallAccessor(Object* holder, Property* p, Object* accessor, Value self, Args args, Value* out) {
  if (p->depth >= AccessorDepthLimit()) return false;
  ++p->depth;
  struct Leave {
    Object* holder;
    Str* name;
    std::uint32_t seq;
    ~Leave() {
      // The call may have moved the property, or deleted and made it anew.
      Property* q = holder->FindOwn(name, true);
      if (q && q->seq == seq && q->depth > 0) --q->depth;
    }
  } leave{holder, p->name, p->seq};
  *out = Call(Value(accessor), self, args);
  return true;
}

void Vm::SetThroughSetter(Object* holder, Property* p, Object* self, Value v) {
  Str* name = p->name;
  const std::uint32_t seq = p->seq;
  Value arg = v, ignored;
  CallAccessor(holder, p, p->setter, Value(self), Args{&arg, 1}, &ignored);
  // Called or not (re-entered too deep), the property keeps the value as its
  // stored one, which a getter or setter re-entered too deep sees.
  if (Property* q = holder->FindOwn(name, true); q && q->seq == seq) q->value = v;
}

Watch* Vm::FindWatch(Object* o, Str* atom) {
  if (!o->watches_) return nullptr;
  const bool cs = CaseSensitive();
  for (auto& w : *o->watches_)
    if (cs ? w.name == atom : w.name->lower_ == atom->lower_) return &w;
  return nullptr;
}

void Vm::Set(Object* o, Str* atom, Value v) {
  atom = heap_.Intern(atom);
  const bool proto = atom == atoms_.proto;
  if (!proto && o->SetSpecial(*this, atom, v)) return;
  bool cs = CaseSensitive();
  Property* p = proto ? nullptr : o->FindOwn(atom, cs);
  std::optional<ScriptThrow> thrown;
  if (Watch* w = FindWatch(o, atom); w && w->depth < AccessorDepthLimit()) {
    // The old value is the stored one, own or inherited, without calling a getter.
    Value old;
    int hops = 0;
    for (Object* cur = o; cur && hops < 256; cur = cur->proto_, ++hops) {
      if (Property* q = cur->FindOwn(atom, cs); q && VisibleIn(q->flags, version_)) {
        old = q->value;
        break;
      }
    }
    Value args[4] = {Value(atom), old, v, w->user};
    Object* cb = w->callback;
    Str* watched = w->name;
    // While the watcher runs it counts as a running getter and setter of the
    // property, and as a level of its own re-entry.
    struct Running {
      Vm& vm;
      Object* o;
      Str* watched;
      void Count(int d) {
        if (Watch* x = vm.FindWatch(o, watched)) x->depth = static_cast<std::uint8_t>(x->depth + d);
        if (Property* q = o->FindOwn(watched, vm.CaseSensitive()))
          q->depth = static_cast<std::uint8_t>(std::max(0, q->depth + d));
      }
      ~Running() { Count(-1); }
    } running{*this, o, watched};
    running.Count(1);
    try {
      v = Call(Value(cb), Value(o), Args{args, 4});
    } catch (const ScriptThrow& t) {
      // A watcher that throws leaves the property undefined.
      thrown = t;
      pinned_.push_back(t.value);
      v = Value();
    }
    p = proto ? nullptr : o->FindOwn(atom, cs);
  }
  if (proto) {
    o->proto_ = v.AsObject();
    o->protoPrim_ = v.IsObject() ? Value() : v;
    o->protoDeleted_ = false;
    if (thrown) {
      pinned_.pop_back();
      throw *thrown;
    }
    return;
  }
  if (thrown) {
    pinned_.pop_back();
    if (p && !p->getter && !(p->flags & flag::ReadOnly))
      p->value = v;
    else if (!p)
      o->props_.Add(atom).value = v;
    throw *thrown;
  }
  if (p) {
    if (p->setter) return SetThroughSetter(o, p, o, v);
    if (p->getter) return;  // getter without setter: read-only
    if (p->flags & flag::ReadOnly) return;
    p->value = v;
    return;
  }
  Object* holder = nullptr;
  if (Property* sp = FindSetterInProtos(o, atom, cs, &holder)) {
    if (sp->setter) SetThroughSetter(holder, sp, o, v);
    return;
  }
  o->props_.Add(atom).value = v;
}

void Vm::SetMember(Value base, Value name, Value v) {
  if (base.type != Type::Object) return;
  if (base.obj->cls_ == Cls::Array && name.type == Type::Number) {
    auto* a = static_cast<ArrayObject*>(base.obj);
    double d = name.num;
    if (d >= 0 && d < static_cast<double>(a->elems_.size()) && d == static_cast<std::size_t>(d)) {
      ElemSlot* slot = a->Present(static_cast<std::size_t>(d));
      if (slot && !(slot->flags & flag::ReadOnly)) {
        a->elems_[static_cast<std::size_t>(d)] = v;
        return;
      }
    }
  }
  Set(base.obj, Key(name), v);
}

bool Vm::HasOwn(Object* o, Str* atom) {
  atom = heap_.Intern(atom);
  if (atom == atoms_.proto) return !o->protoDeleted_ && (o->proto_ || !o->protoPrim_.IsUndefined());
  Value v;
  if (o->GetSpecial(*this, atom, &v)) return true;
  Property* p = o->FindOwn(atom, CaseSensitive());
  return p && VisibleIn(p->flags, version_);
}

bool Vm::Has(Object* o, Str* atom) {
  int hops = 0;
  for (Object* cur = o; cur && hops < 256; cur = cur->proto_, ++hops)
    if (HasOwn(cur, atom)) return true;
  return false;
}

bool Vm::Delete(Object* o, Str* atom) {
  atom = heap_.Intern(atom);
  if (atom == atoms_.proto) {
    if (o->protoDeleted_) return false;
    o->protoDeleted_ = true;
    o->proto_ = nullptr;
    return true;
  }
  if (o->DeleteSpecial(*this, atom)) return true;
  Property* p = o->FindOwn(atom, CaseSensitive());
  if (!p || (p->flags & flag::DontDelete)) return false;
  return o->props_.Remove(p);
}

std::vector<Str*> Vm::Enumerate(Object* o) {
  // Names are gathered from the object outwards along its prototypes, each
  // object's in the order they were added, a name seen before skipped (a
  // hidden one still hides those further out); the newest comes out first.
  // Properties of later SWF versions are listed too, though reads pass them by.
  std::vector<std::pair<Str*, bool>> order;  // name, enumerable
  std::unordered_set<Str*> seen;
  bool cs = CaseSensitive();
  auto add = [&](Str* name, bool enumerable) {
    if (seen.insert(cs ? name : name->lower_).second) order.emplace_back(name, enumerable);
  };
  std::vector<Str*> special;
  std::vector<std::pair<Str*, bool>> arrayNames;
  int hops = 0;
  for (Object* cur = o; cur && hops < 256; cur = cur->proto_, ++hops) {
    if (cur->cls_ == Cls::Array) {
      arrayNames.clear();
      static_cast<ArrayObject*>(cur)->OwnNamesInOrder(*this, arrayNames);
      for (auto& [name, enumerable] : arrayNames) add(name, enumerable);
    } else {
      for (const Property& p : cur->props_.All()) add(p.name, !(p.flags & flag::DontEnum));
    }
    special.clear();
    cur->EnumerateSpecial(*this, special);
    for (std::size_t i = special.size(); i-- > 0;) add(special[i], true);
  }
  std::vector<Str*> out;
  for (std::size_t i = order.size(); i-- > 0;)
    if (order[i].second) out.push_back(order[i].first);
  return out;
}

Value Vm::OwnPrototype(Object* o) {
  if (IsDeadClip(o)) return Value();
  Property* p = o->FindOwn(atoms_.prototype, CaseSensitive());
  return p ? p->value : Value();
}

namespace {

// Counts a level for as long as it lives (call depth, native frames).
class CountedLevel {
 public:
  explicit CountedLevel(int& level) : level_(level) { ++level_; }
  ~CountedLevel() { --level_; }
  CountedLevel(const CountedLevel&) = delete;
  CountedLevel& operator=(const CountedLevel&) = delete;

 private:
  int& level_;
};

}  // namespace

Object* Vm::ToObjectByConstructor(Value v) {
  if (v.IsObject() || v.IsNullish()) return v.AsObject();
  const char* name = v.type == Type::String ? "String" : v.type == Type::Number ? "Number" : "Boolean";
  Value ctor = Get(global_, Intern(name));
  Object* c = ctor.AsObject();
  if (!c || !c->IsFunction()) return Boxed(v);
  // The caller holds values the collector does not see.
  const CountedLevel native(nativeDepth_);
  return Construct(ctor, Args{&v, 1}).AsObject();
}

namespace {

bool ImplementsProto(const Object* o, const Object* proto, int depth) {
  if (!o->interfaces_ || depth > 64) return false;
  for (const Object* i : *o->interfaces_)
    if (i == proto || ImplementsProto(i, proto, depth + 1)) return true;
  return false;
}

}  // namespace

bool Vm::InstanceOf(Value v, Value ctorV) {
  Object* o = v.AsObject();
  if (!o) return false;
  Object* ctor = ToObjectByConstructor(ctorV);
  if (!ctor) return false;
  Object* proto = ToObjectByConstructor(OwnPrototype(ctor));
  if (!proto || proto->cls_ == Cls::Clip || IsDeadClip(o)) return false;
  int hops = 0;
  for (Object* cur = o->proto_; cur && hops < 256; cur = cur->proto_, ++hops)
    if (cur == proto || ImplementsProto(cur, proto, 0)) return true;
  return false;
}

void Vm::Implement(Value ctorV, const std::vector<Value>& interfaces) {
  Object* ctor = ctorV.AsObject();
  Object* proto = ctor ? OwnPrototype(ctor).AsObject() : nullptr;
  // A prototype's interfaces are set once (by a list of any length but 0);
  // later lists are ignored.
  if (!proto || interfaces.empty() || proto->interfaces_) return;
  std::vector<Object*> protos;
  for (Value iv : interfaces) {
    Object* i = iv.AsObject();
    if (Object* ip = i ? OwnPrototype(i).AsObject() : nullptr) protos.push_back(ip);
  }
  proto->interfaces_ = std::make_unique<std::vector<Object*>>(std::move(protos));
}

// --- calls ---

namespace {

// A native's own copy of its arguments, which may live on the operand stack
// that script run by the native can grow: up to 8 in place, more on the heap.
class ArgsCopy {
 public:
  explicit ArgsCopy(Args args) : n_(args.n) {
    if (n_ <= kLocal)
      std::copy(args.v, args.v + n_, local_);
    else
      heap_.assign(args.v, args.v + n_);
  }
  ArgsCopy(const ArgsCopy&) = delete;
  ArgsCopy& operator=(const ArgsCopy&) = delete;
  Args args() const { return Args{n_ <= kLocal ? local_ : heap_.data(), n_}; }

 private:
  static constexpr std::size_t kLocal = 8;
  Value local_[kLocal];
  std::vector<Value> heap_;
  std::size_t n_;
};

}  // namespace

Value Vm::Invoke(Value fnv, Value self, Args args, Object* holder, bool allowGc, bool construct) {
  Object* fo = fnv.AsObject();
  if (!fo || !fo->IsFunction()) return Value();
  if (depth_ >= limits_.maxCallDepth || nativeStack_.NearlyFull()) {
    // The reference stops the movie's scripts without a word in its output.
    std::fputs("avm1: calls nested too deep; the movie's scripts stop\n", stderr);
    throw ScriptAbort{""};
  }
  if (!static_cast<Function*>(fo)->native_) {
    auto* sf = static_cast<ScriptFunction*>(fo);
    if (allowGc) return RunFunction(sf, self, args, holder, construct);
    const CountedLevel native(nativeDepth_);
    return RunFunction(sf, self, args, holder, construct);
  }
  auto* nf = static_cast<NativeFunction*>(fo);
  // Copy the arguments: the native may run script that grows the stack.
  ArgsCopy copy(args);
  const CountedLevel call(depth_), native(nativeDepth_);
  return nf->fn_(*this, self, copy.args());
}

NativeFunction* Vm::NativeMaker(Object* proto) {
  // The nearest prototype along the chain that is a native class's own:
  // instances of script classes extending it are made as its instances are.
  int hops = 0;
  for (Object* p = proto; p && hops < 256; p = p->proto_, ++hops) {
    Property* c = p->FindOwn(atoms_.constructor, true);
    auto* nf = c ? dynamic_cast<NativeFunction*>(c->value.AsObject()) : nullptr;
    if (!nf) continue;
    Property* own = nf->FindOwn(atoms_.prototype, true);
    if (own && own->value.AsObject() == p) return nf;
  }
  return nullptr;
}

Value Vm::RunNativeConstruct(NativeFunction* nf, Value self, Args args) {
  ArgsCopy copy(args);
  const CountedLevel native(nativeDepth_);
  return nf->construct_(*this, self, copy.args());
}

Value Vm::Construct(Value ctorv, Args args) {
  Object* ctor = ctorv.AsObject();
  if (!ctor || !ctor->IsFunction()) return Value(NewObject());
  Object* proto = Get(ctor, atoms_.prototype).AsObject();
  Object* obj;
  auto* nf = dynamic_cast<NativeFunction*>(ctor);
  NativeFunction* maker = nf ? nf : NativeMaker(proto);
  if (maker && maker->alloc_)
    obj = maker->alloc_(*this, proto);
  else if (maker && maker->makes_ == Cls::Array)
    obj = heap_.New<ArrayObject>(proto);
  else if (!nf) {
    // A script class's instance: super() into Array may yet make it an array.
    obj = heap_.New<ArrayObject>(proto);
    obj->cls_ = Cls::Object;
  } else
    obj = heap_.New<Object>(proto, nf->makes_);
  obj->Define(atoms_.ctor2, Value(ctor), flag::DontEnum);
  if (version_ <= 6) obj->Define(atoms_.constructor, Value(ctor), flag::DontEnum);
  if (nf && nf->construct_) {
    Value r = RunNativeConstruct(nf, Value(obj), args);
    if (r.IsObject() || nf->constructResult_) return r;
    return Value(obj);
  }
  Value r = Invoke(ctorv, Value(obj), args, proto, true, true);
  if (nf && r.IsObject()) return r;
  return Value(obj);
}

Value Vm::CallMethod(Value self, Str* name, Args args) {
  Value f = GetMember(self, name);
  return Call(f, self, args);
}

void Vm::Warn(std::string_view text) {
  std::string line = "Warning: ";
  line += text;
  host_.Log(line);
}

void Vm::WarnUncaught(Value thrown) {
  // Its text may come from a toString that throws in turn: that value is reported instead,
  // a few times at most. One that is stopped leaves as any stopped script does.
  for (int tries = 0; tries < 3; ++tries) {
    try {
      Warn("Uncaught exception, " + ToString(thrown));
      return;
    } catch (const ScriptThrow& again) {
      thrown = again.value;
    }
  }
  Warn("Uncaught exception");
}

Value Vm::CallFromHost(Value fn, Value self, const std::vector<Value>& args) {
  if (aborted_) return Value();
  bool top = frames_.empty() && nativeDepth_ == 0;
  if (top) runStart_ = std::chrono::steady_clock::now();
  try {
    try {
      return CallDirect(fn, self, Args{args.data(), args.size()});
    } catch (const ScriptThrow& t) {
      WarnUncaught(t.value);
    }
  } catch (const ScriptAbort& a) {
    if (!a.warning.empty()) host_.Log(a.warning);
    aborted_ = a.disable;
  }
  return Value();
}

bool Vm::CallMethodFromHost(Object* self, std::string_view name, const std::vector<Value>& args) {
  if (!self || aborted_) return false;
  Value f = Get(self, Intern(name));
  if (!f.IsObject() || !f.obj->IsFunction()) return false;
  CallFromHost(f, Value(self), args);
  return true;
}

namespace {

bool SameClassName(const std::string& a, const std::string& b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void Vm::RegisterClass(const std::string& name, Object* ctor) {
  const bool cs = CaseSensitive();
  for (auto& c : classes_) {
    if (c.caseSensitive == cs && SameClassName(c.name, name, cs)) {
      c.ctor = ctor;
      return;
    }
  }
  classes_.push_back({name, ctor, cs});
}

Object* Vm::RegisteredClass(const std::string& name, bool caseSensitive) const {
  for (auto& c : classes_)
    if (c.caseSensitive == caseSensitive && SameClassName(c.name, name, caseSensitive)) return c.ctor;
  return nullptr;
}

void Vm::AdvanceTimers(double ms) {
  timerNowMs_ += ms;
  // Fire due entries in id order; ones added while firing wait for the next advance.
  std::size_t count = intervals_.size();
  for (std::size_t i = 0; i < count && i < intervals_.size(); ++i) {
    Interval* iv = intervals_[i].get();
    if (iv->dead || iv->dueMs > timerNowMs_) continue;
    iv->dueMs = iv->once ? iv->dueMs : timerNowMs_ + std::max(iv->periodMs, 1.0);
    if (iv->once) iv->dead = true;
    Value target = iv->target;
    Value method = iv->method;
    std::vector<Value> args = iv->args;
    pinned_.push_back(target);
    if (method.IsString()) {
      if (Object* o = target.AsObject()) CallMethodFromHost(o, method.str->s(), args);
    } else {
      CallFromHost(target, Value(), args);
    }
    pinned_.pop_back();
  }
  std::erase_if(intervals_, [](const std::unique_ptr<Interval>& iv) { return iv->dead; });
}

// --- garbage ---

void Vm::MarkRoots(Tracer& t) {
  t.Mark(global_);
  t.Mark(root_);
  t.Mark(objectProto_);
  t.Mark(functionProto_);
  t.Mark(arrayProto_);
  t.Mark(stringProto_);
  t.Mark(numberProto_);
  t.Mark(booleanProto_);
  t.Mark(dateProto_);
  t.Mark(errorProto_);
  t.Mark(clipProto_);
  t.Mark(buttonProto_);
  Str* const* a = &atoms_.empty;
  for (std::size_t i = 0; i < sizeof(Atoms) / sizeof(Str*); ++i) t.Mark(a[i]);
  for (auto& v : stack_) v.Trace(t);
  for (auto& v : regs_) v.Trace(t);
  for (auto& v : pinned_) v.Trace(t);
  if (deferredThrow_) deferredThrow_->Trace(t);
  for (auto& iv : intervals_) iv->Trace(t);
  for (auto& c : classes_) t.Mark(c.ctor);
  for (auto& l : loads_) t.Mark(l.second);
  t.Mark(xmlNodeProto_);
  for (Object* o : otherRealm_) t.Mark(o);
  MarkFrames(t);
  host_.MarkRoots(t);
}

void Vm::Collect() {
  heap_.Collect([&](Tracer& t) { MarkRoots(t); });
}

void Vm::MaybeCollect() {
  if (nativeDepth_ > 0) return;
  // Small young generations keep freed memory warm for reuse.
  if (heap_.BytesSinceCollect() > std::max<std::size_t>(std::size_t(2) << 20, heap_.LiveBytesAtCollect())) Collect();
  if (heap_.Bytes() > limits_.maxHeapBytes) {
    Collect();
    if (heap_.Bytes() > limits_.maxHeapBytes) throw ScriptAbort{"Warning: the movie ran out of script memory"};
  }
}

}  // namespace avm1
