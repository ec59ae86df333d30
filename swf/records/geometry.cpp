/*
 * Implements composition, inversion and application of Matrix and ColorTransform, plus the readers
 * for SWF's bit-packed geometry records. Each reader aligns to a byte boundary before and after
 * its record. Inside a record, fields are packed bitwise with widths given by earlier fields.
 */
#include "swf/records/geometry.h"

#include <algorithm>
#include <cmath>

namespace swf {

Matrix Matrix::operator*(const Matrix& in) const {
  // The result maps p to this(in(p)). For example, Translate(10,0) * Scale(2,2) gives a=d=2,
  // tx=10, sending (1,1) to (12,2).
  return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
          b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

std::optional<Matrix> Matrix::Inverse() const {
  const double det = a * d - b * c;
  // Rejects singular matrices and a NaN or infinite determinant.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  // The linear part is inverted by the 2x2 adjugate over det; the translation is then mapped back
  // through it. For example, Scale(2,4) with tx 6 gives ia 0.5 and tx -3.
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

namespace {
std::uint8_t Channel(std::uint8_t v, double mul, double add) {
  // Floors, then clamps to 0..255. For example, 200 * 1.5 = 300 gives 255, and 10 * 1 - 20 gives
  // 0.
  const double x = std::floor(v * mul + add);
  return static_cast<std::uint8_t>(std::clamp(x, 0.0, 255.0));
}
}  // namespace

Rgba ColorTransform::Apply(Rgba c) const {
  return {Channel(c.r, rMul, rAdd), Channel(c.g, gMul, gAdd), Channel(c.b, bMul, bAdd), Channel(c.a, aMul, aAdd)};
}

ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
  // Applying `in` then this gives channel * mul * in.mul + mul * in.add + add, which is what these
  // terms collect.
  return {rMul * in.rMul,        gMul * in.gMul,        bMul * in.bMul,        aMul * in.aMul,
          rMul * in.rAdd + rAdd, gMul * in.gAdd + gAdd, bMul * in.bAdd + bAdd, aMul * in.aAdd + aAdd};
}

Rgba ReadRgb(Reader& r) {
  Rgba c;
  c.r = r.U8();
  c.g = r.U8();
  c.b = r.U8();
  return c;
}

Rgba ReadRgba(Reader& r) {
  Rgba c = ReadRgb(r);
  c.a = r.U8();
  return c;
}

Rect ReadRect(Reader& r) {
  r.Align();
  // One 5-bit width (0..31) serves all four coordinates; width 0 reads zeros.
  const int n = static_cast<int>(r.Bits(5));
  Rect rect;
  rect.xMin = r.SignedBits(n);
  rect.xMax = r.SignedBits(n);
  rect.yMin = r.SignedBits(n);
  rect.yMax = r.SignedBits(n);
  r.Align();
  return rect;
}

Matrix ReadMatrix(Reader& r) {
  r.Align();
  Matrix m;
  // Scale is optional and stays 1 when absent; the rotate/skew block below stays 0 when absent.
  if (r.Flag()) {
    const int n = static_cast<int>(r.Bits(5));
    m.a = r.FixedBits(n);
    m.d = r.FixedBits(n);
  }
  if (r.Flag()) {
    const int n = static_cast<int>(r.Bits(5));
    m.b = r.FixedBits(n);
    m.c = r.FixedBits(n);
  }
  // The translation width is always present, though it may be 0.
  const int n = static_cast<int>(r.Bits(5));
  m.tx = r.SignedBits(n);
  m.ty = r.SignedBits(n);
  r.Align();
  return m;
}

ColorTransform ReadColorTransform(Reader& r, bool withAlpha) {
  r.Align();
  ColorTransform cx;
  // The add flag is stored before the multiply flag, yet the multiply values are read first.
  const bool hasAdd = r.Flag();
  const bool hasMul = r.Flag();
  const int n = static_cast<int>(r.Bits(4));
  if (hasMul) {
    // 8.8 fixed point: 256 gives 1.0 and 128 gives 0.5.
    cx.rMul = r.SignedBits(n) / 256.0;
    cx.gMul = r.SignedBits(n) / 256.0;
    cx.bMul = r.SignedBits(n) / 256.0;
    // A CXFORM has no alpha terms, so aMul and aAdd keep their identity values.
    if (withAlpha) cx.aMul = r.SignedBits(n) / 256.0;
  }
  if (hasAdd) {
    cx.rAdd = r.SignedBits(n);
    cx.gAdd = r.SignedBits(n);
    cx.bAdd = r.SignedBits(n);
    if (withAlpha) cx.aAdd = r.SignedBits(n);
  }
  r.Align();
  return cx;
}

}  // namespace swf
