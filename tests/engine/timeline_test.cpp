// The timeline as the control's callers see it: a movie loaded into the engine
// on a site whose clock the test moves by hand.
#include <gtest/gtest.h>

#include <map>

#include "engine_fixture.h"

namespace {

using swftag::Action;

// A movie of `frames` frames at `rate` fps (8.8); frame f gets actions[f] and labels[f].
Bytes TimelineMovie(int frames, std::uint16_t rate88, const std::map<int, std::vector<Action>>& actions = {},
                    const std::map<int, std::string>& labels = {}) {
  SwfMovie m = MakeSimpleMovie(100, 100, 0);
  m.frameCount = static_cast<std::uint16_t>(frames);
  m.frameRate88 = rate88;
  for (int f = 0; f < frames; ++f) {
    if (auto it = labels.find(f); it != labels.end()) m.tags.push_back(swftag::FrameLabelTag(it->second));
    if (auto it = actions.find(f); it != actions.end()) m.tags.push_back(swftag::DoActionTag(it->second));
    m.tags.push_back(swftag::ShowFrameTag());
  }
  return WriteSwf(m);
}

const Action kStop{swf::action::Stop, {}};
const Action kPlay{swf::action::Play, {}};
const Action kNext{swf::action::NextFrame, {}};
const Action kPrev{swf::action::PrevFrame, {}};

class TimelineTest : public testing::Test {
 protected:
  void Load(const Bytes& movie) {
    LoadBytes(engine_, dir_, movie);
    ASSERT_EQ(GetInt(engine_, dispid::ReadyState), 4) << GetText(engine_, dispid::EngineLoadError);
  }
  int FrameAfter(std::uint64_t ms) {
    site_.Advance(ms);
    return GetInt(engine_, dispid::FrameNum);
  }

  MovieDir dir_;
  FakeSite site_;
  MovieControl engine_{site_};
  void SetUp() override { site_.Bind(engine_); }
};

TEST_F(TimelineTest, AdvancesAtTheFrameRateAndLoops) {
  Load(TimelineMovie(10, 10 << 8));  // 100 ms a frame
  EXPECT_EQ(GetInt(engine_, dispid::TotalFrames), 10);
  EXPECT_TRUE(GetBool(engine_, dispid::Playing));
  EXPECT_EQ(FrameAfter(0), 0);
  EXPECT_EQ(FrameAfter(99), 0);
  EXPECT_EQ(FrameAfter(1), 1);
  EXPECT_EQ(FrameAfter(250), 3);
  EXPECT_EQ(FrameAfter(650), 0);  // 1000 ms: ten frames on, back to the first
  EXPECT_EQ(FrameAfter(100), 1);
}

TEST_F(TimelineTest, FractionalRateKeepsItsPace) {
  Load(TimelineMovie(1000, 0x0C80));               // 12.5 fps: 80 ms a frame
  for (int i = 0; i < 50; ++i) site_.Advance(33);  // 1650 ms in uneven steps, polled each time
  EXPECT_EQ(FrameAfter(0), 20);
}

TEST_F(TimelineTest, ZeroRatePlaysAtTwelve) {
  Load(TimelineMovie(100, 0));
  EXPECT_DOUBLE_EQ(VariantToDouble(Get(engine_, dispid::EngineFrameRate)), 0.0);
  EXPECT_EQ(FrameAfter(1000), 12);
}

TEST_F(TimelineTest, StopActionOnLastFrameStopsThere) {
  Load(TimelineMovie(5, 10 << 8, {{4, {kStop}}}));
  EXPECT_EQ(FrameAfter(400), 4);
  EXPECT_FALSE(GetBool(engine_, dispid::Playing));
  EXPECT_EQ(FrameAfter(10000), 4);
  Call(engine_, dispid::Play);  // plays on from the start, a full frame later
  EXPECT_EQ(FrameAfter(99), 4);
  EXPECT_EQ(FrameAfter(1), 0);
  EXPECT_TRUE(GetBool(engine_, dispid::Playing));
}

TEST_F(TimelineTest, GoToLabelJumpsToTheLabelledFrame) {
  // Frames 0..4; entering frame 3 jumps back to "loop" (frame 1) and plays on
  // (a goto action alone stops, as gotoAndStop).
  Load(TimelineMovie(5, 10 << 8, {{3, {Action{swftag::GoToLabel("loop")}, kPlay}}}, {{1, "loop"}}));
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(FrameAfter(100));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(TimelineTest, FrameActionsMoveThePlayhead) {
  const struct {
    const char* name;
    std::vector<Action> frame1;  // actions of frame 1, entered after 100 ms
    int frameAt100, frameAt200;
    bool playing;
  } cases[] = {
      {"GotoAndPlay", {swftag::GotoFrame(6), kPlay}, 6, 7, true},
      {"GotoAndStop", {swftag::GotoFrame(6), kStop}, 6, 6, false},
      {"GotoPastEndClamps", {swftag::GotoFrame(500), kStop}, 7, 7, false},
      {"NextFrameStops", {kNext}, 2, 2, false},
      {"PrevFrameStops", {kPrev}, 0, 0, false},
      {"StopThenPlay", {kStop, kPlay}, 1, 2, true},
      {"UnknownLabelIgnored", {Action{swftag::GoToLabel("nowhere")}}, 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(TimelineMovie(8, 10 << 8, {{1, c.frame1}}));
    EXPECT_EQ(FrameAfter(100), c.frameAt100);
    EXPECT_EQ(FrameAfter(100), c.frameAt200);
    EXPECT_EQ(GetBool(engine_, dispid::Playing), c.playing);
  }
}

TEST_F(TimelineTest, PlayStopRewindAndFrameNum) {
  Load(TimelineMovie(10, 10 << 8));
  Call(engine_, dispid::Stop);
  EXPECT_EQ(FrameAfter(1000), 0);
  EXPECT_FALSE(GetBool(engine_, dispid::Playing));

  Put(engine_, dispid::FrameNum, 3);
  EXPECT_EQ(FrameAfter(500), 3);
  Put(engine_, dispid::FrameNum, 100);
  EXPECT_EQ(FrameAfter(0), 9);
  Put(engine_, dispid::FrameNum, -5);
  EXPECT_EQ(FrameAfter(0), 0);
  Put(engine_, dispid::FrameNum, u"7");
  EXPECT_EQ(FrameAfter(0), 7);

  Call(engine_, dispid::Rewind);  // first frame, still stopped
  EXPECT_EQ(FrameAfter(300), 0);
  EXPECT_FALSE(GetBool(engine_, dispid::Playing));

  Put(engine_, dispid::Playing, true);
  EXPECT_EQ(FrameAfter(200), 2);
  Call(engine_, dispid::Rewind);  // first frame, still playing
  EXPECT_TRUE(GetBool(engine_, dispid::Playing));
  EXPECT_EQ(FrameAfter(0), 0);
  EXPECT_EQ(FrameAfter(100), 1);

  Put(engine_, dispid::Playing, false);
  EXPECT_EQ(FrameAfter(1000), 1);
}

TEST_F(TimelineTest, FrameNumPutRunsTheFrameActions) {
  Load(TimelineMovie(10, 10 << 8, {{5, {kStop}}}));
  Put(engine_, dispid::FrameNum, 5);
  EXPECT_FALSE(GetBool(engine_, dispid::Playing));
  EXPECT_EQ(FrameAfter(1000), 5);
}

TEST_F(TimelineTest, ANewLoadPlaysFromTheStart) {
  Load(TimelineMovie(10, 10 << 8));
  Call(engine_, dispid::Stop);
  Put(engine_, dispid::FrameNum, 4);
  Load(TimelineMovie(3, 10 << 8));
  EXPECT_EQ(GetInt(engine_, dispid::FrameNum), 0);
  EXPECT_TRUE(GetBool(engine_, dispid::Playing));
  EXPECT_EQ(GetInt(engine_, dispid::TotalFrames), 3);
}

// Frames run on the site's frame timer, which the control asks for at the movie's rate.
TEST(TimelineTicks, AsksForTheFrameIntervalOfTheRate) {
  const struct {
    std::uint16_t rate88;
    std::uint32_t intervalMs;
  } cases[] = {{10 << 8, 100}, {0x0C80, 80}, {0, 83}, {24 << 8, 42}, {120 << 8, 8}};
  MovieDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate88);
    FakeSite site;
    MovieControl engine(site);
    LoadBytes(engine, dir, TimelineMovie(3, c.rate88));
    EXPECT_EQ(site.FrameInterval(), c.intervalMs);
  }
}

// Without ticks nothing moves, however far the clock goes (no catch-up inside
// Invoke); a late tick runs a few frames, never the whole gap.
TEST(TimelineTicks, LateTicksCatchUpAFewFramesOnly) {
  MovieDir dir;
  FakeSite site;  // not bound: the test ticks by hand
  MovieControl engine(site);
  LoadBytes(engine, dir, TimelineMovie(100, 10 << 8));
  site.Advance(10'000);
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 0);
  engine.Tick(site.NowMs());
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 3);
  // The pace starts again from the late tick.
  engine.Tick(site.NowMs() + 40);
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 3);
  engine.Tick(site.NowMs() + 100);
  EXPECT_EQ(GetInt(engine, dispid::FrameNum), 4);
}

TEST(TimelineTicks, AYearLongGapDoesNotSpin) {
  MovieDir dir;
  FakeSite site;
  MovieControl engine(site);
  // 60 fps with a jump every frame.
  LoadBytes(engine, dir, TimelineMovie(3, 60 << 8, {{2, {swftag::GotoFrame(1), kPlay}}}));
  engine.Tick(site.NowMs() + 365ull * 24 * 3600 * 1000);
  const int frame = GetInt(engine, dispid::FrameNum);
  EXPECT_TRUE(frame == 1 || frame == 2);
  EXPECT_TRUE(GetBool(engine, dispid::Playing));
}

}  // namespace
