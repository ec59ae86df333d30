// The shipped demo movie is the generator's output, and loads as described.
#include "tests/support/demo_movie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine_fixture.h"
#include "swf/stream_decoder.h"

namespace {

const std::string kShipped = std::string(TAVLO_SOURCE_DIR) + "/player/res/demo.swf";

// Set TAVLO_WRITE_DEMO=1 to rewrite player/res/demo.swf from the generator.
TEST(DemoMovie, ShippedFileMatchesTheGenerator) {
  const Bytes made = MakeDemoMovie();
  if (const char* write = std::getenv("TAVLO_WRITE_DEMO"); write && std::string(write) == "1") {
    WriteFileBytes(kShipped, made);
  }
  std::ifstream in(kShipped, std::ios::binary);
  ASSERT_TRUE(in) << kShipped << " is missing; run with TAVLO_WRITE_DEMO=1";
  const Bytes shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(shipped == made) << "player/res/demo.swf is stale; run with TAVLO_WRITE_DEMO=1";
}

TEST(DemoMovie, LoadsAndLoops) {
  FakeSite site;
  MovieControl engine(site);
  site.Bind(engine);
  Put(engine, dispid::Movie, FromUtf8("file://" + kShipped));
  ASSERT_EQ(GetInt(engine, dispid::ReadyState), 4) << GetText(engine, dispid::EngineLoadError);
  EXPECT_EQ(GetInt(engine, dispid::TotalFrames), 60);
  EXPECT_DOUBLE_EQ(VariantToDouble(Get(engine, dispid::EngineFrameRate)), 12.0);
  const LoadResult& movie = *engine.Movie();
  EXPECT_EQ(movie.header.stage.WidthPx(), 320);
  EXPECT_EQ(movie.header.stage.HeightPx(), 240);
  EXPECT_EQ(movie.background, 0x336699u);
  EXPECT_EQ(movie.frames.at(0).label, "start");
  EXPECT_TRUE(movie.warnings.empty());
  // Frame 0 defines and places the square; each later frame moves it.
  EXPECT_EQ(movie.frames[0].tags.size(), 4u);
  for (std::size_t f = 1; f < movie.frames.size(); ++f) EXPECT_EQ(movie.frames[f].tags.size(), 1u) << f;
  site.Advance(5000);  // 60 frames
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 0);
  EXPECT_TRUE(GetBool(engine, dispid::Playing));
}

}  // namespace
