#include "render_cairo/cairo_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "engine/render/flatten.h"
#include "render_cairo/filters.h"
#include "render_cairo/stroke_outline.h"

namespace render {

namespace {

constexpr double kGradientHalf = 16384.0;  // the gradient square spans -16384..16384 twips
// Patterns are built in a smaller space (the half square is 256 units):
// pixman's fixed-point radial maths overflows with focal points at 16384.
constexpr double kPatternHalf = 256.0;
constexpr double kCurveTolerance = 0.1;             // px: how far a curve's chords may stray
constexpr double kGlyphTolerancePerEm = 1.0 / 480;  // glyph curves: chords within this much of the em
constexpr std::size_t kMorphCacheSize = 32;         // ratios kept per morph shape

cairo_antialias_t Antialias(Quality q) {
  switch (q) {
    case Quality::Low:
      return CAIRO_ANTIALIAS_NONE;
    case Quality::Medium:
      return CAIRO_ANTIALIAS_FAST;
    case Quality::High:
      return CAIRO_ANTIALIAS_GOOD;
    case Quality::Best:
      return CAIRO_ANTIALIAS_BEST;
  }
  return CAIRO_ANTIALIAS_GOOD;
}

void SetColor(cairo_t* cr, swf::Rgba c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

cairo_matrix_t ToCairo(const swf::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// Sets `pattern`'s matrix so that pattern space maps to device space through `deviceFromPattern`.
bool SetPatternSpace(cairo_pattern_t* pattern, const swf::Matrix& deviceFromPattern) {
  const auto inv = deviceFromPattern.Inverse();
  if (!inv) return false;
  const cairo_matrix_t m = ToCairo(*inv);
  cairo_pattern_set_matrix(pattern, &m);
  return true;
}

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double ToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// The gradient's 256 colours, one per ratio, as the format's ramp gives them
// (colour transform applied, premultiplied): linear gradients are drawn from
// this table entry by entry, so their steps fall where the ratios put them.
cairo_surface_t* GradientRamp(const swf::Gradient& g, const swf::ColorTransform& cx, bool opaque) {
  cairo_surface_t* ramp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 1);
  auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(ramp));
  auto color = [&](const swf::GradientStop& s) { return opaque ? swf::Rgba{0, 0, 0, 255} : cx.Apply(s.color); };
  const bool linearLight = g.interpolation == swf::InterpolationMode::LinearRgb;
  // Each stop lies at least one entry past the one before, so stops that
  // share a ratio each get an entry. A stop moved that way is a hard edge:
  // its entry still shows the stop before it.
  std::vector<int> ratios;
  std::vector<bool> moved;
  for (const swf::GradientStop& s : g.stops) {
    moved.push_back(!ratios.empty() && s.ratio <= ratios.back());
    ratios.push_back(ratios.empty() ? s.ratio : std::max<int>(s.ratio, ratios.back() + 1));
  }
  for (int i = 0; i < 256; ++i) {
    swf::Rgba c{0, 0, 0, 0};
    if (!g.stops.empty()) {
      std::size_t next = 0;
      while (next < g.stops.size() && ratios[next] < i) ++next;
      if (next == 0) {
        c = color(g.stops.front());
      } else if (next == g.stops.size()) {
        c = color(g.stops.back());
      } else {
        const swf::GradientStop &a = g.stops[next - 1], &b = g.stops[next];
        const int ra = ratios[next - 1], rb = ratios[next];
        const double t = moved[next] ? 0.0 : (i - ra) / static_cast<double>(rb - ra);
        const swf::Rgba ca = color(a), cb = color(b);
        auto mix = [&](std::uint8_t x, std::uint8_t y) {
          if (!linearLight) return static_cast<std::uint8_t>(std::floor(x + (y - x) * t));
          const double v = ToSrgb(ToLinear(x / 255.0) + (ToLinear(y / 255.0) - ToLinear(x / 255.0)) * t);
          return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        };
        c = {mix(ca.r, cb.r), mix(ca.g, cb.g), mix(ca.b, cb.b),
             static_cast<std::uint8_t>(std::floor(ca.a + (cb.a - ca.a) * t))};
      }
    }
    const unsigned a = c.a;
    auto pre = [a](unsigned v) { return (v * a + 127) / 255; };
    row[i] = a << 24 | pre(c.r) << 16 | pre(c.g) << 8 | pre(c.b);
  }
  cairo_surface_mark_dirty(ramp);
  return ramp;
}

// Stops that step through the ramp entry by entry (entry i over offsets
// i/256 to (i+1)/256), so that radial gradients step as linear ones do.
void AddRampStops(cairo_pattern_t* p, cairo_surface_t* ramp) {
  cairo_surface_flush(ramp);
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ramp));
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t v = row[i];
    const double a = (v >> 24) / 255.0;
    auto un = [a](std::uint32_t c) { return a > 0 ? std::min(1.0, c / 255.0 / a) : 0.0; };
    const double r = un((v >> 16) & 0xFF), g = un((v >> 8) & 0xFF), b = un(v & 0xFF);
    cairo_pattern_add_color_stop_rgba(p, i / 256.0, r, g, b, a);
    cairo_pattern_add_color_stop_rgba(p, (i + 1) / 256.0, r, g, b, a);
  }
}

// One contour of a path in device space, curves as chords within
// kCurveTolerance (so that edges fall on the same pixels at every quality).
struct Polyline {
  std::vector<swf::Point> points;
  bool closed = false;  // strokes: the end joins the start
};

std::vector<Polyline> ToPolylines(const Path& path, const swf::Matrix& m, const std::vector<bool>* closed = nullptr,
                                  bool noClose = false) {
  std::vector<Polyline> lines;
  std::size_t pi = 0;
  for (PathVerb v : path.verbs) {
    switch (v) {
      case PathVerb::Move: {
        const std::size_t contour = lines.size();
        lines.push_back(
            {{m.Apply(path.points[pi++])}, closed && !noClose && contour < closed->size() && (*closed)[contour]});
        break;
      }
      case PathVerb::Line:
        if (lines.empty()) lines.emplace_back();
        lines.back().points.push_back(m.Apply(path.points[pi++]));
        break;
      case PathVerb::Quad: {
        if (lines.empty()) lines.push_back({{swf::Point{}}, false});
        const swf::Point c = m.Apply(path.points[pi++]);
        const swf::Point to = m.Apply(path.points[pi++]);
        auto& pts = lines.back().points;
        for (const swf::Point& p : FlattenQuad(pts.back(), c, to, kCurveTolerance)) pts.push_back(p);
        break;
      }
    }
  }
  return lines;
}

void AppendPoints(cairo_t* cr, const std::vector<swf::Point>& points, bool closed) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      cairo_move_to(cr, points[i].x, points[i].y);
    } else {
      cairo_line_to(cr, points[i].x, points[i].y);
    }
  }
  if (closed) cairo_close_path(cr);
}

void AppendPolylines(cairo_t* cr, const std::vector<Polyline>& lines) {
  for (const Polyline& line : lines) AppendPoints(cr, line.points, line.closed);
}

double MatrixScale(const swf::Matrix& m) { return std::sqrt((m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d) / 2); }

cairo_operator_t BlendOperator(swf::BlendMode mode) {
  switch (mode) {
    case swf::BlendMode::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case swf::BlendMode::Screen:
      return CAIRO_OPERATOR_SCREEN;
    case swf::BlendMode::Lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case swf::BlendMode::Darken:
      return CAIRO_OPERATOR_DARKEN;
    case swf::BlendMode::Difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case swf::BlendMode::Add:
      return CAIRO_OPERATOR_ADD;
    case swf::BlendMode::Alpha:
      return CAIRO_OPERATOR_DEST_IN;
    case swf::BlendMode::Erase:
      return CAIRO_OPERATOR_DEST_OUT;
    case swf::BlendMode::Overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case swf::BlendMode::HardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    default:
      return CAIRO_OPERATOR_OVER;
  }
}

// Alpha mode multiplies what lies below by the object's alpha where the
// object has any; where it is fully clear, what lies below stays. The
// group's clear pixels are made opaque so that DEST_IN leaves them alone.
void KeepUntouchedWhereClear(cairo_pattern_t* content) {
  cairo_surface_t* s = nullptr;
  if (cairo_pattern_get_surface(content, &s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) == 0) row[x] = 0xFF000000u;
  }
  cairo_surface_mark_dirty(s);
}

}  // namespace

struct CairoRenderer::BitmapEntry {
  Bitmap bitmap;
  cairo_surface_t* surface = nullptr;  // wraps bitmap.pixels
  swf::ColorTransform cachedCx;        // what `transformed` was made with
  std::vector<std::uint32_t> transformedPixels;
  cairo_surface_t* transformed = nullptr;
  ~BitmapEntry() {
    if (transformed) cairo_surface_destroy(transformed);
    if (surface) cairo_surface_destroy(surface);
  }
};

struct CairoRenderer::ShapeEntry {
  ShapePaths paths;  // ordinary shapes and glyphs
  std::optional<swf::MorphShape> morph;
  std::deque<std::pair<std::uint16_t, ShapePaths>> ratios;      // morphs: most recent last
  std::vector<std::pair<std::uint16_t, BitmapHandle>> bitmaps;  // bitmap fills, by character id
  bool glyph = false;
  BitmapHandle BitmapFor(std::uint16_t id) const {
    for (const auto& [cid, h] : bitmaps)
      if (cid == id) return h;
    return {};
  }
};

struct CairoRenderer::Stack {
  enum class Kind { Group, MaskDraw, MaskContent };
  struct Entry {
    Kind kind = Kind::Group;
    swf::BlendMode blend = swf::BlendMode::Normal;
    std::vector<swf::Filter> filters;
    cairo_pattern_t* mask = nullptr;
    swf::Matrix stageToDevice;  // groups: the frame's, restored when the group ends
  };
  std::vector<Entry> entries;
};

CairoRenderer::CairoRenderer(int width, int height) : stack_(std::make_unique<Stack>()) {
  Bind(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height)));
}

CairoRenderer::CairoRenderer(const PixelSurface& target) : stack_(std::make_unique<Stack>()) { SetTarget(target); }

CairoRenderer::~CairoRenderer() {
  CloseAll();
  shapes_.clear();
  bitmaps_.clear();
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void CairoRenderer::Bind(cairo_surface_t* surface) {
  CloseAll();
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = surface;
  cr_ = cairo_create(surface_);
}

RendererFactory CairoRendererFactory() {
  return []() -> std::unique_ptr<TargetRenderer> { return std::make_unique<CairoRenderer>(1, 1); };
}

void CairoRenderer::SetTarget(const PixelSurface& t) {
  Bind(cairo_image_surface_create_for_data(t.data, CAIRO_FORMAT_ARGB32, t.width, t.height, t.stride));
}

PixelSurface CairoRenderer::Pixels() {
  cairo_surface_flush(surface_);
  return {cairo_image_surface_get_data(surface_), cairo_image_surface_get_width(surface_),
          cairo_image_surface_get_height(surface_), cairo_image_surface_get_stride(surface_)};
}

ShapeHandle CairoRenderer::RegisterShape(const swf::Shape& shape, const BitmapResolver& resolve) {
  auto e = std::make_unique<ShapeEntry>();
  e->paths = ConvertShape(shape);
  auto note = [&](const swf::FillStyle& f) {
    if (f.IsBitmap() && resolve && !e->BitmapFor(f.bitmapId)) e->bitmaps.emplace_back(f.bitmapId, resolve(f.bitmapId));
  };
  auto noteAll = [&](const swf::ShapeStyles& s) {
    for (const auto& f : s.fills) note(f);
    for (const auto& l : s.lines)
      if (l.fill) note(*l.fill);
  };
  noteAll(shape.styles);
  for (const auto& r : shape.records)
    if (const auto* sc = std::get_if<swf::StyleChange>(&r); sc && sc->newStyles) noteAll(*sc->newStyles);
  const std::uint32_t id = ++next_;
  shapes_[id] = std::move(e);
  return {id};
}

ShapeHandle CairoRenderer::RegisterMorphShape(const swf::MorphShape& shape, const BitmapResolver& resolve) {
  auto e = std::make_unique<ShapeEntry>();
  e->morph = shape;
  for (const auto& f : shape.startStyles.fills)
    if (f.IsBitmap() && resolve && !e->BitmapFor(f.bitmapId)) e->bitmaps.emplace_back(f.bitmapId, resolve(f.bitmapId));
  const std::uint32_t id = ++next_;
  shapes_[id] = std::move(e);
  return {id};
}

ShapeHandle CairoRenderer::RegisterGlyph(const swf::Shape& glyph, double emSquare) {
  swf::Shape s = glyph;
  s.styles.fills = {swf::FillStyle{}};  // fill style 1: the text colour, given at draw time
  s.styles.lines.clear();
  auto e = std::make_unique<ShapeEntry>();
  e->paths = ConvertShape(s);
  for (auto& cmd : e->paths.commands) {
    if (auto* fill = std::get_if<FillPath>(&cmd)) fill->path = FlattenPath(fill->path, emSquare * kGlyphTolerancePerEm);
  }
  e->glyph = true;
  const std::uint32_t id = ++next_;
  shapes_[id] = std::move(e);
  return {id};
}

BitmapHandle CairoRenderer::RegisterBitmap(Bitmap bitmap) {
  auto e = std::make_unique<BitmapEntry>();
  e->bitmap = std::move(bitmap);
  const int w = e->bitmap.width, h = e->bitmap.height;
  if (w > 0 && h > 0 && e->bitmap.pixels.size() == static_cast<std::size_t>(w) * h) {
    e->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(e->bitmap.pixels.data()),
                                                     CAIRO_FORMAT_ARGB32, w, h, w * 4);
  }
  const std::uint32_t id = ++next_;
  bitmaps_[id] = std::move(e);
  return {id};
}

void CairoRenderer::Release(ShapeHandle shape) { shapes_.erase(shape.id); }
void CairoRenderer::Release(BitmapHandle bitmap) { bitmaps_.erase(bitmap.id); }

void CairoRenderer::CloseAll() {
  if (!cr_ || !stack_) return;
  while (!stack_->entries.empty()) {
    auto& top = stack_->entries.back();
    if (top.kind == Stack::Kind::Group) {
      EndGroup();
    } else if (top.kind == Stack::Kind::MaskContent) {
      PopMask();
    } else {
      cairo_pattern_destroy(cairo_pop_group(cr_));
      stack_->entries.pop_back();
      maskDrawing_ = std::max(0, maskDrawing_ - 1);
    }
  }
  maskDrawing_ = 0;
}

void CairoRenderer::BeginFrame(const FrameParams& frame) {
  CloseAll();
  frame_ = frame;
  inFrame_ = true;
  cairo_identity_matrix(cr_);
  cairo_reset_clip(cr_);
  if (frame.clip) {
    cairo_rectangle(cr_, frame.clip->x, frame.clip->y, frame.clip->width, frame.clip->height);
    cairo_clip(cr_);
  }
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetColor(cr_, frame.background);
  cairo_paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr_, Antialias(frame.quality));
}

void CairoRenderer::EndFrame() {
  CloseAll();
  inFrame_ = false;
  cairo_surface_flush(surface_);
}

const ShapePaths* CairoRenderer::PathsFor(ShapeEntry& e, std::uint16_t ratio) {
  if (!e.morph) return &e.paths;
  for (auto it = e.ratios.begin(); it != e.ratios.end(); ++it) {
    if (it->first == ratio) return &it->second;
  }
  if (e.ratios.size() >= kMorphCacheSize) e.ratios.pop_front();
  e.ratios.emplace_back(ratio, ConvertShape(InterpolateMorph(*e.morph, ratio / 65535.0)));
  return &e.ratios.back().second;
}

void CairoRenderer::DrawShape(ShapeHandle shape, const DrawParams& draw) {
  const auto it = shapes_.find(shape.id);
  if (it == shapes_.end() || !inFrame_) return;
  DrawPaths(*PathsFor(*it->second, draw.ratio), *it->second, draw, nullptr);
}

void CairoRenderer::DrawGlyph(ShapeHandle glyph, swf::Rgba color, const DrawParams& draw) {
  const auto it = shapes_.find(glyph.id);
  if (it == shapes_.end() || !inFrame_) return;
  DrawPaths(it->second->paths, *it->second, draw, &color);
}

void CairoRenderer::DrawPaths(const ShapePaths& paths, const ShapeEntry& entry, const DrawParams& draw,
                              const swf::Rgba* glyphColor) {
  swf::Matrix toDevice = frame_.stageToDevice * draw.matrix;
  const bool aligned = glyphColor && draw.pixelAligned;
  if (aligned && toDevice.b == 0 && toDevice.c == 0) {
    toDevice.tx = std::round(toDevice.tx);
    toDevice.ty = std::round(toDevice.ty);
  }
  for (const auto& cmd : paths.commands) {
    if (const auto* fill = std::get_if<FillPath>(&cmd)) {
      if (glyphColor) {
        FillPath colored{swf::FillStyle{}, fill->path};
        colored.style.color = *glyphColor;
        FillPathCmd(colored, paths.nonZeroWinding, {}, toDevice, draw.cxform, aligned);
        continue;
      }
      FillPathCmd(*fill, paths.nonZeroWinding, entry.BitmapFor(fill->style.bitmapId), toDevice, draw.cxform);
    } else if (maskDrawing_ == 0) {  // a mask's coverage is its fills alone: its lines count for nothing
      const auto& stroke = std::get<StrokePath>(cmd);
      const BitmapHandle bitmap = stroke.style.fill ? entry.BitmapFor(stroke.style.fill->bitmapId) : BitmapHandle{};
      StrokePathCmd(stroke, bitmap, draw.matrix, draw.cxform);
    }
  }
  cairo_new_path(cr_);
}

void CairoRenderer::FillAliased(const std::vector<Contour>& contours, bool nonZero) {
  const Coverage cover = render::FillAliased(contours, nonZero, cairo_image_surface_get_width(surface_),
                                             cairo_image_surface_get_height(surface_));
  if (cover.empty()) return;
  cairo_surface_t* mask = cairo_image_surface_create_for_data(const_cast<unsigned char*>(cover.pixels.data()),
                                                              CAIRO_FORMAT_A8, cover.width, cover.height, cover.stride);
  cairo_mask_surface(cr_, mask, cover.x, cover.y);
  cairo_surface_destroy(mask);
}

void CairoRenderer::FillPathCmd(const FillPath& fill, bool nonZero, BitmapHandle bitmap, const swf::Matrix& toDevice,
                                const swf::ColorTransform& cx, bool onTwips) {
  std::vector<Polyline> lines = ToPolylines(fill.path, toDevice);
  if (onTwips) {
    for (Polyline& line : lines) {
      for (swf::Point& p : line.points) p = {std::round(p.x * 20) / 20, std::round(p.y * 20) / 20};
    }
  }
  if (!SetFillSource(fill.style, bitmap, toDevice, cx)) return;
  if (frame_.quality == Quality::Low) {
    std::vector<Contour> contours;
    contours.reserve(lines.size());
    for (const Polyline& line : lines) contours.push_back(line.points);
    FillAliased(contours, nonZero);
    return;
  }
  cairo_new_path(cr_);
  AppendPolylines(cr_, lines);
  cairo_set_fill_rule(cr_, nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr_);
}

void CairoRenderer::StrokePathCmd(const StrokePath& stroke, BitmapHandle bitmap, const swf::Matrix& matrix,
                                  const swf::ColorTransform& cx) {
  const swf::Matrix toDevice = frame_.stageToDevice * matrix;
  const swf::LineStyle& l = stroke.style;
  // Widths scale with the instance's average scale (not its shape), unless
  // the line asks not to; under one device pixel a line is a hairline.
  const double stageScale = MatrixScale(frame_.stageToDevice);
  const double scale = (l.noHScale && l.noVScale) ? stageScale : MatrixScale(toDevice);
  const double width = std::max(1.0, l.width * scale);
  const std::vector<Polyline> lines = ToPolylines(stroke.path, toDevice, &stroke.closed, l.noClose);
  bool ok;
  if (l.fill) {
    ok = SetFillSource(*l.fill, bitmap, toDevice, cx);
  } else {
    swf::FillStyle solid;
    solid.color = l.color;
    ok = SetFillSource(solid, {}, toDevice, cx);
  }
  if (!ok) return;
  cairo_new_path(cr_);
  // Low quality fills the stroke's own outline pixel by pixel; miter joins take that outline at every
  // quality, since cairo bevels a miter past its limit where the outline cuts it a little further out.
  if (frame_.quality == Quality::Low || l.join == swf::JoinStyle::Miter) {
    const StrokeStyle style{width, l.startCap, l.endCap, l.join, l.miterLimit, kCurveTolerance};
    std::vector<Contour> outline;
    for (const Polyline& line : lines) OutlineStroke(line.points, line.closed, style, outline);
    if (frame_.quality == Quality::Low) {
      FillAliased(outline, true);
      return;
    }
    for (const Contour& contour : outline) AppendPoints(cr_, contour, true);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    return;
  }
  AppendPolylines(cr_, lines);
  cairo_set_line_width(cr_, width);
  auto cap = [](swf::CapStyle c) {
    return c == swf::CapStyle::None     ? CAIRO_LINE_CAP_BUTT
           : c == swf::CapStyle::Square ? CAIRO_LINE_CAP_SQUARE
                                        : CAIRO_LINE_CAP_ROUND;
  };
  cairo_set_line_cap(cr_, cap(l.startCap));  // cairo has one cap for both ends
  cairo_set_line_join(cr_, l.join == swf::JoinStyle::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_BEVEL);
  cairo_stroke(cr_);
}

bool CairoRenderer::SetFillSource(const swf::FillStyle& style, BitmapHandle bitmap, const swf::Matrix& toDevice,
                                  const swf::ColorTransform& cx) {
  const bool mask = maskDrawing_ > 0;
  if (style.kind == swf::FillKind::Solid) {
    if (mask) {
      SetColor(cr_, {0, 0, 0, 255});
    } else {
      SetColor(cr_, cx.Apply(style.color));
    }
    return true;
  }
  if (style.IsGradient()) {
    const swf::Gradient& g = style.gradient;
    if (style.kind == swf::FillKind::LinearGradient) {
      cairo_surface_t* ramp = GradientRamp(g, cx, mask);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(ramp);
      cairo_surface_destroy(ramp);
      cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
      cairo_pattern_set_extend(p, g.spread == swf::SpreadMode::Reflect  ? CAIRO_EXTEND_REFLECT
                                  : g.spread == swf::SpreadMode::Repeat ? CAIRO_EXTEND_REPEAT
                                                                        : CAIRO_EXTEND_PAD);
      // Ramp entry i covers gradient x from -16384 + 128 i to -16384 + 128 (i + 1).
      const double step = 2 * kGradientHalf / 256;
      const bool ok = SetPatternSpace(p, toDevice * g.matrix * swf::Matrix{step, 0, 0, step, -kGradientHalf, 0});
      if (ok) cairo_set_source(cr_, p);
      cairo_pattern_destroy(p);
      return ok;
    }
    const double focal = style.kind == swf::FillKind::FocalGradient ? std::clamp(g.focalPoint, -1.0, 1.0) : 0.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(focal * kPatternHalf * 0.999, 0, 0, 0, 0, kPatternHalf);
    cairo_surface_t* ramp = GradientRamp(g, cx, mask);
    AddRampStops(p, ramp);
    cairo_surface_destroy(ramp);
    cairo_pattern_set_extend(p, g.spread == swf::SpreadMode::Reflect  ? CAIRO_EXTEND_REFLECT
                                : g.spread == swf::SpreadMode::Repeat ? CAIRO_EXTEND_REPEAT
                                                                      : CAIRO_EXTEND_PAD);
    const double k = kGradientHalf / kPatternHalf;
    const bool ok = SetPatternSpace(p, toDevice * g.matrix * swf::Matrix::Scale(k, k));
    if (ok) cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
    return ok;
  }
  const auto it = bitmaps_.find(bitmap.id);
  if (it == bitmaps_.end() || !it->second->surface) return false;
  if (mask) {
    SetColor(cr_, {0, 0, 0, 255});
    return true;
  }
  cairo_surface_t* surface = BitmapSurface(*it->second, cx);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(p, style.BitmapRepeats() ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  const bool smooth = style.BitmapSmoothed() && frame_.quality != Quality::Low;
  cairo_pattern_set_filter(p, !smooth                           ? CAIRO_FILTER_NEAREST
                              : frame_.quality == Quality::Best ? CAIRO_FILTER_GOOD
                                                                : CAIRO_FILTER_BILINEAR);
  const bool ok = SetPatternSpace(p, toDevice * style.bitmapMatrix);
  if (ok) cairo_set_source(cr_, p);
  cairo_pattern_destroy(p);
  return ok;
}

cairo_surface_t* CairoRenderer::BitmapSurface(BitmapEntry& e, const swf::ColorTransform& cx) {
  if (cx.IsIdentity()) return e.surface;
  if (e.transformed && e.cachedCx == cx) return e.transformed;
  // A colour transform works on straight colour: unpremultiply, transform,
  // premultiply. One transformed copy is kept per bitmap.
  const auto& src = e.bitmap.pixels;
  e.transformedPixels.resize(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    const std::uint32_t p = src[i];
    const std::uint32_t a = p >> 24;
    swf::Rgba c{0, 0, 0, static_cast<std::uint8_t>(a)};
    if (a > 0) {
      c.r = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((p >> 16) & 0xFF) * 255 / a));
      c.g = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((p >> 8) & 0xFF) * 255 / a));
      c.b = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (p & 0xFF) * 255 / a));
    }
    const swf::Rgba t = cx.Apply(c);
    auto pm = [&](std::uint8_t v) { return static_cast<std::uint32_t>((v * t.a + 127) / 255); };
    e.transformedPixels[i] = (static_cast<std::uint32_t>(t.a) << 24) | (pm(t.r) << 16) | (pm(t.g) << 8) | pm(t.b);
  }
  if (e.transformed) cairo_surface_destroy(e.transformed);
  e.transformed =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(e.transformedPixels.data()),
                                          CAIRO_FORMAT_ARGB32, e.bitmap.width, e.bitmap.height, e.bitmap.width * 4);
  e.cachedCx = cx;
  return e.transformed;
}

void CairoRenderer::DrawBitmap(BitmapHandle bitmap, const DrawParams& draw) {
  const auto it = bitmaps_.find(bitmap.id);
  if (it == bitmaps_.end() || !it->second->surface || !inFrame_) return;
  const Bitmap& b = it->second->bitmap;
  swf::FillStyle style;
  style.kind = draw.smoothing ? swf::FillKind::ClippedBitmap : swf::FillKind::ClippedBitmapHard;
  style.bitmapMatrix = swf::Matrix::Scale(20, 20);
  const swf::Matrix toDevice = frame_.stageToDevice * draw.matrix;
  Path rect;
  rect.MoveTo({0, 0});
  rect.LineTo({b.width * 20.0, 0});
  rect.LineTo({b.width * 20.0, b.height * 20.0});
  rect.LineTo({0, b.height * 20.0});
  rect.LineTo({0, 0});
  FillPathCmd({style, rect}, false, bitmap, toDevice, draw.cxform);
}

void CairoRenderer::BeginGroup(const GroupParams& group) {
  cairo_push_group(cr_);
  Stack::Entry e;
  e.kind = Stack::Kind::Group;
  e.blend = group.blend;
  e.filters.assign(group.filters.begin(), group.filters.end());
  e.stageToDevice = frame_.stageToDevice;
  if (group.origin && !e.filters.empty()) {
    // Drawn on the grid of a bitmap that starts at the origin, then moved to
    // the nearest whole pixel.
    const swf::Point o = frame_.stageToDevice.Apply(*group.origin);
    frame_.stageToDevice = swf::Matrix::Translate(std::round(o.x) - o.x, std::round(o.y) - o.y) * frame_.stageToDevice;
  }
  stack_->entries.push_back(std::move(e));
}

void CairoRenderer::EndGroup() {
  if (stack_->entries.empty() || stack_->entries.back().kind != Stack::Kind::Group) return;
  Stack::Entry e = std::move(stack_->entries.back());
  stack_->entries.pop_back();
  frame_.stageToDevice = e.stageToDevice;
  cairo_pattern_t* content = cairo_pop_group(cr_);
  if (!unsupportedFilterNoted_) {
    for (const swf::Filter& f : e.filters) {
      if (f.kind != swf::FilterKind::Blur && f.kind != swf::FilterKind::DropShadow && f.kind != swf::FilterKind::Glow &&
          f.kind != swf::FilterKind::ColorMatrix && f.kind != swf::FilterKind::Bevel) {
        std::fprintf(stderr, "note: gradient and convolution filters are not drawn\n");
        unsupportedFilterNoted_ = true;
        break;
      }
    }
  }
  if (!e.filters.empty()) {
    cairo_surface_t* s = nullptr;
    if (cairo_pattern_get_surface(content, &s) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) {
      cairo_surface_flush(s);
      PixelView view{reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s)),
                     cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                     cairo_image_surface_get_stride(s) / 4};
      ApplyFilters(view, e.filters, MatrixScale(frame_.stageToDevice) * 20.0);
      cairo_surface_mark_dirty(s);
    }
  }
  // Alpha and Erase act on an enclosing group; with none they would cut
  // through the stage's background, so they draw nothing.
  const bool needsParent = e.blend == swf::BlendMode::Alpha || e.blend == swf::BlendMode::Erase;
  const bool hasParent = std::any_of(stack_->entries.begin(), stack_->entries.end(),
                                     [](const Stack::Entry& p) { return p.kind == Stack::Kind::Group; });
  if (needsParent && !hasParent) {
    cairo_pattern_destroy(content);
    return;
  }
  if (e.blend == swf::BlendMode::Alpha) KeepUntouchedWhereClear(content);
  cairo_save(cr_);
  if (e.blend == swf::BlendMode::Invert) {
    // The background inverted where the group covers it: white DIFFERENCE,
    // masked by the group's coverage.
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_mask(cr_, content);
  } else if (e.blend == swf::BlendMode::Subtract) {
    // dst - src as invert(invert(dst) + src), with the saturating add.
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);
    cairo_set_source(cr_, content);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
  } else {
    cairo_set_operator(cr_, BlendOperator(e.blend));
    cairo_set_source(cr_, content);
    cairo_paint(cr_);
  }
  cairo_restore(cr_);
  cairo_pattern_destroy(content);
}

void CairoRenderer::PushMask() {
  cairo_push_group(cr_);
  Stack::Entry e;
  e.kind = Stack::Kind::MaskDraw;
  stack_->entries.push_back(std::move(e));
  ++maskDrawing_;
}

void CairoRenderer::ActivateMask() {
  if (stack_->entries.empty() || stack_->entries.back().kind != Stack::Kind::MaskDraw) return;
  auto& e = stack_->entries.back();
  e.kind = Stack::Kind::MaskContent;
  e.mask = cairo_pop_group(cr_);
  --maskDrawing_;
  cairo_push_group(cr_);
}

void CairoRenderer::PopMask() {
  if (stack_->entries.empty()) return;
  auto& e = stack_->entries.back();
  if (e.kind == Stack::Kind::MaskDraw) {  // never activated: nothing to show
    cairo_pattern_destroy(cairo_pop_group(cr_));
    --maskDrawing_;
  } else if (e.kind == Stack::Kind::MaskContent) {
    cairo_pattern_t* content = cairo_pop_group(cr_);
    cairo_set_source(cr_, content);
    cairo_mask(cr_, e.mask);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(e.mask);
  } else {
    return;
  }
  stack_->entries.pop_back();
}

bool WritePng(const PixelSurface& pixels, const std::string& path, std::string* error) {
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(pixels.data, CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, pixels.stride);
  const cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace render
