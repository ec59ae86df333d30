#include "tests/support/shape_writer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "swf/tag_codes.h"

namespace {

// Bytes and bit fields in one stream; byte writes align first.
class RecordWriter {
 public:
  void Bits(std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (bit_ == 0) out_.push_back(0);
      if ((v >> i) & 1u) out_.back() |= static_cast<std::uint8_t>(0x80u >> bit_);
      bit_ = (bit_ + 1) & 7;
    }
  }
  void Signed(std::int32_t v, int n) { Bits(static_cast<std::uint32_t>(v), n); }
  void Align() { bit_ = 0; }
  void U8(std::uint32_t v) {
    Align();
    out_.push_back(static_cast<std::uint8_t>(v));
  }
  void U16(std::uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Append(const Bytes& b) {
    Align();
    out_.insert(out_.end(), b.begin(), b.end());
  }
  Bytes& bytes() { return out_; }

 private:
  Bytes out_;
  int bit_ = 0;
};

int SignedWidth(std::int64_t v) {
  for (int n = 1; n < 32; ++n) {
    if (v >= -(std::int64_t{1} << (n - 1)) && v < (std::int64_t{1} << (n - 1))) return n;
  }
  return 32;
}
int SignedWidth(std::initializer_list<std::int64_t> vs) {
  int n = 0;
  for (auto v : vs) n = std::max(n, v == 0 ? 0 : SignedWidth(v));
  return n;
}
int UnsignedWidth(std::uint32_t v) {
  int n = 0;
  while (v >> n) ++n;
  return n;
}

std::int32_t Fixed16(double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); }

void PutMatrix(RecordWriter& w, const swf::Matrix& m) {
  w.Align();
  const bool scale = m.a != 1 || m.d != 1;
  w.Bits(scale, 1);
  if (scale) {
    const int n = std::max(1, SignedWidth({Fixed16(m.a), Fixed16(m.d)}));
    w.Bits(n, 5);
    w.Signed(Fixed16(m.a), n);
    w.Signed(Fixed16(m.d), n);
  }
  const bool rotate = m.b != 0 || m.c != 0;
  w.Bits(rotate, 1);
  if (rotate) {
    const int n = std::max(1, SignedWidth({Fixed16(m.b), Fixed16(m.c)}));
    w.Bits(n, 5);
    w.Signed(Fixed16(m.b), n);
    w.Signed(Fixed16(m.c), n);
  }
  const auto tx = static_cast<std::int32_t>(std::lround(m.tx)), ty = static_cast<std::int32_t>(std::lround(m.ty));
  const int n = SignedWidth({tx, ty});
  w.Bits(n, 5);
  w.Signed(tx, n);
  w.Signed(ty, n);
  w.Align();
}

void PutRect(RecordWriter& w, const swf::Rect& r) { w.Append(WriteRect(r.xMin, r.xMax, r.yMin, r.yMax)); }

void PutColor(RecordWriter& w, swf::Rgba c, bool alpha) {
  w.U8(c.r);
  w.U8(c.g);
  w.U8(c.b);
  if (alpha) w.U8(c.a);
}

void PutCount(RecordWriter& w, std::size_t n, bool extended) {
  if (n >= 0xFF && extended) {
    w.U8(0xFF);
    w.U16(static_cast<std::uint32_t>(n));
  } else {
    w.U8(static_cast<std::uint32_t>(n));
  }
}

void PutGradientHeader(RecordWriter& w, const swf::Gradient& g) {
  w.Bits(static_cast<std::uint32_t>(g.spread), 2);
  w.Bits(static_cast<std::uint32_t>(g.interpolation), 2);
  w.Bits(static_cast<std::uint32_t>(g.stops.size()), 4);
}

void PutFill(RecordWriter& w, const swf::FillStyle& f, int version) {
  w.U8(static_cast<std::uint8_t>(f.kind));
  if (f.kind == swf::FillKind::Solid) {
    PutColor(w, f.color, version >= 3);
  } else if (f.IsGradient()) {
    PutMatrix(w, f.gradient.matrix);
    PutGradientHeader(w, f.gradient);
    for (const auto& s : f.gradient.stops) {
      w.U8(s.ratio);
      PutColor(w, s.color, version >= 3);
    }
    if (f.kind == swf::FillKind::FocalGradient)
      w.U16(static_cast<std::uint16_t>(std::lround(f.gradient.focalPoint * 256)));
  } else {
    w.U16(f.bitmapId);
    PutMatrix(w, f.bitmapMatrix);
  }
}

void PutLineFlags(RecordWriter& w, const swf::LineStyle& l, bool hasFill) {
  w.Bits(static_cast<std::uint32_t>(l.startCap), 2);
  w.Bits(static_cast<std::uint32_t>(l.join), 2);
  w.Bits(hasFill, 1);
  w.Bits(l.noHScale, 1);
  w.Bits(l.noVScale, 1);
  w.Bits(l.pixelHinting, 1);
  w.Bits(0, 5);
  w.Bits(l.noClose, 1);
  w.Bits(static_cast<std::uint32_t>(l.endCap), 2);
  if (l.join == swf::JoinStyle::Miter) w.U16(static_cast<std::uint32_t>(std::lround(l.miterLimit * 256)));
}

void PutLine(RecordWriter& w, const swf::LineStyle& l, int version) {
  w.U16(l.width);
  if (version >= 4) {
    PutLineFlags(w, l, l.fill.has_value());
    if (l.fill) {
      PutFill(w, *l.fill, version);
    } else {
      PutColor(w, l.color, true);
    }
  } else {
    PutColor(w, l.color, version >= 3);
  }
}

void PutStyles(RecordWriter& w, const swf::ShapeStyles& s, int version) {
  PutCount(w, s.fills.size(), version >= 2);
  for (const auto& f : s.fills) PutFill(w, f, version);
  PutCount(w, s.lines.size(), version >= 2);
  for (const auto& l : s.lines) PutLine(w, l, version);
}

void PutRecords(RecordWriter& w, const std::vector<swf::ShapeRecord>& records, const swf::ShapeStyles& initial,
                int version) {
  auto bitsFor = [](const swf::ShapeStyles& s) {
    return std::pair{UnsignedWidth(static_cast<std::uint32_t>(s.fills.size())),
                     UnsignedWidth(static_cast<std::uint32_t>(s.lines.size()))};
  };
  auto [fillBits, lineBits] = bitsFor(initial);
  w.Bits(fillBits, 4);
  w.Bits(lineBits, 4);
  for (const auto& rec : records) {
    if (const auto* sc = std::get_if<swf::StyleChange>(&rec)) {
      w.Bits(0, 1);
      w.Bits(sc->newStyles.has_value(), 1);
      w.Bits(sc->line.has_value(), 1);
      w.Bits(sc->fill1.has_value(), 1);
      w.Bits(sc->fill0.has_value(), 1);
      w.Bits(sc->moveTo.has_value(), 1);
      if (sc->moveTo) {
        const auto x = static_cast<std::int32_t>(sc->moveTo->x), y = static_cast<std::int32_t>(sc->moveTo->y);
        const int n = SignedWidth({x, y});
        w.Bits(n, 5);
        w.Signed(x, n);
        w.Signed(y, n);
      }
      if (sc->fill0) w.Bits(*sc->fill0, fillBits);
      if (sc->fill1) w.Bits(*sc->fill1, fillBits);
      if (sc->line) w.Bits(*sc->line, lineBits);
      if (sc->newStyles) {
        PutStyles(w, *sc->newStyles, version);
        std::tie(fillBits, lineBits) = bitsFor(*sc->newStyles);
        w.Bits(fillBits, 4);
        w.Bits(lineBits, 4);
      }
    } else if (const auto* e = std::get_if<swf::StraightEdge>(&rec)) {
      const int n = std::max(2, SignedWidth({e->dx, e->dy}));
      w.Bits(1, 1);
      w.Bits(1, 1);
      w.Bits(n - 2, 4);
      if (e->dx != 0 && e->dy != 0) {
        w.Bits(1, 1);
        w.Signed(e->dx, n);
        w.Signed(e->dy, n);
      } else {
        w.Bits(0, 1);
        w.Bits(e->dx == 0, 1);
        w.Signed(e->dx == 0 ? e->dy : e->dx, n);
      }
    } else {
      const auto& c = std::get<swf::CurvedEdge>(rec);
      const int n = std::max(2, SignedWidth({c.controlDx, c.controlDy, c.anchorDx, c.anchorDy}));
      w.Bits(1, 1);
      w.Bits(0, 1);
      w.Bits(n - 2, 4);
      w.Signed(c.controlDx, n);
      w.Signed(c.controlDy, n);
      w.Signed(c.anchorDx, n);
      w.Signed(c.anchorDy, n);
    }
  }
  w.Bits(0, 6);  // end of shape
  w.Align();
}

void PutMorphFill(RecordWriter& w, const swf::FillStyle& s, const swf::FillStyle& e) {
  w.U8(static_cast<std::uint8_t>(s.kind));
  if (s.kind == swf::FillKind::Solid) {
    PutColor(w, s.color, true);
    PutColor(w, e.color, true);
  } else if (s.IsGradient()) {
    PutMatrix(w, s.gradient.matrix);
    PutMatrix(w, e.gradient.matrix);
    PutGradientHeader(w, s.gradient);
    for (std::size_t i = 0; i < s.gradient.stops.size(); ++i) {
      w.U8(s.gradient.stops[i].ratio);
      PutColor(w, s.gradient.stops[i].color, true);
      w.U8(e.gradient.stops[i].ratio);
      PutColor(w, e.gradient.stops[i].color, true);
    }
    if (s.kind == swf::FillKind::FocalGradient) {
      w.U16(static_cast<std::uint16_t>(std::lround(s.gradient.focalPoint * 256)));
      w.U16(static_cast<std::uint16_t>(std::lround(e.gradient.focalPoint * 256)));
    }
  } else {
    w.U16(s.bitmapId);
    PutMatrix(w, s.bitmapMatrix);
    PutMatrix(w, e.bitmapMatrix);
  }
}

}  // namespace

Bytes WriteMatrixRecord(const swf::Matrix& m) {
  RecordWriter w;
  PutMatrix(w, m);
  return std::move(w.bytes());
}

Bytes WriteColorTransformRecord(const swf::ColorTransform& cx, bool withAlpha) {
  RecordWriter w;
  auto mul = [](double v) { return static_cast<std::int32_t>(std::lround(v * 256)); };
  auto add = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  const bool hasMul = cx.rMul != 1 || cx.gMul != 1 || cx.bMul != 1 || (withAlpha && cx.aMul != 1);
  const bool hasAdd = cx.rAdd != 0 || cx.gAdd != 0 || cx.bAdd != 0 || (withAlpha && cx.aAdd != 0);
  int n = 1;
  if (hasMul) n = std::max({n, SignedWidth({mul(cx.rMul), mul(cx.gMul), mul(cx.bMul), mul(cx.aMul)})});
  if (hasAdd) n = std::max({n, SignedWidth({add(cx.rAdd), add(cx.gAdd), add(cx.bAdd), add(cx.aAdd)})});
  w.Bits(hasAdd, 1);
  w.Bits(hasMul, 1);
  w.Bits(n, 4);
  if (hasMul) {
    for (double v : {cx.rMul, cx.gMul, cx.bMul}) w.Signed(mul(v), n);
    if (withAlpha) w.Signed(mul(cx.aMul), n);
  }
  if (hasAdd) {
    for (double v : {cx.rAdd, cx.gAdd, cx.bAdd}) w.Signed(add(v), n);
    if (withAlpha) w.Signed(add(cx.aAdd), n);
  }
  return std::move(w.bytes());
}

Bytes WriteGlyphShape(const swf::Shape& glyph) {
  RecordWriter w;
  // One (absent) fill style makes the fill index one bit wide, as glyphs store it.
  PutRecords(w, glyph.records, swf::ShapeStyles{{swf::FillStyle{}}, {}}, 1);
  return std::move(w.bytes());
}

SwfTag DefineShapeTag(const swf::Shape& shape) {
  static constexpr std::uint16_t kCodes[] = {swf::tag::DefineShape, swf::tag::DefineShape2, swf::tag::DefineShape3,
                                             swf::tag::DefineShape4};
  RecordWriter w;
  w.U16(shape.id);
  PutRect(w, shape.bounds);
  if (shape.version == 4) {
    PutRect(w, shape.edgeBounds);
    w.Bits(0, 5);
    w.Bits(shape.usesFillWindingRule, 1);
    w.Bits(shape.usesNonScalingStrokes, 1);
    w.Bits(shape.usesScalingStrokes, 1);
  }
  PutStyles(w, shape.styles, shape.version);
  PutRecords(w, shape.records, shape.styles, shape.version);
  return {kCodes[std::clamp(shape.version, 1, 4) - 1], std::move(w.bytes())};
}

SwfTag DefineMorphShapeTag(const swf::MorphShape& m) {
  RecordWriter w;
  w.U16(m.id);
  PutRect(w, m.startBounds);
  PutRect(w, m.endBounds);
  if (m.version == 2) {
    PutRect(w, m.startEdgeBounds);
    PutRect(w, m.endEdgeBounds);
    w.Bits(0, 6);
    w.Bits(m.usesNonScalingStrokes, 1);
    w.Bits(m.usesScalingStrokes, 1);
  }
  const std::size_t offsetAt = w.bytes().size();
  w.U32(0);
  PutCount(w, m.startStyles.fills.size(), true);
  for (std::size_t i = 0; i < m.startStyles.fills.size(); ++i)
    PutMorphFill(w, m.startStyles.fills[i], m.endStyles.fills[i]);
  PutCount(w, m.startStyles.lines.size(), true);
  for (std::size_t i = 0; i < m.startStyles.lines.size(); ++i) {
    const auto &s = m.startStyles.lines[i], &e = m.endStyles.lines[i];
    w.U16(s.width);
    w.U16(e.width);
    if (m.version == 2) {
      PutLineFlags(w, s, s.fill.has_value());
      if (s.fill) {
        PutMorphFill(w, *s.fill, *e.fill);
        continue;
      }
    }
    PutColor(w, s.color, true);
    PutColor(w, e.color, true);
  }
  const int version = m.version == 2 ? 4 : 3;
  PutRecords(w, m.startRecords, m.startStyles, version);
  const auto offset = static_cast<std::uint32_t>(w.bytes().size() - (offsetAt + 4));
  for (int i = 0; i < 4; ++i) w.bytes()[offsetAt + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  PutRecords(w, m.endRecords, {}, version);
  return {m.version == 2 ? swf::tag::DefineMorphShape2 : swf::tag::DefineMorphShape, std::move(w.bytes())};
}

swf::StyleChange& ShapeBuilder::Change() {
  // Indices in a record that also brings new style arrays are stored with the
  // old index widths, so they go into a record of their own.
  const auto* last = records_.empty() ? nullptr : std::get_if<swf::StyleChange>(&records_.back());
  if (!last || last->newStyles) records_.push_back(swf::StyleChange{});
  return std::get<swf::StyleChange>(records_.back());
}

ShapeBuilder& ShapeBuilder::Styles(swf::ShapeStyles styles) {
  if (!haveInitial_ && records_.empty()) {
    initial_ = std::move(styles);
    haveInitial_ = true;
  } else {
    swf::StyleChange change;
    change.newStyles = std::move(styles);
    records_.push_back(std::move(change));
  }
  return *this;
}
ShapeBuilder& ShapeBuilder::Fill0(std::uint32_t i) {
  Change().fill0 = i;
  return *this;
}
ShapeBuilder& ShapeBuilder::Fill1(std::uint32_t i) {
  Change().fill1 = i;
  return *this;
}
ShapeBuilder& ShapeBuilder::Line(std::uint32_t i) {
  Change().line = i;
  return *this;
}
ShapeBuilder& ShapeBuilder::MoveTo(std::int32_t x, std::int32_t y) {
  Change().moveTo = swf::Point{static_cast<double>(x), static_cast<double>(y)};
  x_ = x;
  y_ = y;
  return *this;
}
ShapeBuilder& ShapeBuilder::LineTo(std::int32_t x, std::int32_t y) {
  records_.push_back(swf::StraightEdge{x - x_, y - y_});
  x_ = x;
  y_ = y;
  return *this;
}
ShapeBuilder& ShapeBuilder::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) {
  records_.push_back(swf::CurvedEdge{cx - x_, cy - y_, x - cx, y - cy});
  x_ = x;
  y_ = y;
  return *this;
}
ShapeBuilder& ShapeBuilder::Rectangle(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return MoveTo(x, y).LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h).LineTo(x, y);
}

swf::Shape ShapeBuilder::Build(std::uint16_t id, int version, swf::Rect bounds) const {
  swf::Shape s;
  s.id = id;
  s.version = version;
  s.bounds = s.edgeBounds = bounds;
  s.styles = initial_;
  s.records = records_;
  return s;
}

swf::FillStyle SolidFill(swf::Rgba color) {
  swf::FillStyle f;
  f.color = color;
  return f;
}

swf::LineStyle SolidLine(std::uint16_t width, swf::Rgba color) {
  swf::LineStyle l;
  l.width = width;
  l.color = color;
  return l;
}
