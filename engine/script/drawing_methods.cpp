#include "engine/script/drawing_methods.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/display/movie_clip.h"
#include "engine/script/clip_ref.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;

// The gradient square is 1638.4 px wide (32768 twips).
constexpr double kGradientSize = 1638.4;
constexpr std::size_t kMaxGradientStops = 15;

Drawing* SelfDrawing(Value self) {
  auto* ref = dynamic_cast<ClipRef*>(self.AsObject());
  MovieClip* clip = ref ? ref->Clip() : nullptr;
  return clip ? &clip->Graphics() : nullptr;
}

// A script coordinate (px) in whole twips; none when it is no number.
std::optional<double> Twips(Vm& vm, Value v) {
  const double px = vm.ToNumber(v);
  if (!std::isfinite(px)) return std::nullopt;
  return std::round(std::clamp(px * 20, -2147483648.0, 2147483647.0));
}

std::optional<swf::Point> PointArg(Vm& vm, Args args, std::size_t at) {
  if (args.size() < at + 2) return std::nullopt;
  const auto x = Twips(vm, args[at]), y = Twips(vm, args[at + 1]);
  if (!x || !y) return std::nullopt;
  return swf::Point{*x, *y};
}

// A colour from an RGB number and an alpha in percent (100 when not given).
swf::Rgba ColorArg(Vm& vm, Value rgb, Value alpha) {
  const auto c = static_cast<std::uint32_t>(avm1::ToInt32(vm.ToNumber(rgb)));
  double a = 100;
  if (!alpha.IsUndefined()) {
    a = vm.ToNumber(alpha);
    if (std::isnan(a)) a = 0;
  }
  return swf::Rgba::FromRgb(c, static_cast<std::uint8_t>(std::clamp(a, 0.0, 100.0) * 255 / 100));
}

double NumberIn(Vm& vm, avm1::Object* o, const char* name) {
  const double v = vm.ToNumber(vm.Get(o, vm.Intern(name)));
  return std::isfinite(v) ? v : 0;
}

// The gradient's matrix from a {matrixType: "box", x, y, w, h, r} object, a
// flash.geom.Matrix, or a {a, b, d, e, g, h} 3 x 3 matrix over a unit square.
std::optional<swf::Matrix> GradientMatrix(Vm& vm, Value v) {
  avm1::Object* o = v.AsObject();
  if (!o) return std::nullopt;
  auto n = [&](const char* name) { return NumberIn(vm, o, name); };
  if (vm.ToString(vm.Get(o, vm.Intern("matrixType"))) == "box") {
    const double w = n("w"), h = n("h"), r = n("r");
    return swf::Matrix{
        std::cos(r) * w / kGradientSize, std::sin(r) * h / kGradientSize, -std::sin(r) * w / kGradientSize,
        std::cos(r) * h / kGradientSize, (n("x") + w / 2) * 20,           (n("y") + h / 2) * 20};
  }
  if (vm.Has(o, vm.Intern("tx"))) {
    return swf::Matrix{n("a"), n("b"), n("c"), n("d"), n("tx") * 20, n("ty") * 20};
  }
  return swf::Matrix{n("a") / kGradientSize,
                     n("b") / kGradientSize,
                     n("d") / kGradientSize,
                     n("e") / kGradientSize,
                     n("g") * 20,
                     n("h") * 20};
}

std::optional<std::vector<Value>> ArrayValues(Vm& vm, Value v) {
  avm1::Object* o = v.AsObject();
  if (!o) return std::nullopt;
  const double length = vm.ToNumber(vm.Get(o, vm.Intern("length")));
  if (!(length >= 0)) return std::nullopt;
  std::vector<Value> out;
  const auto count = static_cast<std::size_t>(std::min(length, 1024.0));
  for (std::size_t i = 0; i < count; ++i) out.push_back(vm.Get(o, vm.Intern(std::to_string(i))));
  return out;
}

// beginGradientFill / lineGradientStyle arguments: type, colors, alphas,
// ratios, matrix, spreadMethod, interpolationMethod, focalPointRatio. None
// when they describe no gradient.
std::optional<swf::FillStyle> GradientArg(Vm& vm, Args args) {
  const std::string type = vm.ToString(args[0]);
  if (type != "linear" && type != "radial") return std::nullopt;
  const auto colors = ArrayValues(vm, args[1]);
  const auto alphas = ArrayValues(vm, args[2]);
  const auto ratios = ArrayValues(vm, args[3]);
  const auto matrix = GradientMatrix(vm, args[4]);
  if (!colors || !alphas || !ratios || !matrix || colors->empty() || colors->size() != alphas->size() ||
      colors->size() != ratios->size()) {
    return std::nullopt;
  }
  swf::FillStyle style;
  style.kind = type == "linear" ? swf::FillKind::LinearGradient : swf::FillKind::RadialGradient;
  swf::Gradient& g = style.gradient;
  g.matrix = *matrix;
  for (std::size_t i = 0; i < colors->size() && i < kMaxGradientStops; ++i) {
    double ratio = vm.ToNumber((*ratios)[i]);
    if (std::isnan(ratio)) ratio = 0;
    g.stops.push_back(
        {static_cast<std::uint8_t>(std::clamp(ratio, 0.0, 255.0)), ColorArg(vm, (*colors)[i], (*alphas)[i])});
  }
  const std::string spread = vm.ToString(args[5]);
  g.spread = spread == "reflect"  ? swf::SpreadMode::Reflect
             : spread == "repeat" ? swf::SpreadMode::Repeat
                                  : swf::SpreadMode::Pad;
  if (vm.ToString(args[6]) == "linearRGB") g.interpolation = swf::InterpolationMode::LinearRgb;
  if (style.kind == swf::FillKind::RadialGradient && args.size() > 7) {
    const double focal = vm.ToNumber(args[7]);
    if (std::isfinite(focal) && focal != 0) {
      style.kind = swf::FillKind::FocalGradient;
      g.focalPoint = std::clamp(focal, -1.0, 1.0);
    }
  }
  return style;
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit).
std::optional<swf::LineStyle> LineStyleArg(Vm& vm, Args args) {
  if (args.size() == 0 || args[0].IsUndefined()) return std::nullopt;
  double thickness = vm.ToNumber(args[0]);
  if (std::isnan(thickness)) thickness = 0;
  swf::LineStyle style;
  style.width = static_cast<std::uint16_t>(std::round(std::clamp(thickness, 0.0, 255.0) * 20));
  style.color = ColorArg(vm, args[1], args[2]);
  style.pixelHinting = vm.ToBool(args[3]);
  const std::string scale = vm.ToString(args[4]);
  style.noHScale = scale == "none" || scale == "horizontal";
  style.noVScale = scale == "none" || scale == "vertical";
  const std::string caps = vm.ToString(args[5]);
  style.startCap = style.endCap = caps == "none"     ? swf::CapStyle::None
                                  : caps == "square" ? swf::CapStyle::Square
                                                     : swf::CapStyle::Round;
  const std::string joints = vm.ToString(args[6]);
  style.join = joints == "miter"   ? swf::JoinStyle::Miter
               : joints == "bevel" ? swf::JoinStyle::Bevel
                                   : swf::JoinStyle::Round;
  if (args.size() > 7 && !args[7].IsUndefined()) {
    const double limit = vm.ToNumber(args[7]);
    style.miterLimit = std::isnan(limit) ? 1 : std::clamp(limit, 1.0, 255.0);
  }
  return style;
}

}  // namespace

void InstallDrawingMethods(Vm& vm, avm1::Object* p) {
  vm.Method(p, "moveTo", [](Vm& vm, Value self, Args args) {
    Drawing* d = SelfDrawing(self);
    if (const auto pt = d ? PointArg(vm, args, 0) : std::nullopt) d->MoveTo(*pt);
    return Value();
  });
  vm.Method(p, "lineTo", [](Vm& vm, Value self, Args args) {
    Drawing* d = SelfDrawing(self);
    if (const auto pt = d ? PointArg(vm, args, 0) : std::nullopt) d->LineTo(*pt);
    return Value();
  });
  vm.Method(p, "curveTo", [](Vm& vm, Value self, Args args) {
    Drawing* d = SelfDrawing(self);
    const auto control = d ? PointArg(vm, args, 0) : std::nullopt;
    const auto to = d ? PointArg(vm, args, 2) : std::nullopt;
    if (control && to) d->CurveTo(*control, *to);
    return Value();
  });
  vm.Method(p, "beginFill", [](Vm& vm, Value self, Args args) {
    Drawing* d = SelfDrawing(self);
    if (!d) return Value();
    if (args.size() == 0 || args[0].IsUndefined()) {
      d->BeginFill(std::nullopt);
      return Value();
    }
    swf::FillStyle style;
    style.color = ColorArg(vm, args[0], args[1]);
    d->BeginFill(style);
    return Value();
  });
  vm.Method(p, "beginGradientFill", [](Vm& vm, Value self, Args args) {
    if (Drawing* d = SelfDrawing(self)) d->BeginFill(GradientArg(vm, args));
    return Value();
  });
  vm.Method(p, "endFill", [](Vm&, Value self, Args) {
    if (Drawing* d = SelfDrawing(self)) d->EndFill();
    return Value();
  });
  vm.Method(p, "lineStyle", [](Vm& vm, Value self, Args args) {
    if (Drawing* d = SelfDrawing(self)) d->SetLineStyle(LineStyleArg(vm, args));
    return Value();
  });
  vm.Method(p, "lineGradientStyle", [](Vm& vm, Value self, Args args) {
    Drawing* d = SelfDrawing(self);
    if (!d) return Value();
    if (auto fill = GradientArg(vm, args)) d->SetLineFill(std::move(*fill));
    return Value();
  });
  vm.Method(p, "clear", [](Vm&, Value self, Args) {
    if (Drawing* d = SelfDrawing(self)) d->Clear();
    return Value();
  });
}

}  // namespace engine::script
