/*
 * Tests ReadSwfHeader, which opens a movie through FileSystem and returns its signature, version,
 * declared length and stage size, and also tests InflatePrefix, which it uses on compressed
 * bodies. Each read goes through the fixture: the bytes are written under a per-test folder, a
 * FileSystem is built on that folder, and the debug callback's text and call count are collected
 * anew for each call. Stage size is the rectangle's max minus min divided by 20 with C++
 * truncation, so a failed inflate gives sizes taken from the eight-byte marker InflatePrefix
 * leaves in the buffer.
 */
#include "player/loading/swf_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "tests/support/swf_writer.h"

namespace {

class SwfHeaderTest : public ::testing::Test {
 protected:
  // Names the folder after the current test and wipes any leftover from an earlier run before
  // creating it.
  void SetUp() override {
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("swf_header_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Writes `bytes` as \movie.swf on the device and reads its header.
  std::optional<SwfHeaderInfo> Read(const Bytes& bytes) {
    WriteFileBytes((root_ / "movie.swf").string(), bytes);
    return ReadPath(u"\\movie.swf");
  }
  // Resets debug_ and writes_ first, so each check counts only this call's output: one write per
  // readable file, none when the file cannot be opened.
  std::optional<SwfHeaderInfo> ReadPath(const WString& path) {
    FileSystem files(root_.string());
    debug_.clear();
    writes_ = 0;
    return ReadSwfHeader(files, path, [this](std::string_view text) {
      debug_ += text;
      ++writes_;
    });
  }

  std::filesystem::path root_;
  std::string debug_;
  int writes_ = 0;
};

SwfMovie Stage(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax,
               SwfCompression compression = SwfCompression::None) {
  SwfMovie movie = MakeSimpleMovie(1, 1, 1, 12, compression);
  movie.xMin = xMin;
  movie.xMax = xMax;
  movie.yMin = yMin;
  movie.yMax = yMax;
  return movie;
}

Bytes WithFirstByte(Bytes bytes, std::uint8_t first) {
  bytes[0] = first;
  return bytes;
}

// A compressed file whose body is only `body`, deflated.
Bytes CompressedFile(const Bytes& body) {
  // compressBound gives the largest possible deflated size; compress2 then lowers size to the real
  // length, and the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(body.size()));
  Bytes packed(size);
  compress2(packed.data(), &size, body.data(), static_cast<uLong>(body.size()), 9);
  packed.resize(size);
  Bytes file(8 + packed.size());
  const std::uint8_t header[8] = {'C', 'W', 'S', 10, 17, 0, 0, 0};
  std::copy(std::begin(header), std::end(header), file.begin());
  std::copy(packed.begin(), packed.end(), file.begin() + 8);
  return file;
}

// The window "garbage\0" + zeros: Nbits 12, Xmin -318, Xmax -436, Ymin 1218,
// Ymax -788, so -118 / 20 and -2006 / 20.
constexpr std::int32_t kGarbageWidth = -5, kGarbageHeight = -100;

struct StageCase {
  const char* name;
  Bytes file;
  std::int32_t width, height;
};

TEST_F(SwfHeaderTest, StageSizeFromPlainAndCompressedBodies) {
  // A C header followed by 200 0xFF bytes that are not a zlib stream, so inflation fails and the
  // marker bytes decide the size.
  Bytes invalidZlib = {'C', 'W', 'S', 6, 100, 0, 0, 0};
  invalidZlib.insert(invalidZlib.end(), 200, 0xFF);

  // Worked numbers: Nbits 31 extremes gives xMax - xMin = 2^31 - 1 = 2147483647, / 20 = 107374182,
  // and the swapped y pair gives its negative. Max below min gives -19 / 20 = 0 and -39 / 20 = -1.
  // In the cut plain body, Nbits is 15 and the missing bytes read as zero, so xMax is 10240 and
  // the width is 512.
  const StageCase cases[] = {
      {"plain 550x400", WriteSwf(MakeSimpleMovie(550, 400)), 550, 400},
      {"zlib 550x400", WriteSwf(MakeSimpleMovie(550, 400, 1, 12, SwfCompression::Zlib)), 550, 400},
      {"large zlib movie", WriteSwf(MakeSimpleMovie(550, 400, 5000, 12, SwfCompression::Zlib)), 550, 400},
      {"first byte Z inflated like C",
       WithFirstByte(WriteSwf(MakeSimpleMovie(550, 400, 1, 12, SwfCompression::Zlib)), 'Z'), 550, 400},
      {"any other first byte inflated too",
       WithFirstByte(WriteSwf(MakeSimpleMovie(320, 240, 1, 12, SwfCompression::Zlib)), 'x'), 320, 240},
      {"negative origin", WriteSwf(Stage(-200, 550 * 20 - 200, -40, 400 * 20 - 40)), 550, 400},
      {"remainder dropped", WriteSwf(Stage(0, 550 * 20 + 19, 0, 400 * 20 + 19)), 550, 400},
      {"Nbits 0", WriteSwf(MakeSimpleMovie(0, 0)), 0, 0},
      {"max below min", WriteSwf(Stage(550 * 20, 0, 400 * 20, 0)), -550, -400},
      {"max below min, remainder toward zero", WriteSwf(Stage(19, 0, 39, 0)), 0, -1},
      {"Nbits 31 extremes", WriteSwf(Stage(-(1 << 30), (1 << 30) - 1, (1 << 30) - 1, -(1 << 30))), 107374182,
       -107374182},
      {"body inflates to just the rectangle", CompressedFile(WriteRect(0, 550 * 20, 0, 400 * 20)), 550, 400},
      {"plain body cut inside the rectangle", Bytes({'F', 'W', 'S', 6, 0, 0, 0, 0, 0x78, 0x00, 0x05}), 512, 0},
      {"invalid zlib body", invalidZlib, kGarbageWidth, kGarbageHeight},
      {"LZMA body is not zlib", WriteSwf(MakeSimpleMovie(550, 400, 1, 12, SwfCompression::Lzma)), kGarbageWidth,
       kGarbageHeight},
      {"empty file", Bytes(), kGarbageWidth, kGarbageHeight},
  };
  // Every case must give a header and exactly one debug write, even for the empty file and
  // undecodable bodies. In these rows F is read as plain, while C, Z and x bodies are inflated as
  // zlib, so a real LZMA body gets the garbage sizes.
  for (const StageCase& c : cases) {
    const auto info = Read(c.file);
    ASSERT_TRUE(info.has_value()) << c.name;
    EXPECT_EQ(info->stageWidth, c.width) << c.name;
    EXPECT_EQ(info->stageHeight, c.height) << c.name;
    EXPECT_EQ(writes_, 1) << c.name;
  }
}

struct HeaderCase {
  const char* name;
  Bytes file;
  std::string debug;
  char signature[3];
  std::uint8_t version;
  std::uint32_t fileLength;
};

TEST_F(SwfHeaderTest, HeaderFieldsAndDebugText) {
  SwfMovie declared987 = MakeSimpleMovie(550, 400);
  // The writer stores 987 instead of the real size, showing that the reader reports the declared
  // field rather than measuring the file.
  declared987.overrideFileLength = true;
  declared987.fileLength = 987;
  SwfMovie huge = MakeSimpleMovie(550, 400, 1, 12, SwfCompression::Zlib);
  huge.version = 255;
  huge.overrideFileLength = true;
  // 0xFFFFFFFF has its top bit set, so the debug text must print 4294967295, not a negative
  // number.
  huge.fileLength = 0xFFFFFFFFu;

  const HeaderCase cases[] = {
      {"plain", WriteSwf(declared987), "F W S 6 987 0", {'F', 'W', 'S'}, 6, 987},
      {"length above 2^31 prints unsigned",
       WriteSwf(huge),
       "C W S 255 4294967295 0",
       {'C', 'W', 'S'},
       255,
       0xFFFFFFFFu},
      {"LZMA",
       WriteSwf(MakeSimpleMovie(550, 400, 1, 12, SwfCompression::Lzma)),
       "Z W S 13 25 0",
       {'Z', 'W', 'S'},
       13,
       25},
      // Missing bytes read as zero and a zero byte prints as a NUL character.
      {"shorter than 8 bytes", Bytes({'F', 'W'}), std::string("F W \0 0 0 0", 11), {'F', 'W', '\0'}, 0, 0},
  };
  // The debug text holds the three signature characters, the version and the declared length,
  // separated by spaces and followed by a 0, all in one write.
  for (const HeaderCase& c : cases) {
    const auto info = Read(c.file);
    ASSERT_TRUE(info.has_value()) << c.name;
    EXPECT_EQ(debug_, c.debug) << c.name;
    EXPECT_EQ(writes_, 1) << c.name;
    EXPECT_EQ(std::string(info->signature, 3), std::string(c.signature, 3)) << c.name;
    EXPECT_EQ(info->version, c.version) << c.name;
    EXPECT_EQ(info->fileLength, c.fileLength) << c.name;
  }
}

// A missing file and a URL both return nullopt without the callback ever being called.
TEST_F(SwfHeaderTest, UnopenableLocationReadsAndWritesNothing) {
  for (const WString& path : {WString(u"\\missing.swf"), WString(u"http://example.com/movie.swf")}) {
    EXPECT_FALSE(ReadPath(path).has_value());
    EXPECT_EQ(writes_, 0);
    EXPECT_EQ(debug_, "");
  }
}

TEST(InflatePrefixTest, MarkerThenInflatedBytesWithinBothLimits) {
  const Bytes text = {'a', 'b', 'c'};
  const Bytes stream = CompressedFile(text);
  const Bytes zlibBody(stream.begin() + 8, stream.end());

  // InflatePrefix puts garbage\0 at the front and then inflates over it, so abc replaces the first
  // three letters and leaves bage\0. The 0xEE tail shows nothing is written past that.
  Bytes out(16, 0xEE);
  InflatePrefix(zlibBody.data(), zlibBody.size(), out.data(), out.size());
  EXPECT_EQ(out, Bytes({'a', 'b', 'c', 'b', 'a', 'g', 'e', 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

  // Output stops at outLen.
  Bytes longText(100);
  for (std::size_t i = 0; i < longText.size(); ++i) longText[i] = static_cast<std::uint8_t>(i);
  const Bytes longFile = CompressedFile(longText);
  const Bytes longBody(longFile.begin() + 8, longFile.end());
  Bytes small(12, 0xEE);
  // outLen is 10 in a 12-byte buffer, so bytes 10 and 11 must keep 0xEE.
  InflatePrefix(longBody.data(), longBody.size(), small.data(), 10);
  EXPECT_EQ(Bytes(small.begin(), small.begin() + 10), Bytes(longText.begin(), longText.begin() + 10));
  EXPECT_EQ(small[10], 0xEE);
  EXPECT_EQ(small[11], 0xEE);

  // Input stops at inLen: a stream cut short inflates only what its bytes
  // hold (the exact-size buffer lets ASan catch any read past it).
  const Bytes cut(longBody.begin(), longBody.begin() + 4);
  Bytes fromCut(64, 0xEE);
  InflatePrefix(cut.data(), cut.size(), fromCut.data(), fromCut.size());
  // Four input bytes cannot fill 64 output bytes, so the last byte keeps its fill.
  EXPECT_EQ(fromCut[63], 0xEE);
}

TEST(InflatePrefixTest, BadStreamsEndTheLoop) {
  struct Case {
    const char* name;
    Bytes in;
  };
  const Case cases[] = {
      {"not zlib", Bytes(1024, 0xFF)},
      {"all zero", Bytes(1024, 0)},
      {"needs a preset dictionary", Bytes({0x78, 0xBB, 0, 0, 0, 1, 0x4B, 0x04, 0})},
      {"empty", Bytes()},
  };
  for (const Case& c : cases) {
    // Zero-filled, so out[8] staying 0 shows a failed stream writes only the eight-byte marker.
    Bytes out(64, 0);
    InflatePrefix(c.in.data(), c.in.size(), out.data(), out.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), 8), std::string("garbage\0", 8)) << c.name;
    EXPECT_EQ(out[8], 0) << c.name;
  }
}

}  // namespace
