// flash.filters: BitmapFilter and its eight filters as script objects. Each
// keeps its figures as native state and clamps what scripts write the way the
// reference stores them (colours to 24 bits, alphas to bytes, blur and
// strength to 0..255, quality to 0..15).
#include "engine/avm1/globals/filters.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/avm1/error.h"
#include "engine/avm1/function.h"
#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/globals/package.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

using filters::FilterData;
using filters::Kind;

// Indexed by Kind as an integer in NewFilter and InstallFilters, so the order must follow the Kind
// enum.
const char* const kClassNames[] = {"DropShadowFilter",  "BlurFilter",          "GlowFilter",
                                   "BevelFilter",       "GradientGlowFilter",  "ConvolutionFilter",
                                   "ColorMatrixFilter", "GradientBevelFilter", "DisplacementMapFilter"};

// Null for non-objects and for objects whose native state is not FilterData. Every getter and
// setter then returns undefined without doing anything.
FilterData* Data(Value self) {
  Object* o = self.AsObject();
  return o ? o->NativeAs<FilterData>() : nullptr;
}

// NaN maps to the low bound. For example, a NaN blur stores 0 and a quality of 20 stores 15.
double Clamp(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Wraps to a 32-bit integer and keeps the low 24 bits: -1 becomes 0xFFFFFF, and 0x1FF0000 becomes
// 0xFF0000.
std::uint32_t ToColor(Vm& vm, Value v) { return static_cast<std::uint32_t>(ToInt32(vm.ToNumber(v))) & 0xFFFFFF; }

// Alphas are kept as bytes: a colour's alpha truncated, a gradient's rounded.
double ByteAlpha(Vm& vm, Value v, bool round) {
  double a = vm.ToNumber(v);
  a = std::isnan(a) ? 1 : std::clamp(a, 0.0, 1.0);
  // For example, 0.5 is 127.5 steps: truncated it stores 127/255 (about 0.498), rounded it stores
  // 128/255 (about 0.502). NaN counts as 1.
  const double byte = round ? std::round(a * 255) : std::floor(a * 255);
  return byte / 255;
}

// The elements of an array-like value (its `length` and indexed members).
std::vector<Value> Elements(Vm& vm, Value v, std::size_t cap = 4096) {
  std::vector<Value> out;
  if (!v.IsObject() && !v.IsString()) return out;
  // Strings count as well, through their length.
  const double n = vm.ToNumber(vm.GetMember(v, vm.atoms().length));
  // A length that is NaN, zero or negative gives no elements. A fractional length is truncated, so
  // 2.5 reads two elements, and anything above cap reads only cap.
  if (!(n > 0)) return out;
  const auto count = static_cast<std::size_t>(std::min<double>(n, static_cast<double>(cap)));
  for (std::size_t i = 0; i < count; ++i) out.push_back(vm.GetMember(v, Value(vm.NumberStr(double(i)))));
  return out;
}

// The first `count` entries of a gradient's alphas or ratios (the rest is
// kept for a longer colour list later).
std::vector<double> Visible(const std::vector<double>& all, std::size_t count) {
  // A vector shorter than count comes back whole.
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size()))};
}

// Getters return a fresh array on each read, so changing it leaves the filter alone until the
// array is assigned back.
Value NumberArray(Vm& vm, const std::vector<double>& values) {
  ArrayObject* a = vm.NewArray();
  for (double d : values) a->elems_.push_back(Value(d));
  return Value(static_cast<Object*>(a));
}

// Selects which FilterData member an instance of Get or Set reads or writes.
enum class Field {
  Distance,
  Angle,
  Color,
  Alpha,
  HighlightColor,
  HighlightAlpha,
  ShadowColor,
  ShadowAlpha,
  BlurX,
  BlurY,
  Strength,
  Quality,
  Inner,
  Knockout,
  HideObject,
  Type,
  Colors,
  Alphas,
  Ratios,
  Matrix,
  MatrixX,
  MatrixY,
  Divisor,
  Bias,
  PreserveAlpha,
  ClampEdges,
  MapBitmap,
  MapPoint,
  ComponentX,
  ComponentY,
  ScaleX,
  ScaleY,
  Mode
};

// Builds a new flash.geom.Point on each call, with the class looked up from the package at call
// time.
Value MakePoint(Vm& vm, double x, double y) {
  Object* geom = FlashPackage(vm, "geom");
  Value args[2] = {Value(x), Value(y)};
  return vm.Construct(vm.Get(geom, vm.Intern("Point")), Args{args, 2});
}

template <Field F>
Value Get(Vm& vm, Value self, Args) {
  FilterData* d = Data(self);
  if (!d) return Value();
  switch (F) {
    case Field::Distance:
      return Value(d->distance);
    case Field::Angle:
      return Value(d->angle);
    case Field::Color:
      return Value(static_cast<double>(d->color));
    case Field::Alpha:
      return Value(d->alpha);
    case Field::HighlightColor:
      return Value(static_cast<double>(d->highlightColor));
    case Field::HighlightAlpha:
      return Value(d->highlightAlpha);
    case Field::ShadowColor:
      return Value(static_cast<double>(d->shadowColor));
    case Field::ShadowAlpha:
      return Value(d->shadowAlpha);
    case Field::BlurX:
      return Value(d->blurX);
    case Field::BlurY:
      return Value(d->blurY);
    case Field::Strength:
      return Value(d->strength);
    case Field::Quality:
      return Value(d->quality);
    case Field::Inner:
      return Value(d->inner);
    case Field::Knockout:
      return Value(d->knockout);
    case Field::HideObject:
      return Value(d->hideObject);
    case Field::Type:
      return vm.Text(d->type);
    case Field::Colors: {
      std::vector<double> c(d->colors.begin(), d->colors.end());
      return NumberArray(vm, c);
    }
    case Field::Alphas:
      // Only as many alphas and ratios as there are colours are shown.
      return NumberArray(vm, Visible(d->alphas, d->colors.size()));
    case Field::Ratios:
      return NumberArray(vm, Visible(d->ratios, d->colors.size()));
    case Field::Matrix:
      return NumberArray(vm, d->matrix);
    case Field::MatrixX:
      return Value(d->matrixX);
    case Field::MatrixY:
      return Value(d->matrixY);
    case Field::Divisor:
      return Value(d->divisor);
    case Field::Bias:
      return Value(d->bias);
    case Field::PreserveAlpha:
      return Value(d->preserveAlpha);
    case Field::ClampEdges:
      return Value(d->clamp);
    case Field::MapBitmap:
      // undefined when no map bitmap has been set.
      return d->mapBitmap ? Value(d->mapBitmap) : Value();
    case Field::MapPoint:
      return MakePoint(vm, d->mapX, d->mapY);
    case Field::ComponentX:
      return Value(d->componentX);
    case Field::ComponentY:
      return Value(d->componentY);
    case Field::ScaleX:
      return Value(d->scaleX);
    case Field::ScaleY:
      return Value(d->scaleY);
    case Field::Mode:
      return vm.Text(d->mode);
  }
  return Value();
}

// Grows only, padding with zeros. For example, matrixX 3 and matrixY 3 over four entries gives
// nine entries, the last five 0; a longer matrix is never cut.
void GrowMatrix(FilterData* d) {
  const auto cells = static_cast<std::size_t>(d->matrixX * d->matrixY);
  if (d->matrix.size() < cells) d->matrix.resize(cells, 0);
}

template <Field F>
Value Set(Vm& vm, Value self, Args args) {
  FilterData* d = Data(self);
  if (!d) return Value();
  const Value v = args[0];
  switch (F) {
    case Field::Distance:
      d->distance = vm.ToNumber(v);
      break;
    case Field::Angle:
      // fmod keeps the sign: 720 stores 0 and -450 stores -90.
      d->angle = std::fmod(vm.ToNumber(v), 360.0);
      break;
    case Field::Color:
      d->color = ToColor(vm, v);
      break;
    case Field::Alpha:
      d->alpha = ByteAlpha(vm, v, false);
      break;
    case Field::HighlightColor:
      d->highlightColor = ToColor(vm, v);
      break;
    case Field::HighlightAlpha:
      d->highlightAlpha = ByteAlpha(vm, v, false);
      break;
    case Field::ShadowColor:
      d->shadowColor = ToColor(vm, v);
      break;
    case Field::ShadowAlpha:
      d->shadowAlpha = ByteAlpha(vm, v, false);
      break;
    case Field::BlurX:
      d->blurX = Clamp(vm.ToNumber(v), 0, 255);
      break;
    case Field::BlurY:
      d->blurY = Clamp(vm.ToNumber(v), 0, 255);
      break;
    case Field::Strength:
      d->strength = Clamp(vm.ToNumber(v), 0, 255);
      break;
    case Field::Quality:
      // The cast truncates, so 7.9 stores 7.
      d->quality = static_cast<int>(Clamp(vm.ToNumber(v), 0, 15));
      break;
    case Field::Inner:
      d->inner = vm.ToBool(v);
      break;
    case Field::Knockout:
      d->knockout = vm.ToBool(v);
      break;
    case Field::HideObject:
      d->hideObject = vm.ToBool(v);
      break;
    case Field::Type: {
      const std::string t = vm.ToString(v);
      // Any other text stores "full".
      d->type = t == "inner" || t == "outer" ? t : "full";
      break;
    }
    case Field::Colors: {
      // null and undefined leave the list as it was.
      if (v.IsNullish()) break;
      // At most 16 colours are kept, and they replace the old list.
      auto items = Elements(vm, v, 16);
      d->colors.clear();
      for (Value c : items) d->colors.push_back(ToColor(vm, c));
      // Alphas and ratios keep what they held past a shorter list.
      if (d->alphas.size() < d->colors.size()) d->alphas.resize(d->colors.size(), 0);
      if (d->ratios.size() < d->colors.size()) d->ratios.resize(d->colors.size(), 0);
      break;
    }
    case Field::Alphas: {
      if (v.IsNullish()) break;
      auto items = Elements(vm, v, 16);
      // Writes one alpha per current colour. Entries past the given list are converted from
      // undefined, and extra entries are ignored.
      for (std::size_t i = 0; i < d->colors.size(); ++i)
        d->alphas[i] = ByteAlpha(vm, i < items.size() ? items[i] : Value(), true);
      break;
    }
    case Field::Ratios: {
      if (v.IsNullish()) break;
      auto items = Elements(vm, v, 16);
      // A shorter ratio list also shortens the colours. Three colours with two ratios leave two
      // colours, while the third colour's alpha and ratio stay in the hidden tail.
      const std::size_t n = std::min(items.size(), d->colors.size());
      d->colors.resize(n);
      // Ratios are whole numbers from 0 to 255, with NaN giving 0.
      for (std::size_t i = 0; i < n; ++i) d->ratios[i] = std::trunc(Clamp(vm.ToNumber(items[i]), 0, 255));
      break;
    }
    case Field::Matrix: {
      if (v.IsNullish()) break;
      auto items = Elements(vm, v);
      // A colour matrix always keeps exactly 20 cells, with missing entries becoming NaN. Other
      // matrices take the list as given, then grow to matrixX times matrixY.
      if (d->kind == Kind::ColorMatrix) {
        for (std::size_t i = 0; i < 20; ++i) d->matrix[i] = i < items.size() ? vm.ToNumber(items[i]) : NAN;
      } else {
        d->matrix.clear();
        for (Value item : items) d->matrix.push_back(vm.ToNumber(item));
        GrowMatrix(d);
      }
      break;
    }
    case Field::MatrixX:
      // Dimensions clamp to 0..15, and the matrix grows to fit at once.
      d->matrixX = static_cast<int>(Clamp(vm.ToNumber(v), 0, 15));
      GrowMatrix(d);
      break;
    case Field::MatrixY:
      d->matrixY = static_cast<int>(Clamp(vm.ToNumber(v), 0, 15));
      GrowMatrix(d);
      break;
    case Field::Divisor:
      d->divisor = vm.ToNumber(v);
      break;
    case Field::Bias:
      d->bias = vm.ToNumber(v);
      break;
    case Field::PreserveAlpha:
      d->preserveAlpha = vm.ToBool(v);
      break;
    case Field::ClampEdges:
      d->clamp = vm.ToBool(v);
      break;
    case Field::MapBitmap:
      // Non-object values leave the bitmap unchanged.
      if (Object* o = v.AsObject()) d->mapBitmap = o;
      break;
    case Field::MapPoint: {
      // Any object with x and y. Both are converted even when one throws: a
      // coordinate whose conversion threw (or is NaN) stores as the lowest
      // integer, a missing one makes the point (0, 0), then the first throw
      // goes on.
      std::optional<ScriptThrow> thrown;
      auto coordinate = [&](const char* name, bool* present) {
        Value c = v.IsObject() ? vm.Get(v.AsObject(), vm.Intern(name)) : Value();
        *present = !c.IsUndefined();
        double n = NAN;
        try {
          n = vm.ToNumber(c);
        } catch (const ScriptThrow& t) {
          if (!thrown) thrown = t;
        }
        // For example, 3.7 stores 3, while 1e10 and NaN store -2147483648.
        return std::isfinite(n) && std::abs(n) < 2147483648.0 ? std::trunc(n) : -2147483648.0;
      };
      bool hasX = false, hasY = false;
      const double x = coordinate("x", &hasX), y = coordinate("y", &hasY);
      // If either coordinate is missing, both are reset to 0.
      d->mapX = hasX && hasY ? x : 0;
      d->mapY = hasX && hasY ? y : 0;
      // The point is stored before the first caught exception is rethrown.
      if (thrown) throw *thrown;
      break;
    }
    case Field::ComponentX:
      // Components wrap to 32-bit integers.
      d->componentX = ToInt32(vm.ToNumber(v));
      break;
    case Field::ComponentY:
      d->componentY = ToInt32(vm.ToNumber(v));
      break;
    case Field::ScaleX:
      // Scales clamp to ±65535, with NaN giving the low bound -65535.
      d->scaleX = Clamp(vm.ToNumber(v), -65535, 65535);
      break;
    case Field::ScaleY:
      d->scaleY = Clamp(vm.ToNumber(v), -65535, 65535);
      break;
    case Field::Mode: {
      const std::string m = vm.ToString(v);
      // Any other text stores "wrap".
      d->mode = m == "clamp" || m == "ignore" || m == "color" ? m : "wrap";
      break;
    }
  }
  return Value();
}

// One script-visible field: its name and the Get/Set pair for one Field value.
struct FieldDef {
  const char* name;
  NativeFn get, set;
};

template <Field F>
constexpr FieldDef Def(const char* name) {
  return {name, Get<F>, Set<F>};
}

// Each class's fields in constructor order and in the order for-in lists them.
struct ClassDef {
  Kind kind;
  // ctorArgs gives the constructor's positional argument order; listed gives the order in which
  // accessors are installed.
  std::vector<FieldDef> ctorArgs;
  std::vector<FieldDef> listed;
};

// Built afresh on each call; Construct keeps one static copy, and InstallFilters walks another.
std::vector<ClassDef> Classes() {
  const auto distance = Def<Field::Distance>("distance"), angle = Def<Field::Angle>("angle"),
             color = Def<Field::Color>("color"), alpha = Def<Field::Alpha>("alpha"), blurX = Def<Field::BlurX>("blurX"),
             blurY = Def<Field::BlurY>("blurY"), strength = Def<Field::Strength>("strength"),
             quality = Def<Field::Quality>("quality"), inner = Def<Field::Inner>("inner"),
             knockout = Def<Field::Knockout>("knockout"), type = Def<Field::Type>("type"),
             colors = Def<Field::Colors>("colors"), alphas = Def<Field::Alphas>("alphas"),
             ratios = Def<Field::Ratios>("ratios"), matrix = Def<Field::Matrix>("matrix");
  const auto hideObject = Def<Field::HideObject>("hideObject");
  const auto hColor = Def<Field::HighlightColor>("highlightColor"),
             hAlpha = Def<Field::HighlightAlpha>("highlightAlpha"), sColor = Def<Field::ShadowColor>("shadowColor"),
             sAlpha = Def<Field::ShadowAlpha>("shadowAlpha");
  const auto matrixX = Def<Field::MatrixX>("matrixX"), matrixY = Def<Field::MatrixY>("matrixY"),
             divisor = Def<Field::Divisor>("divisor"), bias = Def<Field::Bias>("bias"),
             preserve = Def<Field::PreserveAlpha>("preserveAlpha"), clamp = Def<Field::ClampEdges>("clamp");
  const auto mapBitmap = Def<Field::MapBitmap>("mapBitmap"), mapPoint = Def<Field::MapPoint>("mapPoint"),
             componentX = Def<Field::ComponentX>("componentX"), componentY = Def<Field::ComponentY>("componentY"),
             scaleX = Def<Field::ScaleX>("scaleX"), scaleY = Def<Field::ScaleY>("scaleY"),
             mode = Def<Field::Mode>("mode");
  // Constructor order matters where setters depend on each other. Colours come before alphas and
  // ratios, which are sized by the colour count, and matrixX and matrixY come before matrix, which
  // grows to their product.
  return {
      {Kind::DropShadow,
       {distance, angle, color, alpha, blurX, blurY, strength, quality, inner, knockout, hideObject},
       {distance, angle, color, alpha, quality, inner, knockout, blurX, blurY, strength, hideObject}},
      {Kind::Blur, {blurX, blurY, quality}, {blurX, blurY, quality}},
      {Kind::Glow,
       {color, alpha, blurX, blurY, strength, quality, inner, knockout},
       {color, alpha, quality, inner, knockout, blurX, blurY, strength}},
      {Kind::Bevel,
       {distance, angle, hColor, hAlpha, sColor, sAlpha, blurX, blurY, strength, quality, type, knockout},
       {distance, angle, hColor, hAlpha, sColor, sAlpha, quality, strength, knockout, blurX, blurY, type}},
      {Kind::GradientGlow,
       {distance, angle, colors, alphas, ratios, blurX, blurY, strength, quality, type, knockout},
       {distance, angle, colors, alphas, ratios, blurX, blurY, quality, strength, knockout, type}},
      {Kind::Convolution,
       {matrixX, matrixY, matrix, divisor, bias, preserve, clamp, color, alpha},
       {matrixX, matrixY, matrix, divisor, bias, preserve, clamp, color, alpha}},
      {Kind::ColorMatrix, {matrix}, {matrix}},
      {Kind::GradientBevel,
       {distance, angle, colors, alphas, ratios, blurX, blurY, strength, quality, type, knockout},
       {distance, angle, colors, alphas, ratios, blurX, blurY, quality, strength, knockout, type}},
      {Kind::DisplacementMap,
       {mapBitmap, mapPoint, componentX, componentY, scaleX, scaleY, mode, color, alpha},
       {mapBitmap, mapPoint, componentX, componentY, scaleX, scaleY, mode, color, alpha}},
  };
}

template <Kind K>
Value Construct(Vm& vm, Value self, Args args) {
  Object* o = self.AsObject();
  if (!o) return Value();
  // Any earlier native state is replaced with the kind's defaults before the arguments are
  // applied.
  o->native_ = std::make_unique<FilterData>(filters::Defaults(K));
  static const std::vector<ClassDef> classes = Classes();
  for (const ClassDef& c : classes) {
    if (c.kind != K) continue;
    // Each positional argument goes through the same setter as a script assignment and is clamped
    // the same way; new BlurFilter(300) stores blurX 255. Undefined skips a field, and extra
    // arguments are ignored.
    for (std::size_t i = 0; i < c.ctorArgs.size() && i < args.size(); ++i) {
      if (args[i].IsUndefined()) continue;
      Value v = args[i];
      c.ctorArgs[i].set(vm, self, Args{&v, 1});
    }
  }
  return self;
}

// Maps a runtime kind to its template instance; a value outside the enum falls back to the blur
// constructor.
NativeFn ConstructorOf(Kind k) {
  switch (k) {
    case Kind::DropShadow:
      return Construct<Kind::DropShadow>;
    case Kind::Blur:
      return Construct<Kind::Blur>;
    case Kind::Glow:
      return Construct<Kind::Glow>;
    case Kind::Bevel:
      return Construct<Kind::Bevel>;
    case Kind::GradientGlow:
      return Construct<Kind::GradientGlow>;
    case Kind::Convolution:
      return Construct<Kind::Convolution>;
    case Kind::ColorMatrix:
      return Construct<Kind::ColorMatrix>;
    case Kind::GradientBevel:
      return Construct<Kind::GradientBevel>;
    case Kind::DisplacementMap:
      return Construct<Kind::DisplacementMap>;
  }
  return Construct<Kind::Blur>;
}

// Copies all native state into a new object of the same class. mapBitmap is a pointer, so the
// clone refers to the same bitmap object.
Value Clone(Vm& vm, Value self, Args) {
  FilterData* d = Data(self);
  if (!d) return Value();
  return filters::NewFilter(vm, *d);
}

// Serves as the BitmapFilter constructor and the base clone, both of which return undefined.
Value Nothing(Vm&, Value, Args) { return Value(); }

}  // namespace

namespace filters {

// Marks the map bitmap so the collector keeps it alive while the filter is reachable.
void FilterData::Trace(Tracer& t) { t.Mark(mapBitmap); }

// Only these four kinds differ from FilterData's own defaults.
FilterData Defaults(Kind kind) {
  FilterData d;
  d.kind = kind;
  switch (kind) {
    case Kind::Glow:
      d.color = 0xFF0000;
      d.blurX = d.blurY = 6;
      d.strength = 2;
      break;
    case Kind::Convolution:
      d.alpha = 0;
      break;
    case Kind::ColorMatrix:
      // The identity colour matrix: four rows of five, with ones on the diagonal and offsets 0.
      d.matrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
      break;
    case Kind::DisplacementMap:
      d.alpha = 0;
      break;
    default:
      break;
  }
  return d;
}

Value NewFilter(Vm& vm, const FilterData& data) {
  Value ctor = vm.Get(FlashPackage(vm, "filters"), vm.Intern(kClassNames[static_cast<int>(data.kind)]));
  // Constructing first attaches the prototype and default state; the copy then replaces that state
  // whole.
  Value made = vm.Construct(ctor, Args{});
  if (Object* o = made.AsObject()) o->native_ = std::make_unique<FilterData>(data);
  return made;
}

// Null when v carries no filter state.
const FilterData* Of(Value v) { return Data(v); }

}  // namespace filters

void InstallFilters(Vm& vm) {
  Object* package = FlashPackage(vm, "filters");
  Object* baseProto = vm.NewObject();
  NativeFunction* base = vm.NewNative(Nothing, Nothing, baseProto);
  package->Define(vm.Intern("BitmapFilter"), Value(static_cast<Object*>(base)));
  vm.Method(baseProto, "clone", Nothing, 0);
  for (const ClassDef& c : Classes()) {
    Object* proto = vm.NewObject();
    // Each filter's prototype inherits from BitmapFilter's, but its own clone below shadows the
    // base clone.
    proto->proto_ = baseProto;
    NativeFunction* ctor = vm.NewNative(ConstructorOf(c.kind), ConstructorOf(c.kind), proto);
    package->Define(vm.Intern(kClassNames[static_cast<int>(c.kind)]), Value(static_cast<Object*>(ctor)));
    // for-in lists the newest first: clone, then the fields from the last listed to the first.
    for (const FieldDef& f : c.listed) Accessor(vm, proto, f.name, f.get, f.set, 0);
    vm.Method(proto, "clone", Clone, 0);
  }
}

}  // namespace avm1
