#include "engine/frame_script.h"

#include <gtest/gtest.h>

#include "swf/stream_decoder.h"
#include "tests/support/swf_writer.h"

namespace {

using Kind = TimelineAction::Kind;

TEST(FrameScript, ReadsTimelineActionsAndSkipsTheRest) {
  // clang-format off
  const Bytes body = {
      0x07,                          // Stop
      0x96, 3, 0, 0x00, 'x', 0,      // Push "x": skipped by its length
      0x06,                          // Play
      0x17,                          // Pop: no payload, skipped
      0x81, 2, 0, 0x2C, 0x01,        // GotoFrame 300
      0x8C, 4, 0, 'e', 'n', 'd', 0,  // GoToLabel "end"
      0x04, 0x05,                    // NextFrame, PrevFrame
      0x00,                          // End
      0x07,                          // after End: ignored
  };
  // clang-format on
  const std::vector<TimelineAction> expected = {{Kind::Stop, 0, ""},        {Kind::Play, 0, ""},
                                                {Kind::GotoFrame, 300, ""}, {Kind::GotoLabel, 0, "end"},
                                                {Kind::NextFrame, 0, ""},   {Kind::PrevFrame, 0, ""}};
  EXPECT_EQ(ParseTimelineActions(body), expected);
}

TEST(FrameScript, StopsAtRecordsThatDoNotFit) {
  const struct {
    const char* name;
    Bytes body;
    std::size_t count;
  } cases[] = {
      {"LengthCutShort", {0x07, 0x81, 2}, 1},
      {"PayloadCutShort", {0x06, 0x81, 2, 0, 5}, 1},
      {"LengthPastEnd", {0x06, 0x96, 0xFF, 0xFF, 0x07}, 1},
      {"GotoFrameTooShort", {0x81, 1, 0, 5, 0x07}, 1},  // skipped, Stop still read
      {"LabelWithoutNul", {0x8C, 2, 0, 'a', 'b'}, 1},
      {"Empty", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTimelineActions(c.body).size(), c.count) << c.name;
  EXPECT_EQ(ParseTimelineActions(Bytes{0x8C, 2, 0, 'a', 'b'})[0].label, "ab");
}

TEST(FrameScript, KeepsAtMostTheCapPerFrame) {
  SwfMovie m = MakeSimpleMovie(1, 1, 0);
  m.frameCount = 1;
  std::vector<swftag::Action> many(100, {swf::action::Play, {}});
  m.tags = {swftag::DoActionTag(many), swftag::DoActionTag({{swf::action::Stop, {}}}), swftag::ShowFrameTag()};
  // Built through the decoder, as the loader does.
  const auto scripts = BuildFrameScripts(DecodeSwf(WriteSwf(m)));
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].actions.size(), kMaxFrameActions);
}

}  // namespace
