#pragma once
// The figures of a flash.filters object, shared with the clip layer, which
// turns them into a display object's filter list and back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/avm1/object.h"

namespace avm1 {
class Vm;
}

namespace avm1::filters {

// In the order of the filter ids of the file format; DisplacementMap last.
enum class Kind : std::uint8_t {
  DropShadow,
  Blur,
  Glow,
  Bevel,
  GradientGlow,
  Convolution,
  ColorMatrix,
  GradientBevel,
  DisplacementMap
};

struct FilterData final : NativeData {
  Kind kind = Kind::Blur;
  // Angle in degrees; the default is the reference's 0.785398163 radians.
  double distance = 4, angle = 0.785398163 * 180 / 3.14159265358979323846;
  std::uint32_t color = 0;
  double alpha = 1;
  std::uint32_t highlightColor = 0xFFFFFF, shadowColor = 0;
  double highlightAlpha = 1, shadowAlpha = 1;
  double blurX = 4, blurY = 4, strength = 1;
  int quality = 1;
  bool inner = false, knockout = false, hideObject = false;
  std::string type = "inner";
  std::vector<std::uint32_t> colors;
  std::vector<double> alphas, ratios;  // the first colors.size() count; the rest waits for a longer list
  std::vector<double> matrix;          // colour matrix (20) or convolution (matrixX * matrixY or more)
  int matrixX = 0, matrixY = 0;
  double divisor = 1, bias = 0;
  bool preserveAlpha = true, clamp = true;
  Object* mapBitmap = nullptr;
  double mapX = 0, mapY = 0;
  int componentX = 0, componentY = 0;
  double scaleX = 0, scaleY = 0;
  std::string mode = "wrap";

  void Trace(Tracer& t) override;
};

// A new filter's figures.
FilterData Defaults(Kind kind);
// A new script object of the filter's class holding `data`.
Value NewFilter(Vm& vm, const FilterData& data);
// The figures of a filter object, or null for anything else.
const FilterData* Of(Value v);

}  // namespace avm1::filters
