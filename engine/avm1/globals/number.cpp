// Number and Boolean: constructors, toString (with radix) and valueOf.
#include <cmath>
#include <limits>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

Value NumberCtor(Vm& vm, Value, Args args) { return Value(args.size() ? vm.ToNumber(args[0]) : 0.0); }

Value NumberConstruct(Vm& vm, Value self, Args args) {
  if (Object* o = self.AsObject()) {
    o->cls_ = Cls::Number;
    o->prim_ = Value(args.size() ? vm.ToNumber(args[0]) : 0.0);
  }
  return self;
}

double ThisNumber(Vm& vm, Value self) {
  if (Object* o = self.AsObject(); o && o->cls_ == Cls::Number) return vm.ToNumber(o->prim_);
  if (self.IsNumber()) return self.num;
  return std::nan("");
}

Value NumberToStringM(Vm& vm, Value self, Args args) {
  double d = ThisNumber(vm, self);
  int radix = args[0].IsUndefined() ? 10 : ToInt32(vm.ToNumber(args[0]));
  return vm.Text(NumberToRadixString(d, radix));
}

Value NumberValueOf(Vm& vm, Value self, Args) { return Value(ThisNumber(vm, self)); }

Value BooleanCtor(Vm& vm, Value, Args args) { return Value(args.size() ? vm.ToBool(args[0]) : false); }

Value BooleanConstruct(Vm& vm, Value self, Args args) {
  if (Object* o = self.AsObject()) {
    o->cls_ = Cls::Boolean;
    o->prim_ = Value(args.size() ? vm.ToBool(args[0]) : false);
  }
  return self;
}

Value BooleanValue(Value self) {
  if (Object* o = self.AsObject(); o && o->cls_ == Cls::Boolean) return o->prim_;
  if (self.IsBool()) return self;
  return Value();
}

Value BooleanToString(Vm& vm, Value self, Args) {
  Value b = BooleanValue(self);
  return b.IsBool() ? Value(vm.ToStr(b)) : Value();
}

Value BooleanValueOf(Vm&, Value self, Args) { return BooleanValue(self); }

}  // namespace

void InstallNumber(Vm& vm) {
  Object* proto = vm.heap().New<Object>(vm.objectProto_, Cls::Number);
  proto->prim_ = Value(0.0);
  vm.numberProto_ = proto;
  NativeFunction* ctor = vm.NewNative(NumberCtor, NumberConstruct, proto);
  vm.global()->Define(vm.Intern("Number"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  constexpr std::uint16_t kConst = flag::DontEnum | flag::DontDelete | flag::ReadOnly;
  ctor->Define(vm.Intern("MAX_VALUE"), Value(std::numeric_limits<double>::max()), kConst);
  ctor->Define(vm.Intern("MIN_VALUE"), Value(std::numeric_limits<double>::denorm_min()), kConst);
  ctor->Define(vm.Intern("NaN"), Value(std::nan("")), kConst);
  ctor->Define(vm.Intern("NEGATIVE_INFINITY"), Value(-HUGE_VAL), kConst);
  ctor->Define(vm.Intern("POSITIVE_INFINITY"), Value(HUGE_VAL), kConst);
  vm.Method(proto, "toString", NumberToStringM);
  vm.Method(proto, "valueOf", NumberValueOf);
}

void InstallBoolean(Vm& vm) {
  Object* proto = vm.heap().New<Object>(vm.objectProto_, Cls::Boolean);
  proto->prim_ = Value(false);
  vm.booleanProto_ = proto;
  NativeFunction* ctor = vm.NewNative(BooleanCtor, BooleanConstruct, proto);
  vm.global()->Define(vm.Intern("Boolean"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(proto, "toString", BooleanToString);
  vm.Method(proto, "valueOf", BooleanValueOf);
}

}  // namespace avm1
