#pragma once
// The AVM1 machine of one movie: heap, global object and built-in classes,
// conversions, calls, and the interpreter entry points.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/avm1/clip_object.h"
#include "engine/avm1/error.h"
#include "engine/avm1/function.h"
#include "engine/avm1/heap.h"
#include "engine/avm1/host.h"
#include "engine/avm1/native_stack.h"
#include "engine/avm1/object.h"
#include "engine/avm1/value.h"
#include "engine/avm1/value_stack.h"

namespace avm1 {

struct Limits {
  double scriptSeconds = 15;  // one action list, then it is stopped
  int maxCallDepth = 256;     // nested calls
  std::size_t maxHeapBytes = std::size_t(512) << 20;
  std::size_t maxStack = 1 << 20;  // operand stack entries
};

// Names used by the machine itself, interned once.
struct Atoms {
  Str *empty, *length, *prototype, *proto, *constructor, *ctor2, *toString, *valueOf, *this_, *arguments, *super_,
      *callee, *caller, *root, *parent, *global, *undefined, *null_, *true_, *false_, *nan, *name, *message, *resolve;
};

struct Frame;
struct Interval;

// "_levelN" (N decimal digits): sets `n` to N.
bool IsLevelName(const std::string& s, int* n);

class Vm {
 public:
  Vm(Host& host, int version, Limits limits = {});
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  // Runs one action list with `target` as its timeline (this, variables).
  // Script errors end the list; the machine stays usable. Lists run from the
  // host share one stack: what one leaves the next may pop, until ClearStack.
  void Run(const CodePtr& code, Object* target);
  // A new frame: values the last frame's action lists left on the stack go.
  void ClearStack();
  // Calls a function from outside (events, intervals); exceptions become the
  // uncaught-exception warning. Returns undefined on failure.
  Value CallFromHost(Value fn, Value self, const std::vector<Value>& args);
  // Calls `self[name](args)` when it is a function; false when missing.
  bool CallMethodFromHost(Object* self, std::string_view name, const std::vector<Value>& args);

  // Intervals and timeouts on the frame clock: advance by `ms`, firing due ones.
  void AdvanceTimers(double ms);
  // Text loads (loads.cpp): `target` gets onData(text) when the host answers.
  // False when the host refused the load at once.
  bool StartLoad(Object* target, TextLoad load);
  // The host's answer; no text means the load failed (onData(undefined)).
  void FinishLoad(std::uint32_t id, const std::string* text);
  // Collects garbage when enough was allocated since the last time.
  void MaybeCollect();
  void Collect();

  // --- used by the interpreter and the built-in classes ---
  Host& host() { return host_; }
  Heap& heap() { return heap_; }
  int version() const { return version_; }
  const Limits& limits() const { return limits_; }
  void SetLimits(const Limits& limits) { limits_ = limits; }
  bool CaseSensitive() const { return version_ >= 7; }
  const Atoms& atoms() const { return atoms_; }
  Str* Intern(std::string_view s) { return heap_.Intern(s); }
  Str* NewStr(std::string s) { return heap_.NewStr(std::move(s)); }
  Value Text(std::string s) { return Value(heap_.NewStr(std::move(s))); }

  Object* global() { return global_; }
  Object* NewObject() { return heap_.New<Object>(objectProto_); }
  ArrayObject* NewArray() { return heap_.New<ArrayObject>(arrayProto_); }
  NativeFunction* NewNative(NativeFn fn, NativeFn construct = nullptr, Object* prototype = nullptr);
  // Adds a native method to `o` (don't-enum, as built-ins are).
  NativeFunction* Method(Object* o, std::string_view name, NativeFn fn, std::uint16_t flags = flag::DontEnum);
  Object* Boxed(Value primitive);  // String/Number/Boolean wrapper

  // Conversions (version-dependent where the reference is).
  Value ToPrimitive(Value v, bool stringHint = false);
  double ToNumber(Value v);
  double Num(Value v) { return v.type == Type::Number ? v.num : ToNumber(v); }
  Str* ToStr(Value v);
  std::string ToString(Value v) { return ToStr(v)->s(); }
  bool ToBool(Value v) const;
  Object* ToObject(Value v);  // primitives are boxed; null/undefined give null
  std::string TypeOf(Value v);
  Str* NumberStr(double d);

  // Property access with prototypes, getters/setters and watchers.
  Value Get(Object* o, Str* atom);
  Value GetMember(Value base, Value name);
  Value GetMember(Value base, Str* atom);
  // What the GetMember action reads: a name no object on the chain has
  // comes from the chain's __resolve function, when it has one (SWF 6 on).
  Value GetMemberOrResolve(Value base, Value name);
  void Set(Object* o, Str* atom, Value v);
  void SetMember(Value base, Value name, Value v);
  bool Has(Object* o, Str* atom);
  bool HasOwn(Object* o, Str* atom);
  bool Delete(Object* o, Str* atom);
  // Enumerable names of `o` and its prototypes, in enumeration order.
  std::vector<Str*> Enumerate(Object* o);
  Str* Key(Value name);  // property name atom for a value
  Object* ProtoOf(Object* o) { return o->proto_; }
  // `v instanceof ctor`: the constructor's own prototype (its stored value,
  // past getters and version gates) along v's prototypes and the interfaces
  // each of them implements. Primitives on the right are wrapped by the
  // global String/Number/Boolean constructors as they stand.
  bool InstanceOf(Value v, Value ctor);
  // `ctor implements interfaces...`: the prototypes of the interfaces as they
  // are now, recorded on ctor's prototype.
  void Implement(Value ctor, const std::vector<Value>& interfaces);
  Object* ToObjectByConstructor(Value v);

  // Calls; `holder` is where the function was found (for `super`).
  Value Call(Value fn, Value self, Args args, Object* holder = nullptr) {
    return Invoke(fn, self, args, holder, false);
  }
  // As Call, allowing collection inside script callees (no unrooted values held).
  Value CallDirect(Value fn, Value self, Args args, Object* holder = nullptr) {
    return Invoke(fn, self, args, holder, true);
  }
  // `construct`: a script function runs as called by `new`.
  Value Invoke(Value fn, Value self, Args args, Object* holder, bool allowGc, bool construct = false);
  Value Construct(Value ctor, Args args);
  // Runs a native class's constructor on `self` (as `new` and super() do).
  Value RunNativeConstruct(NativeFunction* nf, Value self, Args args);
  NativeFunction* NativeMaker(Object* proto);
  Value CallMethod(Value self, Str* name, Args args);
  [[noreturn]] void Throw(Value v) { throw ScriptThrow{v}; }
  void Warn(std::string_view text);
  // The warning for an exception no script caught.
  void WarnUncaught(Value thrown);

  // Built-in prototypes and constructors.
  Object *objectProto_ = nullptr, *functionProto_ = nullptr, *arrayProto_ = nullptr, *stringProto_ = nullptr,
         *numberProto_ = nullptr, *booleanProto_ = nullptr, *dateProto_ = nullptr, *errorProto_ = nullptr,
         *clipProto_ = nullptr, *buttonProto_ = nullptr;
  Object* global_ = nullptr;
  Object* root_ = nullptr;  // _root/_level0 when there is no clip layer

  // Movies up to SWF 6 and later ones each see their own global object and
  // built-in classes (a realm); the fields above hold the current one, the
  // other waits in `otherRealm_` until code of its movies runs, and is made on
  // first need. Returns whether the later movies' realm was current before.
  bool EnterRealm(bool caseSensitive);
  bool RealmCaseSensitive() const { return realmCaseSensitive_; }
  // Whether `o` is MovieClip.prototype as either realm installed it.
  bool IsClipPrototype(const Object* o) const { return o && (o == clipProto_ || o == otherRealm_[kRealmClipProto]); }
  // Runs `f` in each realm made so far, the current one first.
  template <class F>
  void ForEachRealm(F f);

  std::mt19937 random_{12345};
  std::vector<std::unique_ptr<Interval>> intervals_;
  double timerNowMs_ = 0;  // the frame clock intervals run on
  // Object.registerClass: export name -> constructor.
  // Movies up to SWF 6 and later ones keep separate registries (names compare
  // without case in the first).
  struct RegisteredClassEntry {
    std::string name;
    Object* ctor = nullptr;
    bool caseSensitive = true;
  };
  std::vector<RegisteredClassEntry> classes_;
  void RegisterClass(const std::string& name, Object* ctor);
  Object* RegisteredClass(const std::string& name, bool caseSensitive) const;
  int nextIntervalId_ = 1;
  // Calls `accessor` of property `p` (found on `holder`) for `self`, counting
  // it in the property's depth; false, without a call, when that depth is at
  // the limit.
  // How deep one property's getter, setter or watcher may be re-entered:
  // movies before SWF 7 never re-enter them.
  int AccessorDepthLimit() const { return version_ >= 7 ? 65 : 1; }
  void SetThroughSetter(Object* holder, Property* p, Object* self, Value v);
  Watch* FindWatch(Object* o, Str* atom);
  bool CallAccessor(Object* holder, Property* p, Object* accessor, Value self, Args args, Value* out);
  // Loads under way: id -> the object that gets the answer.
  std::vector<std::pair<std::uint32_t, Object*>> loads_;
  std::uint32_t nextLoadId_ = 1;
  // The built-in functions by number (category << 16 | index), as ASnative
  // hands them out (globals/natives.cpp).
  struct NativeEntry {
    NativeFn fn = nullptr;
    NativeFn construct = nullptr;
    Cls makes = Cls::Object;
    NativeAlloc alloc = nullptr;
    bool constructResult = false;
  };
  std::map<std::uint32_t, NativeEntry> natives_;
  Object* xmlNodeProto_ = nullptr;  // XMLNode.prototype as installed (parsed nodes get it)
  // Extra roots (e.g. objects the host hands in for one call).
  std::vector<Value> pinned_;
  // What a getter threw while a value converted: thrown when the action ends.
  std::optional<Value> deferredThrow_;
  Value ConversionMethod(Object* o, Str* name);

  // The interpreter (activation.cpp).
  enum class Flow { Next, Return };
  Value RunFunction(ScriptFunction* fn, Value self, Args args, Object* holder, bool construct = false);
  void RunFrame(Frame& f);
  Flow RunRange(Frame& f, std::size_t start, std::size_t end);
  Flow Exec(Frame& f, std::size_t& pc, std::size_t start, std::size_t end);
  void CheckTime();
  void MaybeCollectAt(Frame&) { MaybeCollect(); }
  // A function's activation object, made on first need (locals, closures).
  Object* Locals(Frame& f);
  static constexpr std::size_t kReturned = ~std::size_t(0);
  std::size_t TryBlock(Frame& f, std::size_t tryStart, std::size_t catchStart, std::size_t finStart, std::size_t finEnd,
                       bool hasCatch, bool hasFinally, Str* catchName, std::uint8_t catchReg, bool inReg);
  std::size_t SkipActions(Frame& f, std::size_t pc, int count, std::size_t end);
  // Calls from the interpreter: collection may run inside script callees.
  Value CallValue(Frame& f, Value fn, Value self, std::vector<Value>& args, Object* holder);
  Value CallMethodOp(Frame& f, Value obj, Value name, std::vector<Value>& args);
  Value ConstructOp(Frame& f, Value ctor, std::vector<Value>& args);
  void CallFrame(Frame& f, Value frame);
  void GotoFrame2(Frame& f, Value frame, bool play, int bias);
  // WaitForFrame2: false while `frame` (a number or a label) is still to load.
  bool FrameLoaded(ClipObject& clip, Value frame);

  // Variables and target paths (variables.cpp).
  Value GetVariable(Frame& f, Str* name);
  void SetVariable(Frame& f, Str* name, Value v);
  bool DeleteVariable(Frame& f, Str* name);
  Value LookupVar(Frame& f, Str* atom);
  Value LookupFunction(Frame& f, Str* name, Value* self);
  // The current target of the innermost running code, or null outside code.
  Object* CallerTarget() const;
  // The object a target path names from the current target ("" is the target itself).
  Object* ResolveTargetString(Frame& f, const std::string& path);
  // The object a target path names from `from`, with `root` as "/" and "_root",
  // read by the rules of SWF `version` (target_path.cpp).
  Object* ResolveTarget(Object* from, Object* root, std::string_view path, int version);
  void SetTarget(Frame& f, const std::string& path);
  void SetTargetObject(Frame& f, Object* target);
  Object* RootOf(Frame& f);
  // A clip that left the display list while code ran on it anchors no names:
  // that code reads and writes level 0's root instead. Anything else is
  // returned as it is.
  Object* Anchor(const Frame& f, Object* o);
  // The code's own clip left the display list while it ran (it stops at its next call).
  bool BaseGone(const Frame& f) const;
  static bool IsDeadClip(const Object* o);
  // An object's own "prototype" as stored, without calling a getter.
  Value OwnPrototype(Object* o);
  // Lookup along the prototype chain; `holder` gets where it was found.
  bool Lookup(Object* o, Str* atom, Value* out, Object** holder = nullptr);
  // Lookup, then the chain's __resolve for a name it misses.
  void LookupOrResolve(Object* o, Str* atom, Value* out, Object** holder);

 private:
  friend struct Frame;
  void MarkRoots(Tracer& t);
  Object* TargetStep(Object* cur, Object* root, std::string_view name, bool cs);
  Object* LevelOrRoot(int n, Object* root);
  // The object holding the variable of a path ("a/b" of "a/b:v"), or null.
  // With `member`, a dot path's first name counts only in a scope whose
  // object leads to one that has it.
  Object* VariableHolder(Frame& f, const std::string& path, Str* member);
  void MarkFrames(Tracer& t);
  void InstallGlobals();
  // Makes the built-in prototypes and the global object anew, then the classes.
  void MakeRealm();
  void SwapRealm();

  Host& host_;
  Heap heap_;
  int version_;
  Limits limits_;
  NativeStack nativeStack_;
  Atoms atoms_{};
  bool realmCaseSensitive_;
  // The realm not current: global object first, then the prototypes in the
  // order SwapRealm lists them (all null until it is made).
  std::array<Object*, 12> otherRealm_{};
  static constexpr std::size_t kRealmClipProto = 9;

 public:
  // Interpreter state (roots).
  ValueStack stack_;
  ValueStack regs_;
  std::vector<Frame*> frames_;
  int depth_ = 0;
  int nativeDepth_ = 0;
  std::chrono::steady_clock::time_point runStart_;
  std::uint32_t opsSinceCheck_ = 0;
  bool aborted_ = false;  // a limit stopped all scripts of this movie
};

// Makes one realm current for as long as it lives, then the one before.
class RealmScope {
 public:
  RealmScope(Vm& vm, bool caseSensitive) : vm_(vm), before_(vm.EnterRealm(caseSensitive)) {}
  ~RealmScope() { vm_.EnterRealm(before_); }
  RealmScope(const RealmScope&) = delete;
  RealmScope& operator=(const RealmScope&) = delete;

 private:
  Vm& vm_;
  bool before_;
};

template <class F>
void Vm::ForEachRealm(F f) {
  f();
  if (!otherRealm_[0]) return;
  const RealmScope other(*this, !realmCaseSensitive_);
  f();
}

}  // namespace avm1
