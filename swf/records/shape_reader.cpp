/*
 * Parses shape, morph shape and glyph outline records from tag bodies through a shared Reader.
 * ReadDefineShape and ReadDefineMorphShape read the tag header, then the style arrays, then hand
 * the bit-packed edge and style-change records to ReadShapeRecords. That reader can meet new style
 * arrays partway through and switches to new index widths for the records after them. The shape
 * version picks colour width (RGB below 3) and line style layout (LINESTYLE2 from 4). Every reader
 * checks the Reader's overrun flag after its reads rather than before each field.
 */
#include "swf/records/shape_reader.h"

#include <algorithm>

#include "swf/tag_codes.h"

namespace swf {

namespace {

// Style arrays hold at most 0xFFFF entries; a record that claims more than the
// remaining bytes could hold is cut short by the overrun check in each loop.
std::uint32_t ReadCount(Reader& r, int shapeVersion) {
  // One count byte; in versions 2 and up the byte 0xFF says a 16-bit count follows instead, so
  // 0xFF itself means 255 only in version 1.
  std::uint32_t n = r.U8();
  if (n == 0xFF && shapeVersion >= 2) n = r.U16();
  return n;
}

// Versions 1 and 2 store three-byte colours; from version 3 every colour carries alpha.
Rgba ReadColor(Reader& r, int shapeVersion) { return shapeVersion >= 3 ? ReadRgba(r) : ReadRgb(r); }

// Packs two spread bits, two interpolation bits and a four-bit stop count into one byte, so a
// gradient holds at most 15 stops.
void ReadGradientHeader(Reader& r, Gradient& g, std::uint32_t& count) {
  const std::uint32_t spread = r.Bits(2);
  const std::uint32_t interpolation = r.Bits(2);
  count = r.Bits(4);
  // Spread value 3 has no SpreadMode of its own and falls back to Pad; any interpolation value but
  // 1 reads as plain RGB.
  g.spread = spread <= 2 ? static_cast<SpreadMode>(spread) : SpreadMode::Pad;
  g.interpolation = interpolation == 1 ? InterpolationMode::LinearRgb : InterpolationMode::Rgb;
}

// Because the type byte is cast straight to FillKind, only the type bytes listed here may pass;
// any other type ends the read with failure.
bool IsKnownFill(std::uint8_t type) {
  return type == 0x00 || type == 0x10 || type == 0x12 || type == 0x13 || (type >= 0x40 && type <= 0x43);
}

// Fills then lines, each with its own count; a bad fill or line style fails at once, while running
// out of data stops the loops and shows in the final overrun result.
bool ReadStyleArrays(Reader& r, int version, ShapeStyles& styles) {
  const std::uint32_t fills = ReadCount(r, version);
  for (std::uint32_t i = 0; i < fills && !r.overrun(); ++i) {
    auto f = ReadFillStyle(r, version);
    if (!f) return false;
    styles.fills.push_back(std::move(*f));
  }
  const std::uint32_t lines = ReadCount(r, version);
  for (std::uint32_t i = 0; i < lines && !r.overrun(); ++i) {
    auto l = ReadLineStyle(r, version);
    if (!l) return false;
    styles.lines.push_back(std::move(*l));
  }
  return !r.overrun();
}

void Fail(std::string* error, const char* why) {
  if (error) *error = why;
}

// LINESTYLE2 flags shared by shapes and morph shapes; returns HasFillFlag.
bool ReadLineStyle2Flags(Reader& r, LineStyle& l) {
  // Cap values above 2 fall back to Round, and so do join values.
  auto cap = [](std::uint32_t v) { return v <= 2 ? static_cast<CapStyle>(v) : CapStyle::Round; };
  l.startCap = cap(r.Bits(2));
  const std::uint32_t join = r.Bits(2);
  l.join = join <= 2 ? static_cast<JoinStyle>(join) : JoinStyle::Round;
  const bool hasFill = r.Flag();
  l.noHScale = r.Flag();
  l.noVScale = r.Flag();
  l.pixelHinting = r.Flag();
  // Five reserved bits sit between the pixel hinting flag and the no-close flag, and must be
  // consumed to keep the bit order.
  r.Bits(5);
  l.noClose = r.Flag();
  l.endCap = cap(r.Bits(2));
  // An 8.8 fixed-point limit that is present only for miter joins; for example 0x0300 gives 3.0.
  if (l.join == JoinStyle::Miter) l.miterLimit = r.U16() / 256.0;
  return hasFill;
}

// MORPHFILLSTYLE into a start and an end fill style.
bool ReadMorphFill(Reader& r, FillStyle& start, FillStyle& end) {
  // Same type bytes as ReadFillStyle, but every colour here is RGBA and each field is read twice,
  // first for the start state and then for the end state.
  const std::uint8_t type = r.U8();
  if (!IsKnownFill(type)) return false;
  start.kind = end.kind = static_cast<FillKind>(type);
  if (type == 0x00) {
    start.color = ReadRgba(r);
    end.color = ReadRgba(r);
  } else if (type < 0x40) {
    start.gradient.matrix = ReadMatrix(r);
    end.gradient.matrix = ReadMatrix(r);
    std::uint32_t count = 0;
    ReadGradientHeader(r, start.gradient, count);
    // Spread, interpolation and stop count are stored once and shared by both states; only the
    // matrices, stops and focal points differ.
    end.gradient.spread = start.gradient.spread;
    end.gradient.interpolation = start.gradient.interpolation;
    for (std::uint32_t i = 0; i < count; ++i) {
      GradientStop s, e;
      // Stops alternate start then end, so stop i of each state is read as a pair.
      s.ratio = r.U8();
      s.color = ReadRgba(r);
      e.ratio = r.U8();
      e.color = ReadRgba(r);
      start.gradient.stops.push_back(s);
      end.gradient.stops.push_back(e);
    }
    if (type == 0x13) {
      start.gradient.focalPoint = r.Fixed8();
      end.gradient.focalPoint = r.Fixed8();
    }
  } else {
    // One bitmap id for both states, followed by a separate matrix for each.
    start.bitmapId = end.bitmapId = r.U16();
    start.bitmapMatrix = ReadMatrix(r);
    end.bitmapMatrix = ReadMatrix(r);
  }
  return !r.overrun();
}

// Version 2 carries one set of LINESTYLE2 flags. They are read into start and copied to end, and
// end keeps the width read for it.
bool ReadMorphLine(Reader& r, int version, LineStyle& start, LineStyle& end) {
  start.width = r.U16();
  end.width = r.U16();
  if (version >= 2) {
    const bool hasFill = ReadLineStyle2Flags(r, start);
    const std::uint16_t width = end.width;
    end = start;
    end.width = width;
    // With a fill there are no colours in the record, so the fill pair returns early and the
    // colour reads below are skipped.
    if (hasFill) {
      FillStyle fs, fe;
      if (!ReadMorphFill(r, fs, fe)) return false;
      start.fill = std::move(fs);
      end.fill = std::move(fe);
      return !r.overrun();
    }
  }
  start.color = ReadRgba(r);
  end.color = ReadRgba(r);
  return !r.overrun();
}

}  // namespace

// Type 0x00 is a solid colour, types below 0x40 are gradients and 0x40 to 0x43 are bitmap fills.
// Of the gradients, only 0x13 carries a trailing focal point.
std::optional<FillStyle> ReadFillStyle(Reader& r, int version) {
  FillStyle f;
  const std::uint8_t type = r.U8();
  if (!IsKnownFill(type)) return std::nullopt;
  f.kind = static_cast<FillKind>(type);
  if (type == 0x00) {
    f.color = ReadColor(r, version);
  } else if (type < 0x40) {
    f.gradient.matrix = ReadMatrix(r);
    std::uint32_t count = 0;
    ReadGradientHeader(r, f.gradient, count);
    for (std::uint32_t i = 0; i < count; ++i) {
      GradientStop s;
      s.ratio = r.U8();
      s.color = ReadColor(r, version);
      f.gradient.stops.push_back(s);
    }
    if (type == 0x13) f.gradient.focalPoint = r.Fixed8();
  } else {
    f.bitmapId = r.U16();
    f.bitmapMatrix = ReadMatrix(r);
  }
  // A record cut short still fills in zeros from the Reader, so this check is what turns partial
  // data into nullopt.
  if (r.overrun()) return std::nullopt;
  return f;
}

std::optional<LineStyle> ReadLineStyle(Reader& r, int version) {
  LineStyle l;
  l.width = r.U16();
  // From version 4 a line may carry a whole fill style. A solid one folds into the plain colour,
  // so only non-solid fills are kept in the fill field.
  if (version >= 4) {
    if (ReadLineStyle2Flags(r, l)) {
      auto fill = ReadFillStyle(r, version);
      if (!fill) return std::nullopt;
      if (fill->kind == FillKind::Solid) {
        l.color = fill->color;
      } else {
        l.fill = std::move(fill);
      }
    } else {
      l.color = ReadRgba(r);
    }
  } else {
    l.color = ReadColor(r, version);
  }
  if (r.overrun()) return std::nullopt;
  return l;
}

// Loops until the all-zero end record. Each record first reads one bit: 1 marks an edge and 0 a
// style change. Running out of data before the end record returns false.
bool ReadShapeRecords(Reader& r, int version, int fillBits, int lineBits, std::vector<ShapeRecord>& out) {
  while (!r.overrun()) {
    if (r.Flag()) {  // edge
      const bool straight = r.Flag();
      // Edge coordinates use a stored width plus 2, so the four bits give 2 to 17 bits; for
      // example a stored 3 gives 5-bit signed deltas.
      const int n = static_cast<int>(r.Bits(4)) + 2;
      if (straight) {
        StraightEdge e;
        // A straight edge is either a general line with both deltas or, after a second flag,
        // vertical (dy only) or horizontal (dx only); the other delta stays at its default.
        if (r.Flag()) {  // general line
          e.dx = r.SignedBits(n);
          e.dy = r.SignedBits(n);
        } else if (r.Flag()) {  // vertical
          e.dy = r.SignedBits(n);
        } else {
          e.dx = r.SignedBits(n);
        }
        out.push_back(e);
      } else {
        CurvedEdge e;
        e.controlDx = r.SignedBits(n);
        e.controlDy = r.SignedBits(n);
        e.anchorDx = r.SignedBits(n);
        e.anchorDy = r.SignedBits(n);
        out.push_back(e);
      }
      continue;
    }
    // Five flag bits: 0x01 move-to, 0x02 fill0, 0x04 fill1, 0x08 line, 0x10 new styles. All zero
    // is the end record.
    const std::uint32_t flags = r.Bits(5);
    if (flags == 0) return !r.overrun();  // end of shape
    StyleChange sc;
    if (flags & 0x01) {
      // The move-to has its own five-bit width that is independent of the edge widths.
      const int n = static_cast<int>(r.Bits(5));
      const double x = r.SignedBits(n);
      const double y = r.SignedBits(n);
      sc.moveTo = Point{x, y};
    }
    // Style indices use the current widths, which start from the caller's values and change only
    // after new style arrays.
    if (flags & 0x02) sc.fill0 = r.Bits(fillBits);
    if (flags & 0x04) sc.fill1 = r.Bits(fillBits);
    if (flags & 0x08) sc.line = r.Bits(lineBits);
    if (flags & 0x10) {
      ShapeStyles styles;
      if (!ReadStyleArrays(r, version, styles)) return false;
      // New style arrays bring new index widths, and because fillBits and lineBits are by-value
      // parameters, the change holds only for the records after this one in this call.
      fillBits = static_cast<int>(r.Bits(4));
      lineBits = static_cast<int>(r.Bits(4));
      sc.newStyles = std::move(styles);
    }
    out.push_back(std::move(sc));
  }
  return false;
}

// Shape version 1 to 4 follows the tag code and decides the colour and line style layouts for
// everything below.
std::optional<Shape> ReadDefineShape(std::uint16_t tagCode, std::span<const std::uint8_t> body, std::string* error) {
  Shape s;
  switch (tagCode) {
    case tag::DefineShape:
      s.version = 1;
      break;
    case tag::DefineShape2:
      s.version = 2;
      break;
    case tag::DefineShape3:
      s.version = 3;
      break;
    case tag::DefineShape4:
      s.version = 4;
      break;
    default:
      Fail(error, "not a shape tag");
      return std::nullopt;
  }
  Reader r(body);
  s.id = r.U16();
  s.bounds = ReadRect(r);
  // Before version 4 there are no separate edge bounds, so they copy the shape bounds.
  s.edgeBounds = s.bounds;
  if (s.version == 4) {
    s.edgeBounds = ReadRect(r);
    // Five reserved bits precede the three stroke and winding flags.
    r.Bits(5);
    s.usesFillWindingRule = r.Flag();
    s.usesNonScalingStrokes = r.Flag();
    s.usesScalingStrokes = r.Flag();
  }
  if (!ReadStyleArrays(r, s.version, s.styles)) {
    Fail(error, "shape styles cut short or of an unknown kind");
    return std::nullopt;
  }
  // The style index widths sit in one byte after the style arrays, four bits each.
  const int fillBits = static_cast<int>(r.Bits(4));
  const int lineBits = static_cast<int>(r.Bits(4));
  if (!ReadShapeRecords(r, s.version, fillBits, lineBits, s.records)) {
    Fail(error, "shape records cut short");
    return std::nullopt;
  }
  return s;
}

// Reads start and end bounds, an offset to the end edges, paired start/end style arrays, then two
// record lists. Morph version 1 maps to shape version 3 and version 2 to shape version 4 for
// record parsing.
std::optional<MorphShape> ReadDefineMorphShape(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                               std::string* error) {
  MorphShape m;
  if (tagCode == tag::DefineMorphShape) {
    m.version = 1;
  } else if (tagCode == tag::DefineMorphShape2) {
    m.version = 2;
  } else {
    Fail(error, "not a morph shape tag");
    return std::nullopt;
  }
  Reader r(body);
  m.id = r.U16();
  m.startBounds = ReadRect(r);
  m.endBounds = ReadRect(r);
  m.startEdgeBounds = m.startBounds;
  m.endEdgeBounds = m.endBounds;
  if (m.version == 2) {
    m.startEdgeBounds = ReadRect(r);
    m.endEdgeBounds = ReadRect(r);
    // Six reserved bits come before the two stroke flags.
    r.Bits(6);
    m.usesNonScalingStrokes = r.Flag();
    m.usesScalingStrokes = r.Flag();
  }
  const std::uint32_t offset = r.U32();
  // The offset counts from the byte just after the offset field itself, so it is added to the
  // position after the 32-bit read.
  const std::size_t endEdgesAt = r.BytePosition() + offset;
  // Morph style arrays always allow the extended count.
  const std::uint32_t fills = ReadCount(r, 2);
  for (std::uint32_t i = 0; i < fills && !r.overrun(); ++i) {
    FillStyle s, e;
    if (!ReadMorphFill(r, s, e)) {
      Fail(error, "morph fill style cut short or of an unknown kind");
      return std::nullopt;
    }
    m.startStyles.fills.push_back(std::move(s));
    m.endStyles.fills.push_back(std::move(e));
  }
  const std::uint32_t lines = ReadCount(r, 2);
  for (std::uint32_t i = 0; i < lines && !r.overrun(); ++i) {
    LineStyle s, e;
    if (!ReadMorphLine(r, m.version, s, e)) {
      Fail(error, "morph line style cut short");
      return std::nullopt;
    }
    m.startStyles.lines.push_back(std::move(s));
    m.endStyles.lines.push_back(std::move(e));
  }
  // Shape records inside a morph shape use RGBA colours, and from morph version 2 also LINESTYLE2,
  // so new style arrays met in the records read as shape version 3 or 4.
  const int version = m.version == 2 ? 4 : 3;
  int fillBits = static_cast<int>(r.Bits(4));
  int lineBits = static_cast<int>(r.Bits(4));
  // The overrun check catches a style array section cut short, which the loops above only stop on
  // without failing.
  if (r.overrun() || !ReadShapeRecords(r, version, fillBits, lineBits, m.startRecords)) {
    Fail(error, "morph start edges cut short");
    return std::nullopt;
  }
  // The end edges start where the offset says; if it points nowhere useful,
  // they follow the start edges.
  std::size_t at = endEdgesAt;
  // An offset of 0, or one that lands at or past the end of the body, falls back to the byte after
  // the start records.
  if (offset == 0 || at >= body.size()) at = r.BytePosition();
  // The end records get a fresh Reader over their own byte range with their own index widths. The
  // min keeps the subspan in range when the fallback position is already past the end.
  Reader e(body.subspan(std::min(at, body.size())));
  fillBits = static_cast<int>(e.Bits(4));
  lineBits = static_cast<int>(e.Bits(4));
  if (!ReadShapeRecords(e, version, fillBits, lineBits, m.endRecords)) {
    Fail(error, "morph end edges cut short");
    return std::nullopt;
  }
  return m;
}

// The caller's Reader may sit mid-byte, so Align moves it to a byte boundary before the one byte
// of index widths. Glyph records have no style arrays and use version 1 layouts.
std::optional<Shape> ReadGlyphShape(Reader& r) {
  Shape s;
  s.version = 1;
  r.Align();
  const int fillBits = static_cast<int>(r.Bits(4));
  const int lineBits = static_cast<int>(r.Bits(4));
  if (!ReadShapeRecords(r, 1, fillBits, lineBits, s.records)) return std::nullopt;
  return s;
}

}  // namespace swf
