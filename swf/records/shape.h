#pragma once
// Shape definitions as stored in DefineShape 1-4, DefineMorphShape 1/2 and
// font glyphs: fill and line styles, gradients and the edge records. Pure data;
// the readers are in shape_reader.h. Coordinates are twips.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "swf/records/geometry.h"

namespace swf {

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Rgb = 0, LinearRgb = 1 };

struct GradientStop {
  std::uint8_t ratio = 0;  // 0..255 along the gradient square
  Rgba color;
  bool operator==(const GradientStop&) const = default;
};

// Gradients live in a square from -16384 to 16384 twips (the gradient square),
// mapped into shape space by `matrix`.
struct Gradient {
  Matrix matrix;
  SpreadMode spread = SpreadMode::Pad;
  InterpolationMode interpolation = InterpolationMode::Rgb;
  std::vector<GradientStop> stops;
  double focalPoint = 0;  // -1..1 along the x axis; focal gradients only
  bool operator==(const Gradient&) const = default;
};

// The fill style type byte, as stored.
enum class FillKind : std::uint8_t {
  Solid = 0x00,
  LinearGradient = 0x10,
  RadialGradient = 0x12,
  FocalGradient = 0x13,
  RepeatingBitmap = 0x40,
  ClippedBitmap = 0x41,
  RepeatingBitmapHard = 0x42,  // not smoothed
  ClippedBitmapHard = 0x43,    // not smoothed
};

struct FillStyle {
  FillKind kind = FillKind::Solid;
  Rgba color;                  // Solid
  Gradient gradient;           // the three gradient kinds
  std::uint16_t bitmapId = 0;  // bitmap kinds: the bitmap character (0xFFFF: none)
  Matrix bitmapMatrix;         // bitmap kinds: bitmap pixels (20 units each) to shape space
  bool operator==(const FillStyle&) const = default;

  bool IsGradient() const {
    return kind == FillKind::LinearGradient || kind == FillKind::RadialGradient || kind == FillKind::FocalGradient;
  }
  bool IsBitmap() const { return static_cast<std::uint8_t>(kind) >= 0x40; }
  bool BitmapRepeats() const { return kind == FillKind::RepeatingBitmap || kind == FillKind::RepeatingBitmapHard; }
  bool BitmapSmoothed() const { return kind == FillKind::RepeatingBitmap || kind == FillKind::ClippedBitmap; }
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

// LINESTYLE (shapes 1-3) and LINESTYLE2 (shape 4). Width is in twips; 0 or a
// width that maps to under one pixel draws a hairline.
struct LineStyle {
  std::uint16_t width = 0;
  Rgba color;
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miterLimit = 3;  // 8.8 in files, miter joins only
  bool noHScale = false, noVScale = false;
  bool pixelHinting = false;
  bool noClose = false;
  std::optional<FillStyle> fill;  // a gradient or bitmap stroke replaces `color`
  bool operator==(const LineStyle&) const = default;
};

struct ShapeStyles {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  bool operator==(const ShapeStyles&) const = default;
};

// Style indices are 1-based into the current style arrays; 0 means none.
struct StyleChange {
  std::optional<Point> moveTo;  // absolute, in twips
  std::optional<std::uint32_t> fill0, fill1, line;
  std::optional<ShapeStyles> newStyles;  // replaces the style arrays from here on
  bool operator==(const StyleChange&) const = default;
};
struct StraightEdge {
  std::int32_t dx = 0, dy = 0;
  bool operator==(const StraightEdge&) const = default;
};
struct CurvedEdge {  // quadratic: control point, then anchor, each relative to the previous point
  std::int32_t controlDx = 0, controlDy = 0, anchorDx = 0, anchorDy = 0;
  bool operator==(const CurvedEdge&) const = default;
};
using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge>;

struct Shape {
  std::uint16_t id = 0;
  int version = 1;  // DefineShape 1..4; glyphs are 1
  Rect bounds;
  Rect edgeBounds;  // shape 4 only (else equals bounds)
  bool usesFillWindingRule = false;
  bool usesNonScalingStrokes = false, usesScalingStrokes = false;
  ShapeStyles styles;
  std::vector<ShapeRecord> records;
};

// DefineMorphShape 1/2: two shapes with the same records in the same order;
// the end records carry edges only (and moves). Style arrays pair up by index.
struct MorphShape {
  std::uint16_t id = 0;
  int version = 1;
  Rect startBounds, endBounds;
  Rect startEdgeBounds, endEdgeBounds;
  bool usesNonScalingStrokes = false, usesScalingStrokes = false;
  ShapeStyles startStyles, endStyles;
  std::vector<ShapeRecord> startRecords, endRecords;
};

}  // namespace swf
