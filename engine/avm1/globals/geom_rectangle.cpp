// flash.geom.Rectangle: x, y, width, height as plain properties, the edges
// and corners as accessors, and the set operations.
#include <algorithm>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/geom_support.h"
#include "engine/avm1/globals/globals.h"

namespace avm1 {

namespace {

using geom::Get;
using geom::Num;
using geom::Put;

struct R {
  double x, y, w, h;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  // Written with negation so that a NaN width or height also counts as empty.
  bool Empty() const { return !(w > 0) || !(h > 0); }
};

R Read(Vm& vm, Value o) {
  return {Num(vm, Get(vm, o, "x")), Num(vm, Get(vm, o, "y")), Num(vm, Get(vm, o, "width")),
          Num(vm, Get(vm, o, "height"))};
}

void Write(Vm& vm, Value o, const R& r) {
  Put(vm, o, "x", Value(r.x));
  Put(vm, o, "y", Value(r.y));
  Put(vm, o, "width", Value(r.w));
  Put(vm, o, "height", Value(r.h));
}

Value NewRect(Vm& vm, const R& r) {
  return geom::New(vm, "Rectangle", {Value(r.x), Value(r.y), Value(r.w), Value(r.h)});
}
Value NewPoint(Vm& vm, double x, double y) { return geom::New(vm, "Point", {Value(x), Value(y)}); }

Value RectConstruct(Vm& vm, Value self, Args args) {
  if (args.size() == 0) {
    // With no arguments all four fields are 0; otherwise the four arguments are stored as given,
    // without conversion.
    Write(vm, self, {0, 0, 0, 0});
    return Value();
  }
  Put(vm, self, "x", args[0]);
  Put(vm, self, "y", args[1]);
  Put(vm, self, "width", args[2]);
  Put(vm, self, "height", args[3]);
  return Value();
}

Value ToStringM(Vm& vm, Value self, Args) {
  return vm.Text(geom::Describe(vm, self, {{"x", "x"}, {"y", "y"}, {"w", "width"}, {"h", "height"}}));
}

Value Clone(Vm& vm, Value self, Args) {
  return geom::New(vm, "Rectangle",
                   {Get(vm, self, "x"), Get(vm, self, "y"), Get(vm, self, "width"), Get(vm, self, "height")});
}

// Edges are half-open: (0, 0, 10, 10) contains (0, 0) but not (10, 5).
bool Contains(const R& r, double x, double y) { return x >= r.x && x < r.Right() && y >= r.y && y < r.Bottom(); }

Value ContainsM(Vm& vm, Value self, Args args) {
  return Value(Contains(Read(vm, self), Num(vm, args[0]), Num(vm, args[1])));
}
Value ContainsPoint(Vm& vm, Value self, Args args) {
  return Value(Contains(Read(vm, self), Num(vm, Get(vm, args[0], "x")), Num(vm, Get(vm, args[0], "y"))));
}
Value ContainsRectangle(Vm& vm, Value self, Args args) {
  R r = Read(vm, self), o = Read(vm, args[0]);
  // Edges are inclusive and emptiness is not checked, so every rectangle contains itself.
  return Value(o.x >= r.x && o.y >= r.y && o.Right() <= r.Right() && o.Bottom() <= r.Bottom());
}
Value Equals(Vm& vm, Value self, Args args) {
  // Any object is accepted, not only Rectangles; the four fields are compared as numbers after
  // Num.
  if (!args[0].IsObject()) return Value(false);
  R r = Read(vm, self), o = Read(vm, args[0]);
  return Value(r.x == o.x && r.y == o.y && r.w == o.w && r.h == o.h);
}
Value Inflate(Vm& vm, Value self, Args args) {
  R r = Read(vm, self);
  double dx = Num(vm, args[0]), dy = Num(vm, args[1]);
  // The rectangle grows on both sides: (0, 0, 10, 10).inflate(2, 3) gives (-2, -3, 14, 16).
  Write(vm, self, {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy});
  return Value();
}
Value InflatePoint(Vm& vm, Value self, Args args) {
  Value xy[2] = {Get(vm, args[0], "x"), Get(vm, args[0], "y")};
  return Inflate(vm, self, Args{xy, 2});
}
R Intersect(const R& a, const R& b) {
  double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  double r = std::min(a.Right(), b.Right()), bt = std::min(a.Bottom(), b.Bottom());
  // (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5, 5). Rectangles that only touch or do not
  // overlap give all zeros.
  if (r <= x || bt <= y) return {0, 0, 0, 0};
  return {x, y, r - x, bt - y};
}
Value Intersection(Vm& vm, Value self, Args args) { return NewRect(vm, Intersect(Read(vm, self), Read(vm, args[0]))); }
// True only when the overlap has positive width and height.
Value Intersects(Vm& vm, Value self, Args args) { return Value(!Intersect(Read(vm, self), Read(vm, args[0])).Empty()); }
Value IsEmpty(Vm& vm, Value self, Args) { return Value(Read(vm, self).Empty()); }
Value Offset(Vm& vm, Value self, Args args) {
  R r = Read(vm, self);
  r.x += Num(vm, args[0]);
  r.y += Num(vm, args[1]);
  Write(vm, self, r);
  return Value();
}
Value OffsetPoint(Vm& vm, Value self, Args args) {
  Value xy[2] = {Get(vm, args[0], "x"), Get(vm, args[0], "y")};
  return Offset(vm, self, Args{xy, 2});
}
Value SetEmpty(Vm& vm, Value self, Args) {
  Write(vm, self, {0, 0, 0, 0});
  return Value();
}
Value Union(Vm& vm, Value self, Args args) {
  R a = Read(vm, self), b = Read(vm, args[0]);
  // An empty side is ignored and a copy of the other is returned. Otherwise (0, 0, 5, 5) and (10,
  // 10, 5, 5) give (0, 0, 15, 15).
  if (a.Empty()) return NewRect(vm, b);
  if (b.Empty()) return NewRect(vm, a);
  double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return NewRect(vm, {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y});
}

Value GetLeft(Vm& vm, Value self, Args) { return Get(vm, self, "x"); }
Value SetLeft(Vm& vm, Value self, Args args) {
  // The right edge stays put: x = 0, w = 10 and left = 4 give width 6. The width must be computed
  // from the old x before x is overwritten.
  R r = Read(vm, self);
  double x = Num(vm, args[0]);
  Put(vm, self, "width", Value(r.w + r.x - x));
  Put(vm, self, "x", Value(x));
  return Value();
}
Value GetTop(Vm& vm, Value self, Args) { return Get(vm, self, "y"); }
Value SetTop(Vm& vm, Value self, Args args) {
  R r = Read(vm, self);
  double y = Num(vm, args[0]);
  Put(vm, self, "height", Value(r.h + r.y - y));
  Put(vm, self, "y", Value(y));
  return Value();
}
Value GetRight(Vm& vm, Value self, Args) { return Value(Read(vm, self).Right()); }
Value SetRight(Vm& vm, Value self, Args args) {
  // x stays fixed and only the width changes, so right = 15 with x = 5 gives width 10.
  Put(vm, self, "width", Value(Num(vm, args[0]) - Read(vm, self).x));
  return Value();
}
Value GetBottom(Vm& vm, Value self, Args) { return Value(Read(vm, self).Bottom()); }
Value SetBottom(Vm& vm, Value self, Args args) {
  Put(vm, self, "height", Value(Num(vm, args[0]) - Read(vm, self).y));
  return Value();
}
Value GetSize(Vm& vm, Value self, Args) {
  R r = Read(vm, self);
  // The size is returned as a new Point(width, height).
  return NewPoint(vm, r.w, r.h);
}
Value SetSize(Vm& vm, Value self, Args args) {
  // The point's x and y are copied into width and height without conversion.
  Put(vm, self, "width", Get(vm, args[0], "x"));
  Put(vm, self, "height", Get(vm, args[0], "y"));
  return Value();
}
Value GetTopLeft(Vm& vm, Value self, Args) {
  R r = Read(vm, self);
  return NewPoint(vm, r.x, r.y);
}
Value SetTopLeft(Vm& vm, Value self, Args args) {
  Value x = Get(vm, args[0], "x"), y = Get(vm, args[0], "y");
  // The bottom-right corner stays fixed. Each setter reads the rectangle again, so the left edge
  // is set before the top.
  SetLeft(vm, self, Args{&x, 1});
  SetTop(vm, self, Args{&y, 1});
  return Value();
}
Value GetBottomRight(Vm& vm, Value self, Args) {
  R r = Read(vm, self);
  return NewPoint(vm, r.Right(), r.Bottom());
}
Value SetBottomRight(Vm& vm, Value self, Args args) {
  Value x = Get(vm, args[0], "x"), y = Get(vm, args[0], "y");
  // x and y stay fixed; only the width and height change.
  SetRight(vm, self, Args{&x, 1});
  SetBottom(vm, self, Args{&y, 1});
  return Value();
}

}  // namespace

void InstallRectangle(Vm& vm) {
  Object* proto = vm.NewObject();
  NativeFunction* ctor = vm.NewNative(RectConstruct, RectConstruct, proto);
  geom::Package(vm)->Define(vm.Intern("Rectangle"), Value(static_cast<Object*>(ctor)));
  vm.Method(proto, "toString", ToStringM);
  vm.Method(proto, "clone", Clone);
  vm.Method(proto, "contains", ContainsM);
  vm.Method(proto, "containsPoint", ContainsPoint);
  vm.Method(proto, "containsRectangle", ContainsRectangle);
  vm.Method(proto, "equals", Equals);
  vm.Method(proto, "inflate", Inflate);
  vm.Method(proto, "inflatePoint", InflatePoint);
  vm.Method(proto, "intersection", Intersection);
  vm.Method(proto, "intersects", Intersects);
  vm.Method(proto, "isEmpty", IsEmpty);
  vm.Method(proto, "offset", Offset);
  vm.Method(proto, "offsetPoint", OffsetPoint);
  vm.Method(proto, "setEmpty", SetEmpty);
  vm.Method(proto, "union", Union);
  // These edge and corner accessors go on the prototype and read and write the plain x, y, width
  // and height properties.
  Accessor(vm, proto, "left", GetLeft, SetLeft);
  Accessor(vm, proto, "top", GetTop, SetTop);
  Accessor(vm, proto, "right", GetRight, SetRight);
  Accessor(vm, proto, "bottom", GetBottom, SetBottom);
  Accessor(vm, proto, "size", GetSize, SetSize);
  Accessor(vm, proto, "topLeft", GetTopLeft, SetTopLeft);
  Accessor(vm, proto, "bottomRight", GetBottomRight, SetBottomRight);
}

}  // namespace avm1
