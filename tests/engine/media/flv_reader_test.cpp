// The FLV container and the AMF0 values of its script data: tags read as far
// as they are whole (a file still arriving is read on from there), damaged
// headers stop reading, and script data calls come back as typed trees.
#include "engine/media/flv_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "engine/media/amf0.h"
#include "tests/support/media_fixtures.h"

namespace {

using engine::storage::StoredValue;

TEST(FlvReader, ReadsWholeTagsAndGoesOnFromWhereItStopped) {
  const Bytes file = FlvFile({{18, 0, {1, 2, 3}}, {9, 40, Bytes(20, 7)}, {8, 0x01000010, {0x2E, 5}}});
  const auto header = engine::media::ReadFlvHeader(file);
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->hasAudio);
  EXPECT_TRUE(header->hasVideo);
  EXPECT_EQ(header->dataOffset, 9u);

  const auto all = engine::media::ReadFlvTags(file, header->dataOffset);
  ASSERT_EQ(all.tags.size(), 3u);
  EXPECT_FALSE(all.damaged);
  EXPECT_EQ(all.tags[1].type, 9);
  EXPECT_EQ(all.tags[1].timeMs, 40u);
  EXPECT_EQ(all.tags[1].size, 20u);
  EXPECT_EQ(file[all.tags[1].offset], 7);
  EXPECT_EQ(all.tags[2].timeMs, 0x01000010u);  // the extension byte is the stamp's top

  // Cut inside the second tag: only the first is read, and reading goes on from there.
  const std::span<const std::uint8_t> part(file.data(), all.tags[1].offset + 5);
  const auto first = engine::media::ReadFlvTags(part, header->dataOffset);
  ASSERT_EQ(first.tags.size(), 1u);
  const auto rest = engine::media::ReadFlvTags(file, first.next);
  ASSERT_EQ(rest.tags.size(), 2u);
  EXPECT_EQ(rest.tags[0].offset, all.tags[1].offset);
}

TEST(FlvReader, RefusesWhatIsNoFlvAndStopsAtDamagedTags) {
  EXPECT_FALSE(engine::media::ReadFlvHeader(Bytes{'F', 'L', 'V', 1, 5, 0, 0, 0}));     // short
  EXPECT_FALSE(engine::media::ReadFlvHeader(Bytes{'F', 'W', 'S', 1, 5, 0, 0, 0, 9}));  // not FLV
  EXPECT_FALSE(engine::media::ReadFlvHeader(Bytes{'F', 'L', 'V', 1, 5, 0, 0, 0, 3}));  // offset inside the header

  Bytes file = FlvFile({{9, 0, Bytes(4, 1)}, {9, 40, Bytes(4, 2)}});
  file[9 + 4 + 15 + 4 + 8] = 1;  // the second tag's stream id
  const auto scan = engine::media::ReadFlvTags(file, 9);
  EXPECT_EQ(scan.tags.size(), 1u);
  EXPECT_TRUE(scan.damaged);
}

TEST(FlvReader, VideoPacketsLoseTheirFlagsAndVp6Adjustment) {
  struct Case {
    Bytes body;
    bool ok;
    std::uint8_t codec;
    bool key;
    std::size_t size;
  };
  const Case cases[] = {
      {{0x12, 9, 9, 9}, true, 2, true, 3},     // H.263 key frame
      {{0x23, 9}, true, 3, false, 1},          // screen video inter frame
      {{0x14, 0x00, 9, 9}, true, 4, true, 2},  // VP6: the adjustment byte goes
      {{0x25, 0x00, 0, 0, 1}, true, 5, false, 3},
      {{0x52, 1}, false, 0, false, 0},     // a command frame
      {{0x14, 0x00}, false, 0, false, 0},  // no data after the adjustment
      {{}, false, 0, false, 0},
  };
  for (const auto& c : cases) {
    const auto p = engine::media::ReadFlvVideo(c.body);
    ASSERT_EQ(p.has_value(), c.ok) << int(c.body.empty() ? 0 : c.body[0]);
    if (!p) continue;
    EXPECT_EQ(p->codec, c.codec);
    EXPECT_EQ(p->keyFrame, c.key);
    EXPECT_EQ(p->data.size(), c.size);
  }
}

// AMF0 writing helpers for the script data cases.
void Str(Bytes& b, const std::string& s) {
  b.push_back(static_cast<std::uint8_t>(s.size() >> 8));
  b.push_back(static_cast<std::uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
void Num(Bytes& b, double d) {
  b.push_back(0);
  const auto u = std::bit_cast<std::uint64_t>(d);
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

TEST(Amf0, ReadsAScriptCallWithTypedArguments) {
  Bytes b = {2};
  Str(b, "onMetaData");
  b.insert(b.end(), {8, 0, 0, 0, 9});  // an ECMA array
  Str(b, "duration");
  Num(b, 1.5);
  Str(b, "stereo");
  b.insert(b.end(), {1, 1});
  Str(b, "encoder");
  b.push_back(2);
  Str(b, "tool");
  Str(b, "keyframes");
  b.push_back(3);  // an object holding a strict array
  Str(b, "times");
  b.insert(b.end(), {10, 0, 0, 0, 2});
  Num(b, 0);
  Num(b, 2);
  b.insert(b.end(), {0, 0, 9});
  Str(b, "made");
  b.push_back(11);
  const auto ms = std::bit_cast<std::uint64_t>(981152406000.0);
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(ms >> (8 * i)));
  b.insert(b.end(), {0, 0});
  Str(b, "none");
  b.push_back(5);
  b.insert(b.end(), {0, 0, 9});
  b.push_back(6);  // a second argument: undefined

  const auto call = engine::media::ReadScriptCall(b);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "onMetaData");
  ASSERT_EQ(call->args.size(), 2u);
  // Members come newest first: the last in the file first.
  StoredValue times = StoredValue::Array(2);
  times.members = {{"1", StoredValue::Num(2)}, {"0", StoredValue::Num(0)}};
  StoredValue keyframes = StoredValue::Object();
  keyframes.members = {{"times", times}};
  StoredValue meta = StoredValue::Array();
  meta.members = {{"none", StoredValue::Null()},
                  {"made", StoredValue::DateMs(981152406000.0)},
                  {"keyframes", keyframes},
                  {"encoder", StoredValue::Str("tool")},
                  {"stereo", StoredValue::Bool(true)},
                  {"duration", StoredValue::Num(1.5)}};
  EXPECT_EQ(call->args[0], meta);
  EXPECT_EQ(call->args[1], StoredValue::Undefined());

  // Cut anywhere, it never reads past the end: a whole name still gives a call.
  for (std::size_t n = 0; n < b.size(); ++n) {
    const auto cut = engine::media::ReadScriptCall(std::span<const std::uint8_t>(b.data(), n));
    EXPECT_EQ(cut.has_value(), n >= 13) << n;
  }
}

TEST(Amf0, RefusesNestingBeyondItsLimitAndUnknownMarkers) {
  Bytes deep = {2};
  Str(deep, "x");
  for (int i = 0; i < engine::media::kMaxAmfDepth + 2; ++i) deep.insert(deep.end(), {10, 0, 0, 0, 1});
  Num(deep, 1);
  const auto call = engine::media::ReadScriptCall(deep);
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->args.empty());

  Bytes unknown = {2};
  Str(unknown, "y");
  unknown.insert(unknown.end(), {0x11, 0});  // the AMF3 switch
  ASSERT_TRUE(engine::media::ReadScriptCall(unknown));
  EXPECT_TRUE(engine::media::ReadScriptCall(unknown)->args.empty());
  EXPECT_FALSE(engine::media::ReadScriptCall(Bytes{0, 0, 0}));  // a number is no name
}

}  // namespace
