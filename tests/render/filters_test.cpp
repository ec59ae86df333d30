// Filters on premultiplied pixels: the blur's box and how the bevel lies on
// its source.
#include "render_cairo/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kW = 31, kH = 3;

// A kW x kH picture, clear but for an opaque white column at x = 15.
std::vector<std::uint32_t> Column() {
  std::vector<std::uint32_t> px(kW * kH, 0);
  for (int y = 0; y < kH; ++y) px[y * kW + 15] = 0xFFFFFFFF;
  return px;
}

render::PixelView View(std::vector<std::uint32_t>& px) { return {px.data(), kW, kH, kW}; }

// A horizontal blur of `width` px spreads the column over a box that wide:
// pixels it covers whole share 1/width each, the two it covers in part
// their share of that.
TEST(Filters, BlurSpreadsOverABoxOfItsWidth) {
  struct Case {
    double width;
    std::vector<int> alphas;  // x = 15, 16, 17 ...
  };
  const Case cases[] = {
      {5, {51, 51, 51, 0}},          // whole pixels only
      {8, {32, 32, 32, 32, 16, 0}},  // half of the fourth on each side
      {6.4, {40, 40, 40, 28, 0}},    // 0.7 of the fourth
      {1.5, {255, 0}},               // below 2 px nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width);
    std::vector<std::uint32_t> px = Column();
    swf::Filter blur;
    blur.kind = swf::FilterKind::Blur;
    blur.blurX = c.width;
    blur.blurY = 0;
    const swf::Filter filters[] = {blur};
    render::ApplyFilters(View(px), filters, 1.0);
    for (std::size_t i = 0; i < c.alphas.size(); ++i) {
      EXPECT_EQ(static_cast<int>(px[kW + 15 + i] >> 24), c.alphas[i]) << "at x = " << 15 + i;
      EXPECT_EQ(px[kW + 15 + i] >> 24, px[kW + 15 - i] >> 24) << "the box is centred";
    }
  }
}

// An inner bevel lies atop its source: the source's alpha stays, and the
// source's colour gives way by the bevel's own strength, not that times the
// source's alpha.
TEST(Filters, InnerBevelLiesAtopItsSource) {
  std::vector<std::uint32_t> px(kW * kH, 0);
  // Half-transparent grey (premultiplied 64 of alpha 128) on x = 10..20.
  for (int y = 0; y < kH; ++y)
    for (int x = 10; x <= 20; ++x) px[y * kW + x] = 0x80404040;
  swf::Filter bevel;
  bevel.kind = swf::FilterKind::Bevel;
  bevel.blurX = bevel.blurY = 0;
  bevel.distance = 1;
  bevel.angle = 0;  // the highlight on the left edge, the shadow on the right
  bevel.highlight = {255, 0, 0, 255};
  bevel.color = {0, 0, 255, 255};
  bevel.inner = true;
  const swf::Filter filters[] = {bevel};
  render::ApplyFilters(View(px), filters, 1.0);
  const std::uint32_t lit = px[kW + 10], shaded = px[kW + 20], middle = px[kW + 15];
  EXPECT_EQ(lit >> 24, 0x80u);
  EXPECT_EQ(shaded >> 24, 0x80u);
  // Each edge's bevel is as strong as the source is opaque (one half): a half
  // of the source's premultiplied 64 stays, the bevel colour adds 128 / 2.
  EXPECT_EQ(lit & 0xFFFFFF, 0x602020u);
  EXPECT_EQ(shaded & 0xFFFFFF, 0x202060u);
  EXPECT_EQ(middle, 0x80404040u);
}

}  // namespace
