// The interpreter: runs action lists and script function bodies.
#include "engine/avm1/activation.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/avm1/interval.h"
#include "engine/avm1/vm.h"
#include "swf/action_codes.h"

namespace avm1 {

namespace {}  // namespace

void Vm::MarkFrames(Tracer& t) {
  for (Frame* f : frames_) f->Trace(t);
}

Object* Vm::Locals(Frame& f) {
  if (!f.locals) {
    f.locals = heap_.New<Object>(nullptr);
    f.scope = heap_.New<Scope>(f.scope, f.locals);
  }
  return f.locals;
}

void Vm::CheckTime() {
  opsSinceCheck_ = 0;
  auto elapsed = std::chrono::steady_clock::now() - runStart_;
  if (std::chrono::duration<double>(elapsed).count() > limits_.scriptSeconds) {
    const bool byDefault = limits_.scriptSeconds == Limits{}.scriptSeconds;
    throw ScriptAbort{"Warning: A script has executed for longer than the " + std::string(byDefault ? "default " : "") +
                      "timeout period of " + NumberToString(limits_.scriptSeconds) + " seconds; it was stopped."};
  }
  if (stack_.size() > limits_.maxStack) throw ScriptAbort{"Warning: the script stack overflowed; it was stopped."};
  MaybeCollect();
}

void Vm::Run(const CodePtr& code, Object* target) {
  if (!code || aborted_) return;
  Frame f;
  f.code = code.get();
  f.owner = &code;
  f.version = code->version;
  const RealmScope realm(*this, f.version >= 7);
  f.self = Value(target);
  f.base = f.target = target;
  f.baseLive = !IsDeadClip(target);
  f.scope = heap_.New<Scope>(heap_.New<Scope>(nullptr, global_), target);
  f.pool = nullptr;
  f.regBase = regs_.size();
  f.regCount = 4;
  regs_.resize(f.regBase + 4);
  bool top = frames_.empty() && nativeDepth_ == 0;
  f.stackBase = top ? 0 : stack_.size();
  int savedVersion = version_;
  version_ = f.version;
  if (top) runStart_ = std::chrono::steady_clock::now();
  frames_.push_back(&f);
  try {
    try {
      RunFrame(f);
    } catch (const ScriptThrow& t) {
      WarnUncaught(t.value);
    }
  } catch (const ScriptAbort& a) {
    if (!a.warning.empty()) host_.Log(a.warning);
    aborted_ = a.disable;
    if (top) stack_.resize(0);
  }
  frames_.pop_back();
  version_ = savedVersion;
  regs_.resize(f.regBase);
  if (!top && stack_.size() > f.stackBase) stack_.resize(f.stackBase);
  if (top) MaybeCollect();
}

void Vm::ClearStack() {
  if (frames_.empty()) stack_.resize(0);
}

void Vm::RunFrame(Frame& f) { RunRange(f, 0, f.code->bytes.size()); }

Value Vm::RunFunction(ScriptFunction* fn, Value self, Args args, Object* holder, bool construct) {
  if (!fn->code_) return Value();
  Frame f;
  f.code = fn->code_.get();
  f.owner = &fn->code_;
  f.version = f.code->version;
  f.pool = fn->pool_;
  f.fn = fn;
  f.holder = holder;
  f.self = self;
  f.constructing = construct;
  f.base = f.target = fn->base_;
  // Up to SWF 5 a function called on a clip runs on that clip's timeline, as
  // does one whose own clip has left the display list (else level 0's root).
  bool selfClip = self.IsObject() && self.obj->cls_ == Cls::Clip;
  if (IsDeadClip(f.base)) f.base = f.target = selfClip ? Anchor(f, self.obj) : Anchor(f, f.base);
  if (f.version <= 5 && selfClip) f.base = f.target = self.obj;
  f.baseLive = !IsDeadClip(f.base);
  f.regBase = regs_.size();
  f.regCount = fn->v2_ ? fn->registers_ : 4;
  f.stackBase = stack_.size();
  frames_.push_back(&f);
  f.scope = fn->scope_;
  regs_.resize(f.regBase + f.regCount);
  int savedVersion = version_;
  version_ = f.version;
  const RealmScope realm(*this, f.version >= 7);
  ++depth_;
  struct Restore {
    Vm& vm;
    Frame& f;
    int version;
    ~Restore() {
      --vm.depth_;
      vm.frames_.pop_back();
      vm.version_ = version;
      vm.regs_.resize(f.regBase);
      if (vm.stack_.size() > f.stackBase) vm.stack_.resize(f.stackBase);
    }
  } restore{*this, f, savedVersion};

  std::uint16_t fl = fn->flags_;
  bool needArgs = !fn->v2_ || (fl & fflag::PreloadArguments) || !(fl & fflag::SuppressArguments);
  if (needArgs) {
    ArrayObject* a = NewArray();
    a->elems_.assign(args.v, args.v + args.n);
    a->Define(atoms_.callee, Value(static_cast<Object*>(fn)), flag::DontEnum);
    Frame* caller = frames_.size() >= 2 ? frames_[frames_.size() - 2] : nullptr;
    a->Define(atoms_.caller, caller && caller->fn ? Value(static_cast<Object*>(caller->fn)) : Value::Null(),
              flag::DontEnum);
    f.args = a;
  }
  // `super`: the prototype above the one the function was found in.
  Object* superObj = nullptr;
  bool needSuper = !fn->v2_ || (fl & fflag::PreloadSuper) || !(fl & fflag::SuppressSuper);
  if (needSuper && self.IsObject()) {
    Object* h = holder ? holder : self.obj->proto_;
    if (h) {
      superObj = heap_.New<Object>(h->proto_, Cls::Super);
      superObj->prim_ = self;
      // Called on the object itself, super() calls the constructor its
      // __proto__ names when super() runs; deeper, the one above `h`.
      if (h != self.obj->proto_) {
        Property* c = h->FindOwn(atoms_.ctor2, true);
        superObj->Define(atoms_.ctor2, c ? c->value : Value(), flag::DontEnum);
      }
    }
  }
  if (fn->v2_) {
    std::size_t r = 1;
    auto reg = [&](Value v) {
      if (r < f.regCount) regs_[f.regBase + r] = v;
      ++r;
    };
    if (fl & fflag::PreloadThis) reg(self);
    if (fl & fflag::PreloadArguments) reg(Value(f.args));
    if (fl & fflag::PreloadSuper) reg(Value(superObj));
    if (fl & fflag::PreloadRoot) {
      Object* root = root_;
      if (auto* c = dynamic_cast<ClipObject*>(f.base)) root = c->Root();
      reg(Value(root));
    }
    if (fl & fflag::PreloadParent) {
      // A clip without a parent takes no register: the next preload moves up.
      auto* c = dynamic_cast<ClipObject*>(f.base);
      if (c && c->Parent()) reg(Value(static_cast<Object*>(c->Parent())));
    }
    if (fl & fflag::PreloadGlobal) reg(Value(global_));
    if (f.args && !(fl & fflag::PreloadArguments)) Locals(f)->Define(atoms_.arguments, Value(f.args), flag::DontEnum);
    if (superObj && !(fl & fflag::PreloadSuper)) Locals(f)->Define(atoms_.super_, Value(superObj), flag::DontEnum);
  } else {
    Object* act = Locals(f);
    act->Define(atoms_.arguments, Value(f.args), flag::DontEnum);
    if (superObj) act->Define(atoms_.super_, Value(superObj), flag::DontEnum);
  }
  for (std::size_t i = 0; i < fn->params_.size(); ++i) {
    const Param& p = fn->params_[i];
    Value v = args[i];
    if (fn->v2_ && p.reg) {
      if (p.reg < f.regCount) regs_[f.regBase + p.reg] = v;
    } else {
      Object* act = Locals(f);
      Property* prop = act->FindOwn(p.name, CaseSensitive());
      if (prop)
        prop->value = v;
      else
        act->props_.Add(p.name).value = v;
    }
  }
  RunRange(f, fn->start_, std::min(fn->end_, f.code->bytes.size()));
  return f.ret;
}

}  // namespace avm1
