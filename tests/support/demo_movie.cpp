#include "tests/support/demo_movie.h"

#include <algorithm>

namespace {

constexpr int kWidthPx = 320, kHeightPx = 240, kFrames = 60, kRate = 12;
constexpr int kSquarePx = 40, kSquareY = 100;

constexpr std::uint16_t kShapeId = 1, kDepth = 1;

// Width of the smallest signed field holding every value (at least 1).
int SignedWidth(std::initializer_list<std::int32_t> values) {
  int n = 1;
  for (std::int32_t v : values) {
    while (v < -(1 << (n - 1)) || v > (1 << (n - 1)) - 1) ++n;
  }
  return n;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void PutU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A filled square of kSquarePx with its top-left corner at the origin.
SwfTag SquareShape() {
  constexpr std::int32_t side = kSquarePx * 20;
  Bytes body;
  PutU16(body, kShapeId);
  Append(body, WriteRect(0, side, 0, side));
  body.insert(body.end(), {1, 0x00, 0xFF, 0x99, 0x00});  // one solid fill style: orange
  body.push_back(0);                                     // no line styles
  BitWriter bits;
  bits.Put(1, 4);  // fill style index bits
  bits.Put(0, 4);  // line style index bits
  // Style change: select fill style 1 on the right of the edges, move to (0, 0).
  bits.Put(0, 1);
  bits.Put(0b00101, 5);
  bits.Put(1, 5);
  bits.PutSigned(0, 1);
  bits.PutSigned(0, 1);
  bits.Put(1, 1);
  // Four straight edges, clockwise on screen: right, down, left, up.
  const int n = SignedWidth({side, -side});
  const struct {
    bool vertical;
    std::int32_t delta;
  } edges[] = {{false, side}, {true, side}, {false, -side}, {true, -side}};
  for (const auto& e : edges) {
    bits.Put(0b11, 2);  // edge record, straight
    bits.Put(static_cast<std::uint32_t>(n - 2), 4);
    bits.Put(0, 1);  // not a general line
    bits.Put(e.vertical ? 1 : 0, 1);
    bits.PutSigned(e.delta, n);
  }
  bits.Put(0, 6);  // end of shape
  Append(body, bits.Take());
  return SwfTag{swf::tag::DefineShape, std::move(body), false};
}

// PlaceObject2 of the square at depth 1, translated to (xPx, yPx); the first
// placement names the character, later ones move it.
SwfTag PlaceSquare(bool first, int xPx, int yPx) {
  Bytes body;
  body.push_back(first ? 0x06 : 0x05);  // has matrix, plus has character or move
  PutU16(body, kDepth);
  if (first) PutU16(body, kShapeId);
  const std::int32_t tx = xPx * 20, ty = yPx * 20;
  const int n = SignedWidth({tx, ty});
  BitWriter bits;
  bits.Put(0, 1);  // no scale
  bits.Put(0, 1);  // no rotation
  bits.Put(static_cast<std::uint32_t>(n), 5);
  bits.PutSigned(tx, n);
  bits.PutSigned(ty, n);
  Append(body, bits.Take());
  return SwfTag{swf::tag::PlaceObject2, std::move(body), false};
}

}  // namespace

Bytes MakeDemoMovie() {
  SwfMovie movie;
  movie.version = 6;
  movie.xMin = 0;
  movie.xMax = kWidthPx * 20;
  movie.yMin = 0;
  movie.yMax = kHeightPx * 20;
  movie.frameRate88 = kRate << 8;
  movie.frameCount = kFrames;
  movie.compression = SwfCompression::None;  // stored, so the bytes do not depend on the zlib version
  movie.tags.push_back(swftag::SetBackgroundColorTag(0x33, 0x66, 0x99));
  movie.tags.push_back(swftag::FrameLabelTag("start"));
  movie.tags.push_back(SquareShape());
  for (int f = 0; f < kFrames; ++f) {
    const int x = f * (kWidthPx - kSquarePx) / (kFrames - 1);
    movie.tags.push_back(PlaceSquare(f == 0, x, kSquareY));
    movie.tags.push_back(swftag::ShowFrameTag());
  }
  return WriteSwf(movie);
}
