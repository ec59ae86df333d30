#include "engine/script/color_class.h"

#include <cmath>
#include <cstdint>

#include "engine/script/clip_path.h"
#include "engine/script/clip_ref.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// The display object the colour's `target` names now (a clip or a path from the root).
DisplayObject* TargetOf(Vm& vm, Value self) {
  avm1::Object* color = self.AsObject();
  if (!color) return nullptr;
  const Value target = vm.Get(color, vm.Intern("target"));
  ClipRef* ref = dynamic_cast<ClipRef*>(target.AsObject());
  if (!ref && target.IsString() && !vm.ToString(target).empty()) {
    if (auto* root = dynamic_cast<ClipRef*>(vm.root_)) ref = ResolveClipPath(vm, *root, vm.ToString(target));
  }
  return ref ? ref->Display() : nullptr;
}

// Multipliers are kept as 8.8 fixed point and offsets as 16-bit integers, both wrapping.
double ToMultiplier(Vm& vm, Value percent) {
  const auto fixed = static_cast<std::int16_t>(avm1::ToInt32(vm.ToNumber(percent) * 256.0 / 100.0));
  return fixed / 256.0;
}
double ToOffset(Vm& vm, Value v) { return static_cast<std::int16_t>(avm1::ToInt32(vm.ToNumber(v))); }

Value Construct(Vm& vm, Value self, Args args) {
  if (avm1::Object* o = self.AsObject()) vm.Set(o, vm.Intern("target"), args[0]);
  return Value();
}

Value GetTransform(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(vm, self);
  if (!d) return Value();
  const swf::ColorTransform& c = d->GetColorTransform();
  avm1::Object* out = vm.NewObject();
  const std::pair<const char*, double> fields[] = {
      {"ra", c.rMul * 100}, {"rb", c.rAdd}, {"ga", c.gMul * 100}, {"gb", c.gAdd},
      {"ba", c.bMul * 100}, {"bb", c.bAdd}, {"aa", c.aMul * 100}, {"ab", c.aAdd},
  };
  for (const auto& [name, value] : fields) vm.Set(out, vm.Intern(name), Value(value));
  return Value(out);
}

// Sets the fields the object has of its own; the rest stay.
Value SetTransform(Vm& vm, Value self, Args args) {
  DisplayObject* d = TargetOf(vm, self);
  avm1::Object* in = args[0].AsObject();
  if (!d || !in) return Value();
  swf::ColorTransform c = d->GetColorTransform();
  auto take = [&](const char* name, double& field, bool multiplier) {
    avm1::Str* atom = vm.Intern(name);
    if (!vm.HasOwn(in, atom)) return;
    const Value v = vm.Get(in, atom);
    field = multiplier ? ToMultiplier(vm, v) : ToOffset(vm, v);
  };
  take("ra", c.rMul, true);
  take("ga", c.gMul, true);
  take("ba", c.bMul, true);
  take("aa", c.aMul, true);
  take("rb", c.rAdd, false);
  take("gb", c.gAdd, false);
  take("bb", c.bAdd, false);
  take("ab", c.aAdd, false);
  d->SetColorTransform(c);
  d->SetTransformedByScript(true);
  return Value();
}

Value GetRgb(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(vm, self);
  if (!d) return Value();
  const swf::ColorTransform& c = d->GetColorTransform();
  const auto r = static_cast<std::int32_t>(c.rAdd), g = static_cast<std::int32_t>(c.gAdd),
             b = static_cast<std::int32_t>(c.bAdd);
  return Value(static_cast<double>(static_cast<std::int32_t>(
      static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b))));
}

// The colour becomes the offsets; the colour multipliers go to 0, alpha stays.
Value SetRgb(Vm& vm, Value self, Args args) {
  DisplayObject* d = TargetOf(vm, self);
  if (!d) return Value();
  const auto rgb = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(args[0])));
  swf::ColorTransform c = d->GetColorTransform();
  c.rMul = c.gMul = c.bMul = 0;
  c.rAdd = rgb >> 16 & 0xFF;
  c.gAdd = rgb >> 8 & 0xFF;
  c.bAdd = rgb & 0xFF;
  d->SetColorTransform(c);
  d->SetTransformedByScript(true);
  return Value();
}

}  // namespace

void InstallColor(Vm& vm) {
  avm1::Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  vm.global()->Define(vm.Intern("Color"), Value(static_cast<avm1::Object*>(ctor)), avm1::flag::DontEnum);
  vm.Method(proto, "getTransform", GetTransform);
  vm.Method(proto, "setTransform", SetTransform);
  vm.Method(proto, "getRGB", GetRgb);
  vm.Method(proto, "setRGB", SetRgb);
}

}  // namespace engine::script
