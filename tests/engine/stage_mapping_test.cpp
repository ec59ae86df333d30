#include "engine/display/stage_mapping.h"

#include <gtest/gtest.h>

#include "engine/display/stage.h"

namespace {

using engine::ComputeStageMapping;
using engine::ScaleMode;
using engine::StageMapping;

TEST(StageMapping, FourModes) {
  const struct {
    const char* name;
    ScaleMode mode;
    double stageW, stageH, viewW, viewH;
    StageMapping expected;
  } cases[] = {
      // 400 x 300 stage on a 240 x 320 view (portrait).
      {"ShowAllFitsWidth", ScaleMode::ShowAll, 400, 300, 240, 320, {0.6, 0.6, 0, 70}},
      {"ShowAllFitsHeight", ScaleMode::ShowAll, 300, 400, 320, 240, {0.6, 0.6, 70, 0}},
      {"ShowAllGrows", ScaleMode::ShowAll, 100, 50, 400, 400, {4, 4, 0, 100}},
      {"NoBorderFillsAndCrops", ScaleMode::NoBorder, 400, 300, 240, 320, {16.0 / 15, 16.0 / 15, -280.0 / 3, 0}},
      {"ExactFitStretches", ScaleMode::ExactFit, 400, 300, 240, 320, {0.6, 320.0 / 300, 0, 0}},
      {"NoScaleCentres", ScaleMode::NoScale, 400, 300, 240, 320, {1, 1, -80, 10}},
      {"SameSize", ScaleMode::NoBorder, 240, 320, 240, 320, {1, 1, 0, 0}},
      {"EmptyStage", ScaleMode::ShowAll, 0, 300, 240, 320, {1, 1, 120, 10}},
      {"EmptyView", ScaleMode::ExactFit, 400, 300, 0, 0, {1, 1, -200, -150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StageMapping m = ComputeStageMapping(c.mode, c.stageW, c.stageH, c.viewW, c.viewH);
    EXPECT_NEAR(m.scaleX, c.expected.scaleX, 1e-9);
    EXPECT_NEAR(m.scaleY, c.expected.scaleY, 1e-9);
    EXPECT_NEAR(m.offsetX, c.expected.offsetX, 1e-9);
    EXPECT_NEAR(m.offsetY, c.expected.offsetY, 1e-9);
  }
}

// A movie whose frame does not start at 0, 0 shows from its frame's corner.
TEST(StageMapping, TheViewStartsAtTheFramesCorner) {
  engine::Stage stage;
  stage.SetSize(100, 100);
  stage.SetOrigin(2000, -2000);
  const swf::Matrix m = stage.ViewMatrix(200, 200);
  const swf::Point corner = m.Apply({2000, -2000}), far = m.Apply({4000, 0});
  EXPECT_DOUBLE_EQ(corner.x, 0);
  EXPECT_DOUBLE_EQ(corner.y, 0);
  EXPECT_DOUBLE_EQ(far.x, 200);
  EXPECT_DOUBLE_EQ(far.y, 200);
}

}  // namespace
