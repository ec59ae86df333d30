#include "engine/script/transform_class.h"

#include <cmath>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/geom_support.h"
#include "engine/display/container.h"
#include "engine/script/clip_ref.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;
namespace geom = avm1::geom;

// The clip a Transform stands for.
struct TransformData final : avm1::NativeData {
  avm1::Object* clip = nullptr;
  void Trace(avm1::Tracer& t) override { t.Mark(clip); }
};

DisplayObject* TargetOf(Value self) {
  avm1::Object* o = self.AsObject();
  const TransformData* data = o ? o->NativeAs<TransformData>() : nullptr;
  return data && data->clip ? DisplayOf(Value(data->clip)) : nullptr;
}

Value MatrixValue(Vm& vm, const swf::Matrix& m) {
  return geom::New(vm, "Matrix",
                   {Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.tx / 20.0), Value(m.ty / 20.0)});
}

Value ColorValue(Vm& vm, const swf::ColorTransform& c) {
  return geom::New(vm, "ColorTransform",
                   {Value(c.rMul), Value(c.gMul), Value(c.bMul), Value(c.aMul), Value(c.rAdd), Value(c.gAdd),
                    Value(c.bAdd), Value(c.aAdd)});
}

swf::ColorTransform WorldColor(const DisplayObject& d) {
  swf::ColorTransform c = d.GetColorTransform();
  for (const Container* p = d.Parent(); p; p = p->Parent()) c = p->GetColorTransform() * c;
  return c;
}

// A transform needs its clip: without one the object stays plain and `new`
// gives undefined.
Value Construct(Vm&, Value self, Args args) {
  avm1::Object* o = self.AsObject();
  if (!o || !DisplayOf(args[0])) return Value();
  auto data = std::make_unique<TransformData>();
  data->clip = args[0].AsObject();
  o->native_ = std::move(data);
  return self;
}

Value GetMatrix(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(self);
  return d ? MatrixValue(vm, d->GetMatrix()) : Value();
}

Value SetMatrix(Vm& vm, Value self, Args args) {
  DisplayObject* d = TargetOf(self);
  if (!d || !args[0].IsObject()) return Value();
  auto num = [&](const char* name) { return vm.ToNumber(geom::Get(vm, args[0], name)); };
  swf::Matrix m{num("a"), num("b"), num("c"), num("d"), std::round(num("tx") * 20.0), std::round(num("ty") * 20.0)};
  if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
      !std::isfinite(m.tx) || !std::isfinite(m.ty))
    return Value();
  d->SetMatrix(m);
  d->SetTransformedByScript(true);
  return Value();
}

Value GetConcatenatedMatrix(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(self);
  return d ? MatrixValue(vm, d->WorldMatrix()) : Value();
}

Value GetColorTransform(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(self);
  return d ? ColorValue(vm, d->GetColorTransform()) : Value();
}

Value SetColorTransform(Vm& vm, Value self, Args args) {
  DisplayObject* d = TargetOf(self);
  if (!d || !args[0].IsObject()) return Value();
  auto num = [&](const char* name) { return vm.ToNumber(geom::Get(vm, args[0], name)); };
  swf::ColorTransform c;
  c.rMul = num("redMultiplier");
  c.gMul = num("greenMultiplier");
  c.bMul = num("blueMultiplier");
  c.aMul = num("alphaMultiplier");
  c.rAdd = num("redOffset");
  c.gAdd = num("greenOffset");
  c.bAdd = num("blueOffset");
  c.aAdd = num("alphaOffset");
  d->SetColorTransform(c);
  return Value();
}

Value GetConcatenatedColorTransform(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(self);
  return d ? ColorValue(vm, WorldColor(*d)) : Value();
}

Value GetPixelBounds(Vm& vm, Value self, Args) {
  DisplayObject* d = TargetOf(self);
  if (!d) return Value();
  const Bounds b = d->LocalBounds().Transformed(d->WorldMatrix());
  if (b.empty) return geom::New(vm, "Rectangle", {Value(0.0), Value(0.0), Value(0.0), Value(0.0)});
  const double x = std::floor(b.xMin / 20.0), y = std::floor(b.yMin / 20.0);
  return geom::New(vm, "Rectangle",
                   {Value(x), Value(y), Value(std::ceil(b.xMax / 20.0) - x), Value(std::ceil(b.yMax / 20.0) - y)});
}

// MovieClip.transform: a new Transform of the clip; setting one takes its
// clip's matrix and colour transform.
Value GetClipTransform(Vm& vm, Value self, Args) {
  if (!DisplayOf(self)) return Value();
  return geom::New(vm, "Transform", {self});
}

Value SetClipTransform(Vm&, Value self, Args args) {
  DisplayObject* d = DisplayOf(self);
  const DisplayObject* from = TargetOf(args[0]);
  if (!d || !from) return Value();
  d->SetMatrix(from->GetMatrix());
  d->SetColorTransform(from->GetColorTransform());
  d->SetTransformedByScript(true);
  return Value();
}

}  // namespace

void InstallTransform(Vm& vm, avm1::Object* clipProto) {
  if (vm.version() < 8) return;
  avm1::Object* proto = vm.NewObject();
  avm1::NativeFunction* ctor = vm.NewNative(Construct, Construct, proto);
  ctor->constructResult_ = true;
  geom::Package(vm)->Define(vm.Intern("Transform"), Value(static_cast<avm1::Object*>(ctor)));
  avm1::Accessor(vm, proto, "matrix", GetMatrix, SetMatrix);
  avm1::Accessor(vm, proto, "concatenatedMatrix", GetConcatenatedMatrix, nullptr);
  avm1::Accessor(vm, proto, "colorTransform", GetColorTransform, SetColorTransform);
  avm1::Accessor(vm, proto, "concatenatedColorTransform", GetConcatenatedColorTransform, nullptr);
  avm1::Accessor(vm, proto, "pixelBounds", GetPixelBounds, nullptr);
  avm1::Accessor(vm, clipProto, "transform", GetClipTransform, SetClipTransform);
}

}  // namespace engine::script
