#pragma once
// Display-object filters and blend modes (PlaceObject3), with their readers.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "swf/records/geometry.h"

namespace swf {

// As stored in PlaceObject3 (0 and 1 both mean normal).
enum class BlendMode : std::uint8_t {
  Normal = 1,
  Layer = 2,
  Multiply = 3,
  Screen = 4,
  Lighten = 5,
  Darken = 6,
  Difference = 7,
  Add = 8,
  Subtract = 9,
  Invert = 10,
  Alpha = 11,
  Erase = 12,
  Overlay = 13,
  HardLight = 14,
};
// Normal for 0 and for values beyond the known ones.
BlendMode BlendModeFromByte(std::uint8_t v);

enum class FilterKind : std::uint8_t {
  DropShadow = 0,
  Blur = 1,
  Glow = 2,
  Bevel = 3,
  GradientGlow = 4,
  Convolution = 5,
  ColorMatrix = 6,
  GradientBevel = 7,
  DisplacementMap = 8,  // set by scripts only; files have no such filter
};

// One filter. Fields that a kind does not have keep their defaults. Blur
// radii are in pixels, distance in pixels, angle in radians.
struct Filter {
  FilterKind kind = FilterKind::Blur;
  Rgba color{0, 0, 0, 255};
  double blurX = 4, blurY = 4;
  double angle = 0, distance = 0;
  double strength = 1;
  bool inner = false, knockout = false, compositeSource = true;
  int passes = 1;
  Rgba highlight{255, 255, 255, 255};  // bevel: the lit side's colour (`color` is the shadow's)
  bool onTop = false;                  // bevel: drawn over the object
  // Colour matrix: four rows of five (r, g, b, a, offset 0..255) over straight colour.
  std::array<float, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  // Gradient glow and bevel: colours and their ratios (0..255).
  std::vector<Rgba> gradientColors;
  std::vector<std::uint8_t> gradientRatios;
  // Convolution: matrixX columns by matrixY rows of weights; `color` lies
  // beyond the edges unless they are clamped.
  int matrixX = 0, matrixY = 0;
  std::vector<float> weights;
  float divisor = 1, bias = 0;
  bool clamp = true, preserveAlpha = true;
  // Displacement map (its map bitmap stays with the script object): the
  // point, the channels read for x and y, the scales and the edge mode.
  int mapX = 0, mapY = 0, componentX = 0, componentY = 0;
  double scaleX = 0, scaleY = 0;
  std::uint8_t mode = 0;  // wrap, clamp, ignore, color
  bool operator==(const Filter&) const = default;
};

// FILTERLIST: a count then the filters. None when the data ends early or a
// filter kind is unknown (the caller ignores the whole list then).
std::optional<std::vector<Filter>> ReadFilterList(Reader& r);

}  // namespace swf
