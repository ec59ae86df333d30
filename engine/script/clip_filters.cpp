#include "engine/script/clip_filters.h"

#include <cmath>
#include <numbers>

#include "engine/avm1/globals/accessor.h"
#include "engine/avm1/vm.h"
#include "engine/script/clip_ref.h"

namespace engine::script {
namespace {

using avm1::Args;
using avm1::Value;
using avm1::Vm;
using avm1::filters::FilterData;
using avm1::filters::Kind;

constexpr const char* kModes[] = {"wrap", "clamp", "ignore", "color"};

swf::Rgba ToRgba(std::uint32_t rgb, double alpha) {
  const auto a = static_cast<std::uint8_t>(std::clamp(std::floor(alpha * 255 + 0.5), 0.0, 255.0));
  return swf::Rgba::FromRgb(rgb, a);
}
double Fixed(double v, double unit) { return std::isfinite(v) ? std::trunc(v * unit) / unit : 0; }

Kind KindOf(swf::FilterKind k) {
  switch (k) {
    case swf::FilterKind::DropShadow:
      return Kind::DropShadow;
    case swf::FilterKind::Blur:
      return Kind::Blur;
    case swf::FilterKind::Glow:
      return Kind::Glow;
    case swf::FilterKind::Bevel:
      return Kind::Bevel;
    case swf::FilterKind::GradientGlow:
      return Kind::GradientGlow;
    case swf::FilterKind::Convolution:
      return Kind::Convolution;
    case swf::FilterKind::ColorMatrix:
      return Kind::ColorMatrix;
    case swf::FilterKind::GradientBevel:
      return Kind::GradientBevel;
    case swf::FilterKind::DisplacementMap:
      return Kind::DisplacementMap;
  }
  return Kind::Blur;
}

}  // namespace

FilterData FilterDataOf(const swf::Filter& f) {
  FilterData d = avm1::filters::Defaults(KindOf(f.kind));
  d.distance = f.distance;
  d.angle = f.angle * 180 / std::numbers::pi;
  d.blurX = f.blurX;
  d.blurY = f.blurY;
  d.strength = f.strength;
  d.quality = f.passes;
  d.inner = f.inner;
  d.knockout = f.knockout;
  d.hideObject = !f.compositeSource;
  d.color = f.color.Rgb();
  d.alpha = f.color.a / 255.0;
  d.type = f.onTop ? "full" : f.inner ? "inner" : "outer";
  switch (d.kind) {
    case Kind::Bevel:
      d.shadowColor = f.color.Rgb();
      d.shadowAlpha = f.color.a / 255.0;
      d.highlightColor = f.highlight.Rgb();
      d.highlightAlpha = f.highlight.a / 255.0;
      break;
    case Kind::GradientGlow:
    case Kind::GradientBevel:
      for (std::size_t i = 0; i < f.gradientColors.size(); ++i) {
        d.colors.push_back(f.gradientColors[i].Rgb());
        d.alphas.push_back(f.gradientColors[i].a / 255.0);
        d.ratios.push_back(i < f.gradientRatios.size() ? f.gradientRatios[i] : 0);
      }
      break;
    case Kind::ColorMatrix:
      d.matrix.assign(f.matrix.begin(), f.matrix.end());
      break;
    case Kind::Convolution:
      d.matrixX = f.matrixX;
      d.matrixY = f.matrixY;
      d.matrix.assign(f.weights.begin(), f.weights.end());
      d.divisor = f.divisor;
      d.bias = f.bias;
      d.clamp = f.clamp;
      d.preserveAlpha = f.preserveAlpha;
      break;
    case Kind::DisplacementMap:
      d.mapX = f.mapX;
      d.mapY = f.mapY;
      d.componentX = f.componentX;
      d.componentY = f.componentY;
      d.scaleX = f.scaleX;
      d.scaleY = f.scaleY;
      d.mode = kModes[f.mode & 3];
      break;
    default:
      break;
  }
  return d;
}

std::optional<swf::Filter> StoredFilter(const FilterData& d) {
  swf::Filter f;
  switch (d.kind) {
    case Kind::DropShadow:
      f.kind = swf::FilterKind::DropShadow;
      break;
    case Kind::Blur:
      f.kind = swf::FilterKind::Blur;
      break;
    case Kind::Glow:
      f.kind = swf::FilterKind::Glow;
      break;
    case Kind::Bevel:
      f.kind = swf::FilterKind::Bevel;
      break;
    case Kind::GradientGlow:
      f.kind = swf::FilterKind::GradientGlow;
      break;
    case Kind::Convolution:
      f.kind = swf::FilterKind::Convolution;
      break;
    case Kind::ColorMatrix:
      f.kind = swf::FilterKind::ColorMatrix;
      break;
    case Kind::GradientBevel:
      f.kind = swf::FilterKind::GradientBevel;
      break;
    case Kind::DisplacementMap:
      f.kind = swf::FilterKind::DisplacementMap;
      break;
  }
  f.distance = Fixed(d.distance, 65536);
  f.angle = d.angle * std::numbers::pi / 180;
  f.blurX = Fixed(d.blurX, 65536);
  f.blurY = Fixed(d.blurY, 65536);
  f.strength = Fixed(d.strength, 256);
  f.passes = d.quality;
  f.inner = d.inner;
  f.knockout = d.knockout;
  f.compositeSource = !d.hideObject;
  f.color = ToRgba(d.color, d.alpha);
  const bool gradientOrBevel = d.kind == Kind::Bevel || d.kind == Kind::GradientGlow || d.kind == Kind::GradientBevel;
  if (gradientOrBevel) {
    f.onTop = d.type == "full";
    f.inner = d.type == "inner";
  }
  switch (d.kind) {
    case Kind::Bevel:
      f.color = ToRgba(d.shadowColor, d.shadowAlpha);
      f.highlight = ToRgba(d.highlightColor, d.highlightAlpha);
      break;
    case Kind::GradientGlow:
    case Kind::GradientBevel:
      for (std::size_t i = 0; i < d.colors.size(); ++i) {
        f.gradientColors.push_back(ToRgba(d.colors[i], i < d.alphas.size() ? d.alphas[i] : 0));
        f.gradientRatios.push_back(static_cast<std::uint8_t>(i < d.ratios.size() ? d.ratios[i] : 0));
      }
      break;
    case Kind::ColorMatrix:
      for (std::size_t i = 0; i < f.matrix.size() && i < d.matrix.size(); ++i)
        f.matrix[i] = static_cast<float>(d.matrix[i]);
      break;
    case Kind::Convolution:
      f.matrixX = d.matrixX;
      f.matrixY = d.matrixY;
      for (double w : d.matrix) f.weights.push_back(static_cast<float>(w));
      f.weights.resize(static_cast<std::size_t>(d.matrixX * d.matrixY), 0.0f);
      f.divisor = static_cast<float>(d.divisor);
      f.bias = static_cast<float>(d.bias);
      f.clamp = d.clamp;
      f.preserveAlpha = d.preserveAlpha;
      break;
    case Kind::DisplacementMap:
      f.mapX = static_cast<int>(d.mapX);
      f.mapY = static_cast<int>(d.mapY);
      f.componentX = d.componentX;
      f.componentY = d.componentY;
      f.scaleX = d.scaleX;
      f.scaleY = d.scaleY;
      for (std::uint8_t i = 0; i < 4; ++i)
        if (d.mode == kModes[i]) f.mode = i;
      break;
    default:
      break;
  }
  return f;
}

namespace {

Value GetFilters(Vm& vm, Value self, Args) {
  DisplayObject* d = DisplayOf(self);
  if (!d) return Value();
  avm1::ArrayObject* list = vm.NewArray();
  for (const swf::Filter& f : d->FilterList()) list->elems_.push_back(avm1::filters::NewFilter(vm, FilterDataOf(f)));
  return Value(static_cast<avm1::Object*>(list));
}

// Anything but an array of filter objects clears the list; members that are
// not filters are left out.
Value SetFilters(Vm& vm, Value self, Args args) {
  DisplayObject* d = DisplayOf(self);
  if (!d) return Value();
  std::vector<swf::Filter> list;
  if (auto* array = avm1::AsArray(args[0].AsObject())) {
    const std::vector<Value> items = array->elems_;
    for (Value item : items) {
      if (const FilterData* data = avm1::filters::Of(item)) {
        if (auto stored = StoredFilter(*data)) list.push_back(std::move(*stored));
      }
    }
  }
  (void)vm;
  d->SetScriptFilters(std::move(list));
  return Value();
}

}  // namespace

void InstallClipFilters(Vm& vm, avm1::Object* clipProto) {
  avm1::Accessor(vm, clipProto, "filters", GetFilters, SetFilters);
}

}  // namespace engine::script
