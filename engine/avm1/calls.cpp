// Calls, construction, try/catch/finally and frame jumps made by actions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <typeinfo>

#include "engine/avm1/activation.h"
#include "engine/avm1/native_twin.h"
#include "engine/avm1/vm.h"

namespace avm1 {

Value Vm::CallValue(Frame&, Value fn, Value self, std::vector<Value>& args, Object* holder) {
  return CallDirect(fn, self, Args{args.data(), args.size()}, holder);
}

namespace {

// Readies `o` for `nf`'s constructor: an object `new` made for a script class
// is able to hold array elements and becomes an array in place; for a class
// whose instances are objects of their own kind, `o` gets such an object as
// its twin.
void MakeNative(Vm& vm, NativeFunction* nf, Object* o) {
  if (nf->makes_ == Cls::Array) {
    if (o->cls_ == Cls::Object && dynamic_cast<ArrayObject*>(o)) o->cls_ = Cls::Array;
    return;
  }
  if (!nf->alloc_ || o->NativeAs<NativeTwin>()) return;
  Object* made = nf->alloc_(vm, o->proto_);
  if (typeid(*made) != typeid(*o)) o->native_ = std::make_unique<NativeTwin>(made);
}

}  // namespace

Value Vm::CallMethodOp(Frame&, Value obj, Value nameV, std::vector<Value>& args) {
  Args a{args.data(), args.size()};
  // No name, or one that converts to the empty string: the value itself is called.
  Str* name = nameV.IsUndefined() ? atoms_.empty : Key(nameV);
  bool noName = name == atoms_.empty;
  Object* o = obj.AsObject();
  if (o && o->cls_ == Cls::Super) {
    Value self = o->prim_;
    if (noName) {
      Value ctor;
      if (Property* c = o->FindOwn(atoms_.ctor2, true))
        ctor = c->value;
      else if (self.IsObject() && self.obj->proto_)
        ctor = Get(self.obj->proto_, atoms_.ctor2);
      // super() into a native class makes `this` one of its instances.
      auto* nf = dynamic_cast<NativeFunction*>(ctor.AsObject());
      if (nf && nf->construct_ && self.IsObject()) {
        MakeNative(*this, nf, self.obj);
        return RunNativeConstruct(nf, self, a);
      }
      return CallDirect(ctor, self, a, o->proto_);
    }
    if (!o->proto_) return Value();
    Value m;
    Object* holder = nullptr;
    Lookup(o->proto_, name, &m, &holder);
    return CallDirect(m, self, a, holder);
  }
  // A function called by itself through CallMethod has no `this`.
  if (noName) return CallDirect(obj, Value(), a);
  Value m;
  Object* holder = nullptr;
  if (o) {
    LookupOrResolve(o, name, &m, &holder);
  } else if (obj.IsString() || obj.IsNumber() || obj.IsBool()) {
    m = GetMember(obj, name);
  } else {
    return Value();
  }
  return CallDirect(m, obj, a, holder);
}

Value Vm::ConstructOp(Frame&, Value ctor, std::vector<Value>& args) {
  return Construct(ctor, Args{args.data(), args.size()});
}

std::size_t Vm::SkipActions(Frame& f, std::size_t pc, int count, std::size_t end) {
  const auto& b = f.code->bytes;
  for (int i = 0; i < count && pc < end; ++i) {
    if (b[pc] >= 0x80) {
      if (pc + 3 > end) return end;
      pc += 3 + (b[pc + 1] | (b[pc + 2] << 8));
    } else {
      pc += 1;
    }
  }
  return std::min(pc, end);
}

std::size_t Vm::TryBlock(Frame& f, std::size_t tryStart, std::size_t catchStart, std::size_t finStart,
                         std::size_t finEnd, bool hasCatch, bool hasFinally, Str* catchName, std::uint8_t catchReg,
                         bool inReg) {
  if (f.fn) Locals(f);  // made before the scope is saved, so it outlives the block
  std::size_t stackSize = stack_.size();
  Scope* scope = f.scope;
  Object* target = f.target;
  std::optional<Value> pending;
  std::size_t pc = tryStart;
  Flow flow = Flow::Next;
  try {
    flow = Exec(f, pc, tryStart, catchStart);
  } catch (const ScriptThrow& t) {
    if (stack_.size() > stackSize) stack_.resize(stackSize);
    f.scope = scope;
    f.target = target;
    if (hasCatch) {
      if (inReg) {
        if (catchReg < f.regCount) regs_[f.regBase + catchReg] = t.value;
      } else if (f.fn) {
        Object* locals = Locals(f);
        Property* p = locals->FindOwn(catchName, f.version >= 7);
        if (p)
          p->value = t.value;
        else
          locals->props_.Add(catchName).value = t.value;
      } else {
        Frame& fr = f;
        SetVariable(fr, catchName, t.value);
      }
      pc = catchStart;
      try {
        flow = Exec(f, pc, catchStart, finStart);
      } catch (const ScriptThrow& t2) {
        if (!hasFinally) throw;
        pending = t2.value;
        pinned_.push_back(t2.value);
        flow = Flow::Next;
        pc = finEnd;
      }
    } else {
      pending = t.value;
      pinned_.push_back(t.value);
      pc = finEnd;
    }
  }
  std::size_t after = (pc == catchStart || pc == finStart) ? finEnd : pc;
  if (hasFinally) {
    Value ret = f.ret;
    std::size_t p2 = finStart;
    Flow ff = Exec(f, p2, finStart, finEnd);
    if (pending) pinned_.pop_back();
    if (ff == Flow::Return) return kReturned;
    if (p2 != finEnd) after = p2;
    f.ret = ret;
  }
  if (pending) throw ScriptThrow{*pending};
  if (flow == Flow::Return) return kReturned;
  return after;
}

void Vm::CallFrame(Frame& f, Value frame) {
  Object* target = f.target;
  std::string label;
  if (!frame.IsString() && !frame.IsNumber()) frame = Value(ToStr(frame));
  if (!frame.IsNumber()) {
    // Anything but a number names a label (undefined as "undefined").
    const std::string s = frame.IsString() ? frame.str->s() : ToString(frame);
    std::size_t colon = s.rfind(':');
    if (colon != std::string::npos) {
      target = ResolveTargetString(f, s.substr(0, colon));
      label = s.substr(colon + 1);
    } else {
      label = s;
    }
  }
  if (!target || target->cls_ != Cls::Clip) return;
  auto* c = static_cast<ClipObject*>(target);
  int n = 0;
  if (frame.IsNumber()) {
    n = ToInt32(frame.num);
  } else {
    n = c->FrameOf(label);
  }
  if (n > 0) c->CallFrame(*this, n);
}

bool Vm::FrameLoaded(ClipObject& clip, Value frame) {
  double n = frame.IsNumber() ? frame.num : 0;
  if (!frame.IsNumber() || !std::isfinite(n) || n != std::floor(n)) {
    // A label (a fraction too); one that names no frame does not wait.
    n = clip.FrameOf(frame.IsNumber() ? NumberToString(n) : ToString(frame));
    if (n <= 0) return true;
  }
  // Frame numbers wrap as 32-bit integers; a whole movie counts as loaded up
  // to the largest frame count a movie may have.
  constexpr std::int64_t kMostFrames = 16001;
  const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt32(n)) - 1u);
  std::int64_t loaded = clip.FramesLoaded();
  if (loaded >= clip.TotalFrames()) loaded = std::max(loaded, kMostFrames);
  return index < loaded;
}

void Vm::GotoFrame2(Frame& f, Value frame, bool play, int bias) {
  Object* target = f.target;
  if (!frame.IsNumber()) {
    // Anything but a number names a label (undefined as "undefined").
    const std::string s = frame.IsString() ? frame.str->s() : ToString(frame);
    std::size_t colon = s.rfind(':');
    std::string label = s;
    if (colon != std::string::npos) {
      target = ResolveTargetString(f, s.substr(0, colon));
      label = s.substr(colon + 1);
    }
    if (!target || target->cls_ != Cls::Clip) return;
    auto* c = static_cast<ClipObject*>(target);
    int n = c->FrameOf(label);
    if (n > 0) c->GotoFrame(n - 1 + bias, play);
    return;
  }
  if (!target || target->cls_ != Cls::Clip) return;
  auto* c = static_cast<ClipObject*>(target);
  double n = ToNumber(frame);
  if (!std::isfinite(n)) return;
  // A fraction is no frame number: it is looked up as a label.
  if (n != std::floor(n)) {
    int number = c->FrameOf(NumberToString(n));
    if (number > 0) c->GotoFrame(number - 1 + bias, play);
    return;
  }
  // Frame numbers wrap as 32-bit integers; past the end is the last frame.
  auto index =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt32(n)) - 1u + static_cast<std::uint32_t>(bias));
  if (index >= 0) c->GotoFrame(index, play);
}

}  // namespace avm1
