// flash.geom.Matrix: a, b, c, d, tx, ty as plain properties and the affine
// operations on them.
#include <cmath>

#include "engine/avm1/globals/geom_support.h"
#include "engine/avm1/globals/globals.h"

namespace avm1 {

namespace {

using geom::Get;
using geom::Num;
using geom::Put;

// The order matches the constructor's argument order and M's field order; Write and Clone rely on
// it.
constexpr const char* kFields[6] = {"a", "b", "c", "d", "tx", "ty"};

struct M {
  double a, b, c, d, tx, ty;
};

// All six properties are read fresh and converted with Num on every call, since scripts can set
// them as plain properties between calls.
M Read(Vm& vm, Value o) {
  return {Num(vm, Get(vm, o, "a")), Num(vm, Get(vm, o, "b")),  Num(vm, Get(vm, o, "c")),
          Num(vm, Get(vm, o, "d")), Num(vm, Get(vm, o, "tx")), Num(vm, Get(vm, o, "ty"))};
}

void Write(Vm& vm, Value o, const M& m) {
  const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) Put(vm, o, kFields[i], Value(v[i]));
}

Value MatrixConstruct(Vm& vm, Value self, Args args) {
  // With no arguments the matrix is the identity. With any arguments, all six slots are stored
  // exactly as passed, without conversion.
  if (args.size() == 0) {
    Write(vm, self, {1, 0, 0, 1, 0, 0});
    return Value();
  }
  for (std::size_t i = 0; i < 6; ++i) Put(vm, self, kFields[i], args[i]);
  return Value();
}

Value ToStringM(Vm& vm, Value self, Args) {
  return vm.Text(
      geom::Describe(vm, self, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}}));
}

Value Identity(Vm& vm, Value self, Args) {
  Write(vm, self, {1, 0, 0, 1, 0, 0});
  return Value();
}

Value Clone(Vm& vm, Value self, Args) {
  std::vector<Value> v;
  // The raw property values go to the new Matrix, so non-number values carry over unchanged.
  for (const char* f : kFields) v.push_back(Get(vm, self, f));
  return geom::New(vm, "Matrix", v);
}

Value Concat(Vm& vm, Value self, Args args) {
  // A non-object argument leaves the matrix untouched. The result is self followed by the
  // argument; for example, tx 10 concatenated with a scale of a = d = 2 gives tx 20.
  if (!args[0].IsObject()) return Value();
  M m = Read(vm, self), o = Read(vm, args[0]);
  Write(vm, self,
        {m.a * o.a + m.b * o.c, m.a * o.b + m.b * o.d, m.c * o.a + m.d * o.c, m.c * o.b + m.d * o.d,
         m.tx * o.a + m.ty * o.c + o.tx, m.tx * o.b + m.ty * o.d + o.ty});
  return Value();
}

Value Invert(Vm& vm, Value self, Args) {
  M m = Read(vm, self);
  double det = m.a * m.d - m.b * m.c;
  // For example, a = 2, d = 4 and tx = 6 invert to a = 0.5, d = 0.25 and tx = -3.
  M r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
  // The translation is pushed through the already inverted linear part, so the inverse maps
  // translated points back to where they started.
  r.tx = -(r.a * m.tx + r.c * m.ty);
  r.ty = -(r.b * m.tx + r.d * m.ty);
  Write(vm, self, r);
  return Value();
}

Value Rotate(Vm& vm, Value self, Args args) {
  double angle = Num(vm, args[0]);
  // The angle is in radians. The translation rotates too, so (tx, ty) = (1, 0) rotated by pi/2
  // becomes about (0, 1).
  double cs = std::cos(angle), sn = std::sin(angle);
  M m = Read(vm, self);
  Write(vm, self,
        {m.a * cs - m.b * sn, m.a * sn + m.b * cs, m.c * cs - m.d * sn, m.c * sn + m.d * cs, m.tx * cs - m.ty * sn,
         m.tx * sn + m.ty * cs});
  return Value();
}

Value Scale(Vm& vm, Value self, Args args) {
  double sx = Num(vm, args[0]), sy = Num(vm, args[1]);
  M m = Read(vm, self);
  // The translation is scaled as well, so the scale applies after the existing transform.
  Write(vm, self, {m.a * sx, m.b * sy, m.c * sx, m.d * sy, m.tx * sx, m.ty * sy});
  return Value();
}

Value Translate(Vm& vm, Value self, Args args) {
  M m = Read(vm, self);
  m.tx += Num(vm, args[0]);
  m.ty += Num(vm, args[1]);
  Write(vm, self, m);
  return Value();
}

// A missing (undefined) value counts as 0; any other value goes through Num.
double OrZero(Vm& vm, Value v) { return v.IsUndefined() ? 0 : Num(vm, v); }

Value CreateBox(Vm& vm, Value self, Args args) {
  // Here the rotation goes through Num, not OrZero, unlike in createGradientBox.
  double sx = Num(vm, args[0]), sy = Num(vm, args[1]), r = Num(vm, args[2]);
  Write(vm, self,
        {std::cos(r) * sx, std::sin(r) * sy, -std::sin(r) * sx, std::cos(r) * sy, OrZero(vm, args[3]),
         OrZero(vm, args[4])});
  return Value();
}

// A gradient square is 1638.4 twips across in pixels' terms: 32768 / 20.
Value CreateGradientBox(Vm& vm, Value self, Args args) {
  // For example, w = 100, h = 50 and r = 0 give a = 100 / 1638.4, about 0.061, and d about 0.0305,
  // with tx = 50 and ty = 25 centring the gradient in the box.
  double w = Num(vm, args[0]), h = Num(vm, args[1]), r = OrZero(vm, args[2]);
  Write(vm, self,
        {std::cos(r) * w / 1638.4, std::sin(r) * h / 1638.4, -std::sin(r) * w / 1638.4, std::cos(r) * h / 1638.4,
         OrZero(vm, args[3]) + w / 2, OrZero(vm, args[4]) + h / 2});
  return Value();
}

Value Transform(Vm& vm, Value self, Args args, bool delta) {
  M m = Read(vm, self);
  double x = Num(vm, Get(vm, args[0], "x")), y = Num(vm, Get(vm, args[0], "y"));
  // The delta form drops the translation: with a = d = 1 and tx = 5, the point (1, 1) maps to (6,
  // 1), but to (1, 1) as a delta.
  double px = m.a * x + m.c * y + (delta ? 0 : m.tx), py = m.b * x + m.d * y + (delta ? 0 : m.ty);
  return geom::New(vm, "Point", {Value(px), Value(py)});
}

Value TransformPoint(Vm& vm, Value self, Args args) { return Transform(vm, self, args, false); }
Value DeltaTransformPoint(Vm& vm, Value self, Args args) { return Transform(vm, self, args, true); }

}  // namespace

void InstallMatrix(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(MatrixConstruct, MatrixConstruct, proto);
  geom::Package(vm)->Define(vm.Intern("Matrix"), Value(static_cast<Object*>(ctor)));
  vm.Method(proto, "toString", ToStringM);
  vm.Method(proto, "identity", Identity);
  vm.Method(proto, "clone", Clone);
  vm.Method(proto, "concat", Concat);
  vm.Method(proto, "invert", Invert);
  vm.Method(proto, "rotate", Rotate);
  vm.Method(proto, "scale", Scale);
  vm.Method(proto, "translate", Translate);
  vm.Method(proto, "createBox", CreateBox);
  vm.Method(proto, "createGradientBox", CreateGradientBox);
  vm.Method(proto, "transformPoint", TransformPoint);
  vm.Method(proto, "deltaTransformPoint", DeltaTransformPoint);
}

}  // namespace avm1
