#pragma once
// The SWF geometry and colour records: RGB/RGBA colours, rectangles, affine
// matrices and colour transforms, with their readers. Coordinates are twips
// (1/20 px) unless a name says otherwise.
#include <cstdint>
#include <optional>

#include "swf/records/reader.h"

namespace swf {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;  // straight (not premultiplied) alpha
  // From and to a 0xRRGGBB number, as scripts and HTML write colours.
  static constexpr Rgba FromRgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            alpha};
  }
  constexpr std::uint32_t Rgb() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
  bool operator==(const Rgba&) const = default;
};

// Axis-aligned rectangle in twips.
struct Rect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool operator==(const Rect&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty. a/d are the
// SWF ScaleX/ScaleY, b/c RotateSkew0/RotateSkew1 (unitless); tx/ty in twips.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1;
  double tx = 0, ty = 0;

  bool operator==(const Matrix&) const = default;
  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The transform that applies `inner` first, then this one.
  Matrix operator*(const Matrix& inner) const;
  // None when the matrix is singular.
  std::optional<Matrix> Inverse() const;
  static Matrix Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Colour transform: channel' = clamp(channel * mul + add), per channel, on
// straight colour in 0..255. mul is 1.0 for "unchanged" (stored as 8.8 fixed
// point in files); add is in 0..255 units (-255..255 meaningful).
struct ColorTransform {
  double rMul = 1, gMul = 1, bMul = 1, aMul = 1;
  double rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;

  bool operator==(const ColorTransform&) const = default;
  bool IsIdentity() const { return *this == ColorTransform{}; }
  Rgba Apply(Rgba c) const;
  // The transform that applies `inner` first, then this one.
  ColorTransform operator*(const ColorTransform& inner) const;
};

Rgba ReadRgb(Reader& r);
Rgba ReadRgba(Reader& r);
Rect ReadRect(Reader& r);
Matrix ReadMatrix(Reader& r);
// CXFORM (no alpha terms) and CXFORMWITHALPHA.
ColorTransform ReadColorTransform(Reader& r, bool withAlpha);

}  // namespace swf
