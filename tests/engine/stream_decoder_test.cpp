#include "swf/stream_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/swf_writer.h"

namespace {

std::vector<std::uint16_t> Codes(const FrameIndex& frame) {
  std::vector<std::uint16_t> codes;
  for (const TagRef& t : frame.tags) codes.push_back(t.code);
  return codes;
}

// A sprite whose own timeline has two frames: its ShowFrames must not count as the movie's.
SwfTag SpriteTag() {
  SwfTag tag{swf::tag::DefineSprite, {7, 0, 2, 0}, false};
  for (std::uint8_t b : {0x40, 0x00, 0x40, 0x00, 0x00, 0x00}) tag.body.push_back(b);  // ShowFrame x2, End
  return tag;
}

// Three frames exercising labels, actions, skipped tags, a long header and a sprite.
SwfMovie RichMovie(SwfCompression compression) {
  SwfMovie m;
  m.version = compression == SwfCompression::Lzma ? 13 : 8;
  m.xMin = -200;
  m.xMax = 6400;
  m.yMin = 40;
  m.yMax = 4840;
  m.frameRate88 = 0x1880;  // 24.5 fps
  m.frameCount = 3;
  m.compression = compression;
  m.tags = {
      SwfTag{swf::tag::FileAttributes, {0, 0, 0, 0}, false},  // not kept
      swftag::SetBackgroundColorTag(0x12, 0x34, 0x56),
      swftag::FrameLabelTag("intro"),
      SwfTag{swf::tag::DefineShape, Bytes(100, 0xAB), false},  // long enough for a long header
      swftag::DoActionTag({{swf::action::Stop, {}}}),
      swftag::ShowFrameTag(),
      SwfTag{swf::tag::PlaceObject2, {1, 2, 3}, true},  // short body with a long header
      SpriteTag(),
      swftag::ShowFrameTag(),
      swftag::FrameLabelTag("end"),
      swftag::ShowFrameTag(),
  };
  return m;
}

void ExpectRich(const LoadResult& r, char signature) {
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  EXPECT_EQ(r.header.signature, signature);
  EXPECT_EQ(r.header.stage, (StageRect{-200, 6400, 40, 4840}));
  EXPECT_DOUBLE_EQ(r.header.FrameRate(), 24.5);
  EXPECT_EQ(r.header.frameCount, 3);
  EXPECT_EQ(r.header.fileLength, 8 + r.body.size());
  EXPECT_TRUE(r.endTag);
  EXPECT_EQ(r.background, 0x123456u);
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(Codes(r.frames[0]), (std::vector<std::uint16_t>{9, 43, 2, 12}));
  EXPECT_EQ(Codes(r.frames[1]), (std::vector<std::uint16_t>{26, 39}));
  EXPECT_EQ(Codes(r.frames[2]), (std::vector<std::uint16_t>{43}));
  EXPECT_EQ(r.frames[0].label, "intro");
  EXPECT_FALSE(r.frames[1].label.has_value());
  EXPECT_EQ(r.frames[2].label, "end");
  // Offsets point at the tag contents in the decoded body.
  const auto shape = r.TagBody(r.frames[0].tags[2]);
  EXPECT_EQ(shape.size(), 100u);
  EXPECT_TRUE(std::all_of(shape.begin(), shape.end(), [](std::uint8_t b) { return b == 0xAB; }));
  const auto place = r.TagBody(r.frames[1].tags[0]);
  EXPECT_EQ(Bytes(place.begin(), place.end()), (Bytes{1, 2, 3}));
  EXPECT_EQ(r.frames[1].tags[1].length, 10u);
}

struct SignatureCase {
  SwfCompression compression;
  char signature;
};

class SignatureTest : public testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTest, DecodesHeaderAndIndexesFrames) {
  const Bytes file = WriteSwf(RichMovie(GetParam().compression));
  ExpectRich(DecodeSwf(file), GetParam().signature);
}

// Fed one byte at a time the decoder reaches the same index, learning the
// header before the first frame and the first frame before the end.
TEST_P(SignatureTest, ByteAtATimeMatchesWhole) {
  const Bytes file = WriteSwf(RichMovie(GetParam().compression));
  SwfStreamDecoder decoder;
  std::size_t headerAt = 0, firstFrameAt = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    ASSERT_TRUE(decoder.Feed(std::span(&file[i], 1)));
    if (!headerAt && decoder.Result().headerKnown) headerAt = i + 1;
    if (!firstFrameAt && !decoder.Result().frames.empty()) firstFrameAt = i + 1;
  }
  decoder.Finish();
  EXPECT_GT(headerAt, 0u);
  EXPECT_LT(headerAt, firstFrameAt);
  EXPECT_LT(firstFrameAt, file.size());
  ExpectRich(decoder.Take(), GetParam().signature);
}

INSTANTIATE_TEST_SUITE_P(AllSignatures, SignatureTest,
                         testing::Values(SignatureCase{SwfCompression::None, 'F'},
                                         SignatureCase{SwfCompression::Zlib, 'C'},
                                         SignatureCase{SwfCompression::Lzma, 'Z'}),
                         [](const auto& info) { return std::string(1, info.param.signature) + "WS"; });

TEST(SwfDecoder, StageRectFieldsAreSignedAndBitPacked) {
  // Nbits 31 stretches the rect over 17 bytes; the fields are sign-extended.
  for (int nbits : {-1, 20, 31}) {
    SwfMovie m = MakeSimpleMovie(1, 1);
    m.xMin = -1;
    m.xMax = 12345;
    m.yMin = -40000;
    m.yMax = 0;
    Bytes file = WriteSwf(m);
    const Bytes rect = WriteRect(m.xMin, m.xMax, m.yMin, m.yMax, nbits);
    const Bytes defaultRect = WriteRect(m.xMin, m.xMax, m.yMin, m.yMax);
    file.erase(file.begin() + 8, file.begin() + 8 + static_cast<long>(defaultRect.size()));
    file.insert(file.begin() + 8, rect.begin(), rect.end());
    const LoadResult r = DecodeSwf(file);
    ASSERT_TRUE(r.headerKnown) << nbits;
    EXPECT_EQ(r.header.stage, (StageRect{-1, 12345, -40000, 0})) << nbits;
    EXPECT_EQ(r.frames.size(), 1u) << nbits;
  }
}

// Damaged files: the decoder keeps what is sound and says what it survived.
struct DamageCase {
  const char* name;
  Bytes file;
  std::size_t frames;   // frames still indexed
  const char* warning;  // a word of the expected warning
};

Bytes Cut(Bytes b, std::size_t drop) {
  b.resize(b.size() - drop);
  return b;
}

std::vector<DamageCase> DamageCases() {
  const auto threeFrames = [](SwfCompression c) { return MakeSimpleMovie(10, 10, 3, 12, c); };
  std::vector<DamageCase> cases;
  {
    SwfMovie m = threeFrames(SwfCompression::None);
    m.overrideFileLength = true;
    m.fileLength = 100000;
    cases.push_back({"LengthFieldTooLarge", WriteSwf(m), 3, "claims"});
    m.fileLength = 3;
    cases.push_back({"LengthFieldTooSmall", WriteSwf(m), 3, "claims"});
    // A length that covers the movie header but not all the tags ends the movie there.
    m.compression = SwfCompression::Zlib;
    m.fileLength = 20;
    cases.push_back({"CompressedLengthFieldTooSmall", WriteSwf(m), 1, "not read"});
  }
  {
    SwfMovie m = threeFrames(SwfCompression::None);
    m.tags.push_back(SwfTag{swf::tag::DefineShape, Bytes(50, 1), false});
    m.endTag = false;
    cases.push_back({"TagRunsPastEnd", Cut(WriteSwf(m), 10), 3, "past the end"});
    Bytes longHeader = WriteSwf(threeFrames(SwfCompression::None));
    longHeader.resize(longHeader.size() - 2);                                                   // drop End
    for (std::uint8_t b : {0x7F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}) longHeader.push_back(b);  // length 4 GB
    cases.push_back({"LongLengthPastEnd", longHeader, 3, "past the end"});
    cases.push_back({"HeaderOfTagCutShort", Cut(WriteSwf(threeFrames(SwfCompression::None)), 1), 3, "past the end"});
  }
  {
    Bytes garbage = WriteSwf(threeFrames(SwfCompression::None));
    for (int i = 0; i < 40; ++i) garbage.push_back(static_cast<std::uint8_t>(0x3F + i * 7));
    for (int i = 0; i < 4; ++i) garbage[4 + i] = static_cast<std::uint8_t>(garbage.size() >> (8 * i));
    cases.push_back({"GarbageAfterEnd", garbage, 3, "after the End"});
    SwfMovie m = threeFrames(SwfCompression::None);
    m.endTag = false;
    cases.push_back({"NoEndTag", WriteSwf(m), 3, "no End"});
    // Tags after the last ShowFrame make no frame.
    m.tags.push_back(swftag::FrameLabelTag("unfinished"));
    cases.push_back({"UnclosedFrame", WriteSwf(m), 3, "no End"});
  }
  {
    // 200 frames of hard-to-compress data, so half the stream holds about half the frames.
    SwfMovie m = MakeSimpleMovie(10, 10, 0, 12, SwfCompression::Zlib);
    m.frameCount = 200;
    std::uint32_t seed = 1;
    for (int f = 0; f < 200; ++f) {
      Bytes data(64);
      for (auto& b : data) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
      m.tags.push_back(SwfTag{87, data, false});
      m.tags.push_back(swftag::ShowFrameTag());
    }
    const Bytes whole = WriteSwf(m);
    cases.push_back({"ZlibStreamCut", Cut(whole, whole.size() / 2), 0, "ends early"});
    Bytes corrupt = whole;
    for (std::size_t i = corrupt.size() / 2; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
    cases.push_back({"ZlibStreamCorrupt", corrupt, 0, "damaged"});
    m.compression = SwfCompression::Lzma;
    const Bytes lzma = WriteSwf(m);
    cases.push_back({"LzmaStreamCut", Cut(lzma, lzma.size() / 2), 0, ""});  // any warning
  }
  return cases;
}

TEST(SwfDecoder, DamagedFilesKeepWhatIsSound) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    const LoadResult r = DecodeSwf(c.file);
    ASSERT_TRUE(r.Ok()) << r.error;
    if (c.frames > 0) {
      EXPECT_EQ(r.frames.size(), c.frames);
    } else {
      // A stream broken halfway keeps some frames, not all.
      EXPECT_GT(r.frames.size(), 0u);
      EXPECT_LT(r.frames.size(), 200u);
    }
    const bool warned = std::any_of(r.warnings.begin(), r.warnings.end(),
                                    [&](const std::string& w) { return w.find(c.warning) != std::string::npos; });
    EXPECT_TRUE(warned) << "no warning with '" << c.warning << "'";
    // Every indexed tag lies inside the decoded body.
    for (const FrameIndex& f : r.frames)
      for (const TagRef& t : f.tags) EXPECT_LE(std::uint64_t{t.offset} + t.length, r.body.size());
  }
}

// Files that are no movie at all: refused before a header is known, with a reason.
TEST(SwfDecoder, RefusesWhatIsNoMovie) {
  const Bytes good = WriteSwf(MakeSimpleMovie(10, 10));
  Bytes badProps = WriteSwf(MakeSimpleMovie(10, 10, 1, 12, SwfCompression::Lzma));
  badProps[12] = 0xFF;  // lc/lp/pb byte out of range
  Bytes notZlib = good;
  notZlib[0] = 'C';
  // A sound LZMA header (signature, lengths, properties) over random bytes.
  Bytes randomLzma(badProps.begin(), badProps.begin() + 17);
  randomLzma[12] = 0x5D;
  for (std::uint32_t i = 0, x = 12345; i < 300; ++i)
    randomLzma.push_back(static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24));
  const struct {
    const char* name;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"Empty", {}, "empty"},
      {"TwoBytes", {'F', 'W'}, "ends inside its SWF header"},
      {"WrongSignature", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, "not a SWF"},
      {"LowerCaseSignature", {'f', 'w', 's', 6, 20, 0, 0, 0}, "not a SWF"},
      {"SevenBytes", Bytes(good.begin(), good.begin() + 7), "ends inside its SWF header"},
      {"FileHeaderOnly", Bytes(good.begin(), good.begin() + 8), "movie header"},
      {"RectCutShort", Bytes{'F', 'W', 'S', 6, 40, 0, 0, 0, 0xF8, 0, 0, 0}, "movie header"},
      {"RateCutShort", Bytes(good.begin(), good.begin() + 12), "movie header"},
      {"ZwsCutInProps", Bytes(badProps.begin(), badProps.begin() + 14), "ends inside its SWF header"},
      {"ZwsBadProperties", badProps, "LZMA"},
      {"CwsBodyNotZlib", notZlib, "zlib-compressed body is damaged"},
      {"ZwsBodyRandom", randomLzma, "LZMA-compressed body is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadResult r = DecodeSwf(c.file);
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.headerKnown);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
}

TEST(SwfDecoderLimits, HeaderClaimingMoreThanLimitIsRefusedAtOnce) {
  for (SwfCompression c : {SwfCompression::None, SwfCompression::Zlib, SwfCompression::Lzma}) {
    SwfMovie m = MakeSimpleMovie(10, 10, 1, 12, c);
    m.overrideFileLength = true;
    m.fileLength = 0xFFFFFFFFu;  // 4 GB
    const Bytes file = WriteSwf(m);
    SwfStreamDecoder decoder;
    // Refused on the file header alone, before any body is decoded or reserved.
    EXPECT_FALSE(decoder.Feed(std::span(file.data(), 17)));
    EXPECT_NE(decoder.Result().error.find("64 MiB"), std::string::npos) << decoder.Result().error;
    EXPECT_EQ(decoder.Result().body.capacity(), 0u);
  }
}

TEST(SwfDecoderLimits, DecodingStopsAtTheLimit) {
  // Claims 1 KB but inflates to 65 MiB of zeros.
  SwfMovie m = MakeSimpleMovie(10, 10, 1, 12, SwfCompression::Zlib);
  m.tags.insert(m.tags.begin(), SwfTag{87, Bytes(65u << 20, 0), false});
  m.overrideFileLength = true;
  m.fileLength = 1024;
  const LoadResult r = DecodeSwf(WriteSwf(m));
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.error.find("larger than the 64 MiB"), std::string::npos) << r.error;
}

TEST(SwfDecoderLimits, FramesPastTheLargestFrameCountAreNotIndexed) {
  SwfMovie m = MakeSimpleMovie(1, 1, 0);
  m.tags.assign(70000, swftag::ShowFrameTag());
  const LoadResult r = DecodeSwf(WriteSwf(m));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.frames.size(), 65535u);
  EXPECT_TRUE(r.endTag);  // the walk still reaches End
}

TEST(SwfDecoderLimits, LongFrameLabelsAreCutWithAWarning) {
  SwfMovie m = MakeSimpleMovie(1, 1, 0);
  m.tags = {swftag::FrameLabelTag(std::string(5000, 'x')), swftag::ShowFrameTag()};
  const LoadResult r = DecodeSwf(WriteSwf(m));
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].label, std::string(4096, 'x'));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("frame label of 5000 bytes"), std::string::npos) << r.warnings[0];
}

}  // namespace
