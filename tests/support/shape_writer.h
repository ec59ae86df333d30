#pragma once
// Writes shape, morph shape and bitmap definitions from the swf:: record types,
// so that fixtures describe shapes as data and the readers see real bytes.
#include <cstdint>
#include <vector>

#include "swf/records/shape.h"
#include "tests/support/swf_writer.h"

// DefineShape 1-4 from `shape` (its version picks the tag); bit widths are the
// smallest that hold each field.
SwfTag DefineShapeTag(const swf::Shape& shape);
// DefineMorphShape (version 1) or DefineMorphShape2 (version 2).
SwfTag DefineMorphShapeTag(const swf::MorphShape& shape);
// A font glyph: SHAPE with one fill bit and no style arrays, byte-padded.
Bytes WriteGlyphShape(const swf::Shape& glyph);
// MATRIX and CXFORM(WITHALPHA) alone, byte-padded.
Bytes WriteMatrixRecord(const swf::Matrix& m);
Bytes WriteColorTransformRecord(const swf::ColorTransform& cx, bool withAlpha);

// Draws shape records with absolute twip coordinates, the way a drawing API
// does, and turns them into the relative edges SWF stores.
class ShapeBuilder {
 public:
  ShapeBuilder& Styles(swf::ShapeStyles styles);  // initial arrays, or new ones mid-shape
  ShapeBuilder& Fill0(std::uint32_t index);
  ShapeBuilder& Fill1(std::uint32_t index);
  ShapeBuilder& Line(std::uint32_t index);
  ShapeBuilder& MoveTo(std::int32_t x, std::int32_t y);
  ShapeBuilder& LineTo(std::int32_t x, std::int32_t y);
  ShapeBuilder& CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
  // A closed axis-aligned rectangle with `fill1` inside (clockwise on screen).
  ShapeBuilder& Rectangle(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  swf::Shape Build(std::uint16_t id, int version, swf::Rect bounds) const;

 private:
  swf::StyleChange& Change();
  swf::ShapeStyles initial_;
  bool haveInitial_ = false;
  std::vector<swf::ShapeRecord> records_;
  std::int32_t x_ = 0, y_ = 0;
};

swf::FillStyle SolidFill(swf::Rgba color);
swf::LineStyle SolidLine(std::uint16_t widthTwips, swf::Rgba color);
