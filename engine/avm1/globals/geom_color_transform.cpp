// flash.geom.ColorTransform: four multipliers and four offsets held natively,
// read and written through enumerable accessors on the prototype, with rgb
// and concat.
#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/geom_support.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/native_twin.h"

namespace avm1 {

namespace {

// red, green, blue, alpha multipliers, then red, green, blue, alpha offsets.
class ColorTransformObject final : public Object {
 public:
  explicit ColorTransformObject(Object* proto) : Object(proto) {}
  // The slots start as an identity transform: multipliers of 1 and offsets of 0.
  double v_[8] = {1, 1, 1, 1, 0, 0, 0, 0};
};

// Every method below returns undefined and changes nothing when this yields null for self.
ColorTransformObject* This(Value self) { return NativeOf<ColorTransformObject>(self); }

// The constructor's alloc_ hook uses this, so instances carry the native v_ array that This looks
// for.
Object* Alloc(Vm& vm, Object* proto) { return vm.heap().New<ColorTransformObject>(proto); }

Value Construct(Vm& vm, Value self, Args args) {
  ColorTransformObject* ct = This(self);
  if (!ct) return Value();
  // Arguments fill the slots in order; unset slots keep their defaults and extras past eight are
  // ignored. For example, new ColorTransform(2) sets only redMultiplier to 2.
  for (std::size_t i = 0; i < 8 && i < args.size(); ++i) ct->v_[i] = vm.ToNumber(args[i]);
  return self;
}

// Each accessor instantiates this with the fixed slot index it reads or writes.
template <int I>
Value GetField(Vm&, Value self, Args) {
  ColorTransformObject* ct = This(self);
  return ct ? Value(ct->v_[I]) : Value();
}

template <int I>
Value SetField(Vm& vm, Value self, Args args) {
  if (ColorTransformObject* ct = This(self)) ct->v_[I] = vm.ToNumber(args[0]);
  return Value();
}

Value GetRgb(Vm&, Value self, Args) {
  ColorTransformObject* ct = This(self);
  if (!ct) return Value();
  // ToInt32 followed by masking to the low 8 bits, so an offset of 300 gives 44 and -1 gives 255.
  auto byte = [](double d) { return static_cast<std::uint32_t>(ToInt32(d)) & 0xFF; };
  // Only the red, green and blue offsets make up rgb. Offsets of 255, 128 and 0 give 0xFF8000,
  // which is 16744448.
  return Value(static_cast<double>((byte(ct->v_[4]) << 16) | (byte(ct->v_[5]) << 8) | byte(ct->v_[6])));
}

// Setting rgb makes the colour solid: offsets from the value, colour multipliers 0.
Value SetRgb(Vm& vm, Value self, Args args) {
  ColorTransformObject* ct = This(self);
  if (!ct) return Value();
  std::uint32_t rgb = ToUint32(vm.ToNumber(args[0]));
  // The alpha multiplier and alpha offset are left as they were. For example, rgb 0x336699 sets
  // the offsets to 51, 102 and 153.
  ct->v_[0] = ct->v_[1] = ct->v_[2] = 0;
  ct->v_[4] = (rgb >> 16) & 0xFF;
  ct->v_[5] = (rgb >> 8) & 0xFF;
  ct->v_[6] = rgb & 0xFF;
  return Value();
}

// this = this applied after `second`.
Value Concat(Vm&, Value self, Args args) {
  ColorTransformObject* ct = This(self);
  ColorTransformObject* o = This(args[0]);
  if (!ct || !o) return Value();
  // Each offset is updated before its multiplier because it needs this object's original
  // multiplier. With red multiplier 2 and offset 10, and a second transform with multiplier 3 and
  // offset 5, the new offset is 10 + 5 * 2 = 20 and the new multiplier is 6.
  for (int i = 0; i < 4; ++i) {
    ct->v_[4 + i] += o->v_[4 + i] * ct->v_[i];
    ct->v_[i] *= o->v_[i];
  }
  return Value();
}

Value ToStringM(Vm& vm, Value self, Args) {
  return vm.Text(geom::Describe(vm, self,
                                {{"redMultiplier", "redMultiplier"},
                                 {"greenMultiplier", "greenMultiplier"},
                                 {"blueMultiplier", "blueMultiplier"},
                                 {"alphaMultiplier", "alphaMultiplier"},
                                 {"redOffset", "redOffset"},
                                 {"greenOffset", "greenOffset"},
                                 {"blueOffset", "blueOffset"},
                                 {"alphaOffset", "alphaOffset"}}));
}

}  // namespace

void InstallColorTransform(Vm& vm) {
  Object* proto = vm.NewObject();
  // The same native serves as both the call and the construct entry.
  NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  ctor->alloc_ = Alloc;
  geom::Package(vm)->Define(vm.Intern("ColorTransform"), Value(static_cast<Object*>(ctor)));
  // Enumerable, in this order of definition (for-in lists them newest first).
  Accessor(vm, proto, "alphaMultiplier", GetField<3>, SetField<3>, 0);
  Accessor(vm, proto, "redMultiplier", GetField<0>, SetField<0>, 0);
  Accessor(vm, proto, "greenMultiplier", GetField<1>, SetField<1>, 0);
  Accessor(vm, proto, "blueMultiplier", GetField<2>, SetField<2>, 0);
  Accessor(vm, proto, "alphaOffset", GetField<7>, SetField<7>, 0);
  Accessor(vm, proto, "redOffset", GetField<4>, SetField<4>, 0);
  Accessor(vm, proto, "greenOffset", GetField<5>, SetField<5>, 0);
  Accessor(vm, proto, "blueOffset", GetField<6>, SetField<6>, 0);
  Accessor(vm, proto, "rgb", GetRgb, SetRgb, 0);
  vm.Method(proto, "concat", Concat, 0);
  vm.Method(proto, "toString", ToStringM, 0);
}

}  // namespace avm1
