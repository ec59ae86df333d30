// Drawing cost: one 480 x 640 frame of a heavy scene (300 gradient shapes,
// 100 stroked shapes, 40 bitmap fills) against the 24 fps budget (41.7 ms),
// drawn straight through the renderer and as a movie's display list (the same
// load in sprites, walked by Player::Render), and shape conversion throughput
// in edges a second.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/bitmaps/bitmap_tags.h"
#include "engine/player.h"
#include "engine/render/shape_paths.h"
#include "render_cairo/cairo_renderer.h"
#include "swf/stream_decoder.h"
#include "tests/support/display_writer.h"
#include "tests/support/image_writer.h"
#include "tests/support/shape_writer.h"

namespace {

constexpr int kWidth = 480, kHeight = 640;

// A closed blob of `edges` curved and straight edges around (0, 0), radius r twips.
swf::Shape Blob(std::mt19937& rng, int edges, int r, swf::ShapeStyles styles, bool stroke) {
  ShapeBuilder b;
  b.Styles(std::move(styles)).Fill1(1);
  if (stroke) b.Line(1);
  std::uniform_real_distribution<double> jitter(0.7, 1.0);
  auto at = [&](int i, double k) {
    const double a = 2 * M_PI * i / edges;
    return std::pair{static_cast<std::int32_t>(std::cos(a) * r * k), static_cast<std::int32_t>(std::sin(a) * r * k)};
  };
  const auto [x0, y0] = at(0, 1);
  b.MoveTo(x0, y0);
  for (int i = 1; i <= edges; ++i) {
    const auto [x, y] = i == edges ? std::pair{x0, y0} : at(i, jitter(rng));
    if (i % 2) {
      const auto [cx, cy] = at(i, 1.2);
      b.CurveTo(cx, cy, x, y);
    } else {
      b.LineTo(x, y);
    }
  }
  return b.Build(1, 4, {-r * 2, r * 2, -r * 2, r * 2});
}

swf::FillStyle RandomGradient(std::mt19937& rng) {
  swf::FillStyle f;
  f.kind = rng() % 2 ? swf::FillKind::LinearGradient : swf::FillKind::RadialGradient;
  const double k = 0.05 + (rng() % 100) / 1000.0;
  f.gradient.matrix = {k, 0, 0, k, 0, 0};
  f.gradient.stops = {{0, {static_cast<std::uint8_t>(rng()), 80, 200, 255}},
                      {128, {255, static_cast<std::uint8_t>(rng()), 0, 200}},
                      {255, {0, 0, static_cast<std::uint8_t>(rng()), 255}}};
  return f;
}

struct HeavyScene {
  render::CairoRenderer renderer{kWidth, kHeight};
  std::vector<std::pair<render::ShapeHandle, swf::Matrix>> items;

  HeavyScene() {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> x(0, kWidth * 20), y(0, kHeight * 20), s(0.5, 1.5);
    const auto decoded = bitmaps::DecodeBitmapTag(
        swf::tag::DefineBitsLossless2, DefineBitsLosslessTag(1, QuadrantImage(64, 64, 160), 5, true).body, {}, nullptr);
    const render::BitmapHandle bitmap = renderer.RegisterBitmap(decoded->bitmap);
    auto resolve = [bitmap](std::uint16_t) { return bitmap; };
    auto place = [&](const swf::Shape& shape) {
      const double k = s(rng);
      items.emplace_back(renderer.RegisterShape(shape, resolve), swf::Matrix{k, 0, 0, k, x(rng), y(rng)});
    };
    for (int i = 0; i < 300; ++i) place(Blob(rng, 12, 600, {{RandomGradient(rng)}, {}}, false));
    for (int i = 0; i < 100; ++i)
      place(Blob(rng, 16, 500, {{SolidFill({40, 160, 90, 200})}, {SolidLine(60, {0, 0, 0, 255})}}, true));
    for (int i = 0; i < 40; ++i) {
      swf::FillStyle f;
      f.kind = i % 2 ? swf::FillKind::RepeatingBitmap : swf::FillKind::ClippedBitmap;
      f.bitmapId = 1;
      f.bitmapMatrix = {20, 0, 0, 20, 0, 0};
      place(Blob(rng, 8, 800, {{f}, {}}, false));
    }
  }
  void Frame(render::Quality quality) {
    render::FrameParams f;
    f.quality = quality;
    renderer.BeginFrame(f);
    render::DrawParams d;
    for (const auto& [h, m] : items) {
      d.matrix = m;
      renderer.DrawShape(h, d);
    }
    renderer.EndFrame();
  }
};

// Argument: the quality (0 low, 1 medium, 2 high, 3 best).
void BM_HeavyFrame480x640(benchmark::State& state) {
  HeavyScene scene;
  const auto quality = static_cast<render::Quality>(state.range(0));
  for (auto _ : state) scene.Frame(quality);
}
BENCHMARK(BM_HeavyFrame480x640)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same kind of load as a movie: 40 shape definitions placed 440 times in
// 11 sprites of 40, each sprite moved and tinted.
Bytes HeavyMovie() {
  std::mt19937 rng(42);
  std::vector<SwfTag> frame;
  for (int i = 0; i < 40; ++i) {
    swf::Shape shape =
        i < 30 ? Blob(rng, 12, 600, {{RandomGradient(rng)}, {}}, false)
               : Blob(rng, 16, 500, {{SolidFill({40, 160, 90, 200})}, {SolidLine(60, {0, 0, 0, 255})}}, true);
    shape.id = static_cast<std::uint16_t>(i + 1);
    frame.push_back(DefineShapeTag(shape));
  }
  std::uniform_real_distribution<double> x(0, kWidth * 20), y(0, kHeight * 20), s(0.5, 1.5);
  for (int sprite = 0; sprite < 11; ++sprite) {
    std::vector<SwfTag> inner;
    for (int i = 0; i < 40; ++i) {
      const double k = s(rng);
      inner.push_back(
          PlaceObject2Tag(Place(static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(rng() % 40 + 1),
                                swf::Matrix{k, 0, 0, k, x(rng) / 2, y(rng) / 2})));
    }
    frame.push_back(DefineSpriteTag(static_cast<std::uint16_t>(100 + sprite), {inner}));
    swf::ColorTransform tint;
    tint.aMul = 0.9;
    frame.push_back(
        PlaceObject2Tag(Place(static_cast<std::uint16_t>(sprite + 1), static_cast<std::uint16_t>(100 + sprite),
                              swf::Matrix::Translate(x(rng) / 2, y(rng) / 2))
                            .Cxform(tint)));
  }
  return MovieOfFrames(kWidth, kHeight, {frame});
}

// Argument: the quality (0 low, 1 medium, 2 high).
void BM_DisplayListFrame480x640(benchmark::State& state) {
  engine::Player player;
  player.SetMovie(std::make_shared<const LoadResult>(DecodeSwf(HeavyMovie())));
  player.Start(0);
  static const char* kQuality[] = {"LOW", "MEDIUM", "HIGH"};
  player.GetContext().quality = kQuality[state.range(0)];
  render::CairoRenderer renderer(kWidth, kHeight);
  for (auto _ : state) player.Render(renderer, kWidth, kHeight);
}
BENCHMARK(BM_DisplayListFrame480x640)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ShapeConversion(benchmark::State& state) {
  std::mt19937 rng(1);
  const swf::Shape shape = Blob(rng, 2000, 4000, {{SolidFill({1, 2, 3, 255})}, {SolidLine(20, {})}}, true);
  for (auto _ : state) benchmark::DoNotOptimize(render::ConvertShape(shape));
  state.SetItemsProcessed(state.iterations() * 2000);  // edges
}
BENCHMARK(BM_ShapeConversion);

}  // namespace
