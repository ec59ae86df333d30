// flash.geom.Point: x and y as plain properties, the vector operations.
#include <cmath>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/geom_support.h"
#include "engine/avm1/globals/globals.h"

namespace avm1 {

namespace {

using geom::Get;
using geom::Num;
using geom::Put;

// The coordinate values go to the Point constructor as they are, without conversion.
Value NewPoint(Vm& vm, Value x, Value y) { return geom::New(vm, "Point", {x, y}); }

Value PointConstruct(Vm& vm, Value self, Args args) {
  // Once any argument is passed, both coordinates come from the argument list; only a call with no
  // arguments makes both 0.
  bool given = args.size() > 0;
  Put(vm, self, "x", given ? args[0] : Value(0));
  Put(vm, self, "y", given ? args[1] : Value(0));
  return Value();
}

Value ToStringM(Vm& vm, Value self, Args) { return vm.Text(geom::Describe(vm, self, {{"x", "x"}, {"y", "y"}})); }

Value AddM(Vm& vm, Value self, Args args) {
  // add combines the raw values through geom::Add, while subtract always converts both sides with
  // Num first.
  return NewPoint(vm, geom::Add(vm, Get(vm, self, "x"), Get(vm, args[0], "x")),
                  geom::Add(vm, Get(vm, self, "y"), Get(vm, args[0], "y")));
}

Value Subtract(Vm& vm, Value self, Args args) {
  return NewPoint(vm, Value(Num(vm, Get(vm, self, "x")) - Num(vm, Get(vm, args[0], "x"))),
                  Value(Num(vm, Get(vm, self, "y")) - Num(vm, Get(vm, args[0], "y"))));
}

double Length(Vm& vm, Value p) {
  double x = Num(vm, Get(vm, p, "x")), y = Num(vm, Get(vm, p, "y"));
  return std::sqrt(x * x + y * y);
}

Value LengthGet(Vm& vm, Value self, Args) { return Value(Length(vm, self)); }

// a.subtract(b).length, through whatever `a` has as those.
Value Distance(Vm& vm, Value, Args args) {
  Value b = args[1];
  // Because subtract is looked up on the first point, an overriding subtract or length is the one
  // that gets used.
  Value d = vm.CallMethod(args[0], vm.Intern("subtract"), Args{&b, 1});
  return Get(vm, d, "length");
}

Value Equals(Vm& vm, Value self, Args args) {
  Object* o = args[0].AsObject();
  if (!o) return Value(false);
  // The argument must be an instance of the Point constructor found in the package at call time.
  // Coordinates of the same type are then compared: numbers with ==, so NaN never matches, and
  // other values by their string form.
  Value ctor = vm.Get(geom::Package(vm), vm.Intern("Point"));
  if (!vm.InstanceOf(args[0], ctor)) return Value(false);
  auto same = [&](const char* n) {
    Value a = Get(vm, self, n), b = Get(vm, args[0], n);
    return a.type == b.type && (a.IsNumber() ? a.num == b.num : vm.ToString(a) == vm.ToString(b));
  };
  return Value(same("x") && same("y"));
}

Value Clone(Vm& vm, Value self, Args) { return NewPoint(vm, Get(vm, self, "x"), Get(vm, self, "y")); }

Value Interpolate(Vm& vm, Value, Args args) {
  double f = Num(vm, args[2]);
  auto mix = [&](const char* n) {
    double a = Num(vm, Get(vm, args[0], n)), b = Num(vm, Get(vm, args[1], n));
    // An f of 1 gives the first point and an f of 0 gives the second; f = 0.5 between (10, 10) and
    // (0, 0) gives (5, 5).
    return Value(b + f * (a - b));
  };
  return NewPoint(vm, mix("x"), mix("y"));
}

Value Normalize(Vm& vm, Value self, Args args) {
  Value x = Get(vm, self, "x"), y = Get(vm, self, "y");
  // Nothing changes unless x and y are already numbers, and a zero-length point is left as it is.
  // For example, (3, 4).normalize(10) has length 5, scale 2, and gives (6, 8).
  if (!x.IsNumber() || !y.IsNumber()) return Value();
  double len = std::sqrt(x.num * x.num + y.num * y.num);
  if (len > 0) {
    double f = Num(vm, args[0]) / len;
    Put(vm, self, "x", Value(x.num * f));
    Put(vm, self, "y", Value(y.num * f));
  }
  return Value();
}

Value Offset(Vm& vm, Value self, Args args) {
  Put(vm, self, "x", geom::Add(vm, Get(vm, self, "x"), args[0]));
  Put(vm, self, "y", geom::Add(vm, Get(vm, self, "y"), args[1]));
  return Value();
}

Value Polar(Vm& vm, Value, Args args) {
  double len = Num(vm, args[0]), angle = Num(vm, args[1]);
  // The angle is in radians.
  return NewPoint(vm, Value(len * std::cos(angle)), Value(len * std::sin(angle)));
}

}  // namespace

void InstallPoint(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(PointConstruct, PointConstruct, proto);
  geom::Package(vm)->Define(vm.Intern("Point"), Value(static_cast<Object*>(ctor)));
  // distance, interpolate and polar go on the constructor itself, not on the prototype.
  vm.Method(ctor, "distance", Distance);
  vm.Method(ctor, "interpolate", Interpolate);
  vm.Method(ctor, "polar", Polar);
  vm.Method(proto, "add", AddM);
  vm.Method(proto, "subtract", Subtract);
  vm.Method(proto, "equals", Equals);
  vm.Method(proto, "clone", Clone);
  vm.Method(proto, "normalize", Normalize);
  vm.Method(proto, "offset", Offset);
  vm.Method(proto, "toString", ToStringM);
  // length has no setter, so it can only be read.
  Accessor(vm, proto, "length", LengthGet, nullptr);
}

}  // namespace avm1
