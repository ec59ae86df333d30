#include "render_cairo/aliased_fill.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double kSubpixels = 256;   // points snap to 1/256 px
constexpr double kLimit = 1 << 22;   // px: coordinates beyond are clamped (keeps the products in range)
constexpr std::int64_t kHalf = 128;  // half a pixel in subpixels
constexpr std::int64_t kPixel = 256;

struct Edge {
  std::int64_t x0, y0, x1, y1;  // subpixels, y0 < y1
  int dir;                      // +1 downwards, -1 upwards
};

std::int64_t Snap(double v) { return std::llround(std::clamp(v, -kLimit, kLimit) * kSubpixels); }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The first pixel whose centre lies at or right of where `e` crosses the row centred at `ys`.
std::int64_t FirstPixelRightOf(const Edge& e, std::int64_t ys) {
  // crossing = x0 + (ys - y0) (x1 - x0) / (y1 - y0) = num / den; pixel c qualifies when (2c + 1) * 128 >= crossing.
  const std::int64_t den = e.y1 - e.y0;
  const std::int64_t num = e.x0 * den + (ys - e.y0) * (e.x1 - e.x0);
  return -FloorDiv(-(num - kHalf * den), kPixel * den);  // ceil((num - 128 den) / (256 den))
}

}  // namespace

Coverage FillAliased(const std::vector<Contour>& contours, bool nonZero, int clipWidth, int clipHeight) {
  std::vector<Edge> edges;
  std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (const Contour& c : contours) {
    for (std::size_t i = 0; i < c.size(); ++i) {
      const swf::Point& a = c[i];
      const swf::Point& b = c[(i + 1) % c.size()];
      const std::int64_t ax = Snap(a.x), ay = Snap(a.y), bx = Snap(b.x), by = Snap(b.y);
      minX = std::min(minX, ax), maxX = std::max(maxX, ax), minY = std::min(minY, ay), maxY = std::max(maxY, ay);
      if (ay == by) continue;
      edges.push_back(ay < by ? Edge{ax, ay, bx, by, 1} : Edge{bx, by, ax, ay, -1});
    }
  }
  Coverage out;
  if (edges.empty()) return out;
  // Rows whose centre lies in [minY, maxY), columns likewise, inside the clip.
  const auto firstCentre = [](std::int64_t v) { return -FloorDiv(-(v - kHalf), kPixel); };
  const std::int64_t row0 = std::max<std::int64_t>(0, firstCentre(minY));
  const std::int64_t row1 = std::min<std::int64_t>(clipHeight, firstCentre(maxY));
  const std::int64_t col0 = std::max<std::int64_t>(0, firstCentre(minX));
  const std::int64_t col1 = std::min<std::int64_t>(clipWidth, firstCentre(maxX));
  if (row0 >= row1 || col0 >= col1) return out;
  out.x = static_cast<int>(col0);
  out.y = static_cast<int>(row0);
  out.width = static_cast<int>(col1 - col0);
  out.height = static_cast<int>(row1 - row0);
  out.stride = (out.width + 3) & ~3;
  out.pixels.assign(static_cast<std::size_t>(out.stride) * out.height, 0);

  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<const Edge*> active;
  std::vector<std::pair<std::int64_t, int>> crossings;  // first pixel at or right of the crossing, direction
  std::size_t next = 0;
  for (std::int64_t row = row0; row < row1; ++row) {
    const std::int64_t ys = row * kPixel + kHalf;
    while (next < edges.size() && edges[next].y0 <= ys) active.push_back(&edges[next++]);
    std::erase_if(active, [ys](const Edge* e) { return e->y1 <= ys; });
    crossings.clear();
    for (const Edge* e : active)
      if (e->y0 <= ys) crossings.emplace_back(FirstPixelRightOf(*e, ys), e->dir);
    std::sort(crossings.begin(), crossings.end());
    std::uint8_t* line = out.pixels.data() + (row - row0) * out.stride;
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      const bool inside = nonZero ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      const std::int64_t from = std::max(crossings[i].first, col0);
      const std::int64_t to = std::min(crossings[i + 1].first, col1);
      if (from < to) std::fill(line + (from - col0), line + (to - col0), 0xFF);
    }
  }
  return out;
}

}  // namespace render
