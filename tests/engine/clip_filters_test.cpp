// MovieClip.filters: script filter objects into the list a display object
// draws and back, through the stored form.
#include "engine/script/clip_filters.h"

#include <gtest/gtest.h>

namespace {

using avm1::filters::Defaults;
using avm1::filters::FilterData;
using avm1::filters::Kind;
using engine::script::FilterDataOf;
using engine::script::StoredFilter;

FilterData RoundTrip(const FilterData& d) { return FilterDataOf(*StoredFilter(d)); }

TEST(ClipFilters, FiguresSurviveTheStoredForm) {
  FilterData bevel = Defaults(Kind::Bevel);
  bevel.strength = 1.5;
  bevel.highlightColor = 0x00FF00;
  bevel.shadowAlpha = 0.5;
  for (const char* type : {"inner", "outer", "full"}) {
    bevel.type = type;
    const FilterData back = RoundTrip(bevel);
    EXPECT_EQ(back.type, type);
    EXPECT_EQ(back.strength, 1.5);
    EXPECT_EQ(back.highlightColor, 0x00FF00u);
    EXPECT_NEAR(back.shadowAlpha, 128 / 255.0, 1e-12);
    EXPECT_DOUBLE_EQ(back.angle, bevel.angle);
  }

  FilterData shadow = Defaults(Kind::DropShadow);
  shadow.hideObject = true;
  shadow.angle = 1;
  EXPECT_TRUE(RoundTrip(shadow).hideObject);
  EXPECT_EQ(RoundTrip(shadow).angle, 1);

  FilterData glow = Defaults(Kind::GradientGlow);
  glow.colors = {0xFF00FF, 0x00FF00};
  glow.alphas = {0, 1};
  glow.ratios = {0, 255};
  const FilterData gradient = RoundTrip(glow);
  EXPECT_EQ(gradient.colors, glow.colors);
  EXPECT_EQ(gradient.alphas, glow.alphas);
  EXPECT_EQ(gradient.ratios, glow.ratios);
}

TEST(ClipFilters, ConvolutionAndDisplacementMapKeepTheirFigures) {
  FilterData conv = Defaults(Kind::Convolution);
  conv.matrixX = 3;
  conv.matrixY = 1;
  conv.matrix = {1, 2};  // short lists are padded
  conv.clamp = false;
  conv.color = 123;
  const FilterData back = RoundTrip(conv);
  EXPECT_EQ(back.matrix, (std::vector<double>{1, 2, 0}));
  EXPECT_FALSE(back.clamp);
  EXPECT_EQ(back.color, 123u);

  FilterData map = Defaults(Kind::DisplacementMap);
  map.mapX = 1;
  map.mapY = 2;
  map.scaleX = 2;
  map.mode = "clamp";
  const FilterData mapBack = RoundTrip(map);
  EXPECT_EQ(mapBack.kind, Kind::DisplacementMap);
  EXPECT_EQ(mapBack.mapY, 2);
  EXPECT_EQ(mapBack.scaleX, 2);
  EXPECT_EQ(mapBack.mode, "clamp");
}

}  // namespace
