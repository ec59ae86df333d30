#pragma once
// Readers for DefineShape 1-4, DefineMorphShape 1/2 and glyph shapes. Each
// returns nothing (and says why in `error`) when the data ends before the
// record does; trailing bytes after the end-of-shape record are ignored.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "swf/records/reader.h"
#include "swf/records/shape.h"

namespace swf {

// `tagCode` is DefineShape, DefineShape2, DefineShape3 or DefineShape4.
std::optional<Shape> ReadDefineShape(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                     std::string* error = nullptr);
// `tagCode` is DefineMorphShape or DefineMorphShape2.
std::optional<MorphShape> ReadDefineMorphShape(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                               std::string* error = nullptr);
// SHAPE as fonts store glyphs: bit counts then records, no style arrays; the
// records use fill style 1. Reads from the reader's position.
std::optional<Shape> ReadGlyphShape(Reader& r);

// The pieces, for readers of other tags.
std::optional<FillStyle> ReadFillStyle(Reader& r, int shapeVersion);
std::optional<LineStyle> ReadLineStyle(Reader& r, int shapeVersion);
// SHAPERECORDs up to and including the end record; false when the data ran
// out first. numFillBits/numLineBits are the initial style index widths.
bool ReadShapeRecords(Reader& r, int shapeVersion, int numFillBits, int numLineBits, std::vector<ShapeRecord>& out);

}  // namespace swf
