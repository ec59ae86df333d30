/*
 * Converts shape records into fill and stroke paths, and interpolates a morph shape into a plain
 * shape at a ratio. ConvertShape moves a pen through the records. It gathers edges into runs for
 * the current pair of fill styles and into one stroke path per line style. A Layer holds that
 * state for one set of styles; when new styles arrive, and at the end, it emits its fills first,
 * with runs chained into closed contours by ChainFill, and then its strokes. InterpolateMorph
 * mixes the styles and walks the start and end records in step, giving a Shape that ConvertShape
 * can then convert.
 */
#include "engine/render/shape_paths.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace render {

// Verbs and points run in parallel: one point per Move or Line, two per Quad (control, then end),
// which is what the path readers step through.
void Path::MoveTo(swf::Point p) {
  verbs.push_back(PathVerb::Move);
  points.push_back(p);
}
void Path::LineTo(swf::Point p) {
  verbs.push_back(PathVerb::Line);
  points.push_back(p);
}
void Path::QuadTo(swf::Point c, swf::Point p) {
  verbs.push_back(PathVerb::Quad);
  points.push_back(c);
  points.push_back(p);
}

// Counts verbs, so moves are included with the edges.
std::size_t ShapePaths::EdgeCount() const {
  std::size_t n = 0;
  for (const auto& c : commands) {
    const Path& p = std::holds_alternative<FillPath>(c) ? std::get<FillPath>(c).path : std::get<StrokePath>(c).path;
    n += p.verbs.size();
  }
  return n;
}

namespace {

// One edge: from `from` to `to`, a quadratic through `control` when curved.
struct Edge {
  swf::Point from, control, to;
  bool curved = false;
  // Reversing keeps the control point, so the same curve is traced backwards.
  Edge Reversed() const { return {to, control, from, curved}; }
};

// A run of connected edges that share their styles, as the records list them.
struct Run {
  std::vector<Edge> edges;
  swf::Point Start() const { return edges.front().from; }
  swf::Point End() const { return edges.back().to; }
  // Both the edge order and each edge are reversed, so the run goes from End() back to Start().
  Run Reversed() const {
    Run r;
    r.edges.reserve(edges.size());
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) r.edges.push_back(it->Reversed());
    return r;
  }
};

// Rounds to whole twips and packs x into the high 32 bits and y into the low; negatives pass
// through int32, so (-1, 2) becomes 0xFFFFFFFF00000002.
std::uint64_t Key(swf::Point p) {
  // Shape coordinates are whole twips (interpolated morphs are rounded), so
  // exact matching joins the runs that meet.
  const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(p.x)));
  const auto y = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(p.y)));
  return (static_cast<std::uint64_t>(x) << 32) | y;
}

void AppendEdge(Path& path, const Edge& e) {
  if (e.curved) {
    path.QuadTo(e.control, e.to);
  } else {
    path.LineTo(e.to);
  }
}

// Joins the runs of one fill style into closed contours: each contour follows
// runs end to start until it comes back to where it began (or no run goes on).
Path ChainFill(std::vector<Run>& runs) {
  // A multimap, because several runs of one fill can start at the same point.
  std::unordered_multimap<std::uint64_t, std::size_t> byStart;
  byStart.reserve(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) byStart.emplace(Key(runs[i].Start()), i);
  std::vector<bool> used(runs.size(), false);
  Path path;
  for (std::size_t first = 0; first < runs.size(); ++first) {
    if (used[first]) continue;
    // The contour is closed once a run ends back at this key.
    const std::uint64_t origin = Key(runs[first].Start());
    path.MoveTo(runs[first].Start());
    std::size_t cur = first;
    while (true) {
      used[cur] = true;
      for (const Edge& e : runs[cur].edges) AppendEdge(path, e);
      const std::uint64_t end = Key(runs[cur].End());
      if (end == origin) break;
      std::size_t next = runs.size();
      auto [lo, hi] = byStart.equal_range(end);
      // Takes the first unused run that starts at the end point, in the map's order.
      for (auto it = lo; it != hi; ++it) {
        if (!used[it->second]) {
          next = it->second;
          break;
        }
      }
      // A run is appended at most once, since each is marked used before its edges are added.
      if (next == runs.size()) break;  // open contour: the fill closes it straight
      cur = next;
    }
  }
  return path;
}

struct Layer {
  // Points to styles owned outside the layer; they must outlive it.
  const swf::ShapeStyles* styles = nullptr;
  std::vector<std::vector<Run>> fillRuns;  // per fill style (0-based)
  std::vector<Path> strokes;               // per line style
  // Per line style, one flag per stroke contour saying whether it ends where it started.
  std::vector<std::vector<bool>> closed;
  std::vector<swf::Point> strokeStart;  // start of the open stroke contour per line style
  // Per line style, whether a contour is being extended; only then does the stroke path hold a
  // last point to join to.
  std::vector<bool> strokeOpen;

  explicit Layer(const swf::ShapeStyles& s)
      : styles(&s),
        fillRuns(s.fills.size()),
        strokes(s.lines.size()),
        closed(s.lines.size()),
        strokeStart(s.lines.size()),
        strokeOpen(s.lines.size(), false) {}

  void CloseStrokeContours() {
    for (std::size_t i = 0; i < strokes.size(); ++i) EndStroke(i);
  }
  void EndStroke(std::size_t i) {
    if (!strokeOpen[i]) return;
    strokeOpen[i] = false;
    // A contour is marked closed when its last point rounds to the same key as its start.
    closed[i].push_back(Key(strokeStart[i]) == Key(strokes[i].points.back()));
  }
  // Fills are emitted before strokes, and the strokes are moved out, so the layer is replaced or
  // dropped afterwards.
  void Emit(ShapePaths& out) {
    CloseStrokeContours();
    for (std::size_t i = 0; i < fillRuns.size(); ++i) {
      if (fillRuns[i].empty()) continue;
      out.commands.emplace_back(FillPath{styles->fills[i], ChainFill(fillRuns[i])});
    }
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      if (strokes[i].empty()) continue;
      out.commands.emplace_back(StrokePath{styles->lines[i], std::move(strokes[i]), std::move(closed[i])});
    }
  }
};

}  // namespace

ShapePaths ConvertShape(const swf::Shape& shape) {
  ShapePaths out;
  out.nonZeroWinding = shape.usesFillWindingRule;
  out.bounds = shape.bounds;
  Layer layer(shape.styles);
  // Style indices are 1-based; 0 means no style.
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  swf::Point pen;
  // The run being built for the current fill0/fill1 pair.
  Run run;
  auto flushRun = [&] {
    if (run.edges.empty()) return;
    // When both sides have the same fill, the run is dropped.
    if (fill0 == fill1) {  // the same fill on both sides: an edge inside it, not a border
      run.edges.clear();
      return;
    }
    // The run goes as it is to fill1's list and reversed to fill0's; indices outside the style
    // array are ignored.
    if (fill1 > 0 && fill1 <= layer.fillRuns.size()) layer.fillRuns[fill1 - 1].push_back(run);
    if (fill0 > 0 && fill0 <= layer.fillRuns.size()) layer.fillRuns[fill0 - 1].push_back(run.Reversed());
    run.edges.clear();
  };
  auto addEdge = [&](const Edge& e) {
    // Edges join a fill run only when at least one side has a fill.
    if (fill0 != 0 || fill1 != 0) run.edges.push_back(e);
    if (line > 0 && line <= layer.strokes.size()) {
      const std::size_t i = line - 1;
      Path& p = layer.strokes[i];
      // A new stroke contour starts when none is open or the edge does not begin where the
      // stroke's last point is.
      if (!layer.strokeOpen[i] || Key(p.points.back()) != Key(e.from)) {
        layer.EndStroke(i);
        p.MoveTo(e.from);
        layer.strokeStart[i] = e.from;
        layer.strokeOpen[i] = true;
      }
      AppendEdge(p, e);
    }
  };

  for (const swf::ShapeRecord& rec : shape.records) {
    if (const auto* sc = std::get_if<swf::StyleChange>(&rec)) {
      // The run belongs to the old pair of fills, so it is flushed before any style change.
      flushRun();
      if (sc->newStyles) {
        layer.Emit(out);
        // New styles start a fresh layer whose indices count from 1 again, so all three styles
        // reset to none.
        layer = Layer(*sc->newStyles);
        fill0 = fill1 = line = 0;
      }
      if (sc->moveTo) {
        pen = *sc->moveTo;
        // A move ends every open stroke contour, in every line style.
        layer.CloseStrokeContours();
      }
      if (sc->fill0) fill0 = *sc->fill0;
      if (sc->fill1) fill1 = *sc->fill1;
      if (sc->line) {
        // Changing the line style ends the old style's open contour.
        if (line > 0 && line <= layer.strokes.size()) layer.EndStroke(line - 1);
        line = *sc->line;
      }
    } else if (const auto* s = std::get_if<swf::StraightEdge>(&rec)) {
      const swf::Point to{pen.x + s->dx, pen.y + s->dy};
      addEdge({pen, {}, to, false});
      pen = to;
    } else {
      const auto& c = std::get<swf::CurvedEdge>(rec);
      const swf::Point control{pen.x + c.controlDx, pen.y + c.controlDy};
      // The anchor delta is relative to the control point, not the pen.
      const swf::Point to{control.x + c.anchorDx, control.y + c.anchorDy};
      addEdge({pen, control, to, true});
      pen = to;
    }
  }
  flushRun();
  // The last layer is emitted after the final run is flushed.
  layer.Emit(out);
  return out;
}

namespace {

double Mix(double a, double b, double t) { return a + (b - a) * t; }
std::uint8_t Mix8(std::uint8_t a, std::uint8_t b, double t) {
  // Rounds and clamps, so a mix can never leave 0..255.
  return static_cast<std::uint8_t>(std::clamp(std::lround(Mix(a, b, t)), 0L, 255L));
}
swf::Rgba MixColor(swf::Rgba a, swf::Rgba b, double t) {
  return {Mix8(a.r, b.r, t), Mix8(a.g, b.g, t), Mix8(a.b, b.b, t), Mix8(a.a, b.a, t)};
}
swf::Matrix MixMatrix(const swf::Matrix& a, const swf::Matrix& b, double t) {
  return {Mix(a.a, b.a, t), Mix(a.b, b.b, t),   Mix(a.c, b.c, t),
          Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

swf::FillStyle MixFill(const swf::FillStyle& a, const swf::FillStyle& b, double t) {
  swf::FillStyle f = a;
  f.color = MixColor(a.color, b.color, t);
  f.gradient.matrix = MixMatrix(a.gradient.matrix, b.gradient.matrix, t);
  f.gradient.focalPoint = Mix(a.gradient.focalPoint, b.gradient.focalPoint, t);
  // Stops are mixed pairwise up to the shorter list; extra stops keep their start values.
  for (std::size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
    f.gradient.stops[i].ratio = Mix8(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
    f.gradient.stops[i].color = MixColor(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
  }
  f.bitmapMatrix = MixMatrix(a.bitmapMatrix, b.bitmapMatrix, t);
  return f;
}

swf::Point MixPoint(swf::Point a, swf::Point b, double t) {
  // Points are rounded to whole twips, which is what Key's exact matching in ConvertShape relies
  // on.
  return {std::round(Mix(a.x, b.x, t)), std::round(Mix(a.y, b.y, t))};
}

}  // namespace

swf::Shape InterpolateMorph(const swf::MorphShape& m, double t) {
  swf::Shape s;
  s.id = m.id;
  s.version = 4;
  // A ratio outside 0..1 is clamped to the start or the end shape.
  t = std::clamp(t, 0.0, 1.0);
  auto mixRect = [t](const swf::Rect& a, const swf::Rect& b) {
    return swf::Rect{static_cast<std::int32_t>(std::lround(Mix(a.xMin, b.xMin, t))),
                     static_cast<std::int32_t>(std::lround(Mix(a.xMax, b.xMax, t))),
                     static_cast<std::int32_t>(std::lround(Mix(a.yMin, b.yMin, t))),
                     static_cast<std::int32_t>(std::lround(Mix(a.yMax, b.yMax, t)))};
  };
  s.bounds = mixRect(m.startBounds, m.endBounds);
  s.edgeBounds = mixRect(m.startEdgeBounds, m.endEdgeBounds);
  s.usesNonScalingStrokes = m.usesNonScalingStrokes;
  s.usesScalingStrokes = m.usesScalingStrokes;
  for (std::size_t i = 0; i < m.startStyles.fills.size(); ++i) {
    const auto& a = m.startStyles.fills[i];
    // A fill style with no matching end style is kept unchanged.
    s.styles.fills.push_back(i < m.endStyles.fills.size() ? MixFill(a, m.endStyles.fills[i], t) : a);
  }
  for (std::size_t i = 0; i < m.startStyles.lines.size(); ++i) {
    swf::LineStyle l = m.startStyles.lines[i];
    if (i < m.endStyles.lines.size()) {
      const auto& b = m.endStyles.lines[i];
      l.width = static_cast<std::uint16_t>(std::lround(Mix(l.width, b.width, t)));
      l.color = MixColor(l.color, b.color, t);
      // A line's fill is mixed only when both the start and end lines have one.
      if (l.fill && b.fill) l.fill = MixFill(*l.fill, *b.fill, t);
    }
    s.styles.lines.push_back(std::move(l));
  }

  // Walk both record lists in step; positions are absolute so that rounding
  // never leaves a gap between edges that meet.
  swf::Point startPen, endPen, outPen;
  std::size_t j = 0;
  const auto& ends = m.endRecords;
  // Moves j past style-change records in the end list, taking their moves so endPen follows; their
  // styles are otherwise ignored.
  auto skipEndMoves = [&] {
    while (j < ends.size()) {
      const auto* sc = std::get_if<swf::StyleChange>(&ends[j]);
      if (!sc) break;
      if (sc->moveTo) endPen = *sc->moveTo;
      ++j;
    }
  };
  for (const swf::ShapeRecord& rec : m.startRecords) {
    if (const auto* sc = std::get_if<swf::StyleChange>(&rec)) {
      swf::StyleChange out = *sc;
      out.newStyles.reset();  // morph styles are fixed for the whole shape
      if (sc->moveTo) {
        startPen = *sc->moveTo;
        skipEndMoves();
        // The move is mixed and becomes the base that the next edge's deltas are taken from.
        const swf::Point p = MixPoint(startPen, endPen, t);
        out.moveTo = p;
        outPen = p;
      }
      s.records.push_back(std::move(out));
      continue;
    }
    // Skipping the end list's style changes lines j up with the end edge that matches this start
    // edge.
    skipEndMoves();
    // Both edges as quadratics (a straight edge's control point is its middle).
    auto asQuad = [](const swf::ShapeRecord& r, swf::Point pen, swf::Point& control, swf::Point& to) {
      if (const auto* e = std::get_if<swf::StraightEdge>(&r)) {
        to = {pen.x + e->dx, pen.y + e->dy};
        // A straight edge's control point is its middle, so it can be mixed with a curve.
        control = {(pen.x + to.x) / 2, (pen.y + to.y) / 2};
        return false;
      }
      const auto& c = std::get<swf::CurvedEdge>(r);
      control = {pen.x + c.controlDx, pen.y + c.controlDy};
      to = {control.x + c.anchorDx, control.y + c.anchorDy};
      return true;
    };
    swf::Point sc, st, ec, et;
    const bool startCurved = asQuad(rec, startPen, sc, st);
    bool endCurved = false;
    if (j < ends.size()) {
      endCurved = asQuad(ends[j], endPen, ec, et);
      ++j;
    } else {
      // With no end edge left, the start edge serves as both ends, so this edge keeps its start
      // shape.
      ec = sc;
      et = st;
    }
    const swf::Point to = MixPoint(st, et, t);
    // The result is straight only when both edges are straight.
    if (!startCurved && !endCurved) {
      s.records.push_back(
          swf::StraightEdge{static_cast<std::int32_t>(to.x - outPen.x), static_cast<std::int32_t>(to.y - outPen.y)});
    } else {
      const swf::Point c = MixPoint(sc, ec, t);
      s.records.push_back(
          swf::CurvedEdge{static_cast<std::int32_t>(c.x - outPen.x), static_cast<std::int32_t>(c.y - outPen.y),
                          static_cast<std::int32_t>(to.x - c.x), static_cast<std::int32_t>(to.y - c.y)});
    }
    // The source pens advance by the unrounded edge ends; only outPen carries the rounded point.
    startPen = st;
    endPen = et;
    outPen = to;
  }
  return s;
}

}  // namespace render
