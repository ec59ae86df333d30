// The fixture writer must produce exactly the bytes of the SWF format, since
// every movie test trusts it.
#include "tests/support/swf_writer.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Little-endian 32-bit read. The top byte is widened to uint32 before its shift, since an
// int-promoted byte of 0x80 or more shifted by 24 does not fit in an int.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bytes Tail(const Bytes& b, std::size_t from) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.end()); }

// nbits -1 asks WriteRect for the smallest field width; other values force that width.
struct RectCase {
  const char* name;
  std::int32_t xMin, xMax, yMin, yMax;
  int nbits;
  Bytes expected;
};

// A RECT is a 5-bit Nbits followed by four signed Nbits-wide fields, padded to a byte. 11000 needs
// 15 signed bits, so 5 + 4 × 15 = 65 bits take nine bytes. All zeros need only the Nbits field,
// one byte, and a forced width of 3 takes 17 bits, three bytes.
TEST(SwfWriterTest, RectIsBitPackedWithSmallestNbits) {
  const RectCase cases[] = {
      {"stage 550x400", 0, 11000, 0, 8000, -1, {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
      {"all zero takes Nbits 0", 0, 0, 0, 0, -1, {0x00}},
      // Nbits 2: -1 = 11, 1 = 01, -2 = 10, 0 = 00 -> 00010110 11000 + pad.
      {"negative values", -1, 1, -2, 0, -1, {0x16, 0xC0}},
      // 1 needs 2 signed bits, so Nbits is 2 even for non-negative values.
      {"positive needs a sign bit", 0, 1, 0, 1, -1, {0x10, 0x88}},
      {"forced Nbits", 0, 0, 0, 0, 3, {0x18, 0x00, 0x00}},
      {"forced Nbits truncates", 0, 11000, 0, 8000, 0, {0x00}},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(WriteRect(c.xMin, c.xMax, c.yMin, c.yMax, c.nbits), c.expected) << c.name;
  }
}

// The header's length is the whole 25-byte file, the RECT takes nine bytes, the rate stores its
// fraction byte first, and each tag here is two bytes.
TEST(SwfWriterTest, SimpleMovieIsExactBytes) {
  const Bytes expected = {'F',  'W',  'S',  6,    25,   0,    0,    0,           // header, length 25
                          0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00,  // RECT
                          0x00, 0x0C,                                            // 12 frames a second
                          0x01, 0x00,                                            // one frame
                          0x40, 0x00,                                            // ShowFrame
                          0x00, 0x00};                                           // End
  EXPECT_EQ(WriteSwf(MakeSimpleMovie(550, 400)), expected);
}

TEST(SwfWriterTest, HeaderFieldsFollowTheMovie) {
  SwfMovie movie = MakeSimpleMovie(550, 400, 3, 24);
  movie.endTag = false;
  Bytes file = WriteSwf(movie);
  // Three frames give three two-byte ShowFrame tags after the 8 + 9 + 4 bytes, and with endTag off
  // there is no End tag.
  ASSERT_EQ(file.size(), 8u + 9 + 4 + 3 * 2);
  EXPECT_EQ(U32At(file, 4), file.size());
  EXPECT_EQ(file[17], 0x00);  // rate fraction
  EXPECT_EQ(file[18], 24);    // rate integer part
  EXPECT_EQ(file[19], 3);     // frame count
  EXPECT_EQ(file[20], 0);

  // With overrideFileLength set, the given value is written whatever the real size is.
  movie.overrideFileLength = true;
  movie.fileLength = 0xFFFFFFF0u;
  file = WriteSwf(movie);
  EXPECT_EQ(U32At(file, 4), 0xFFFFFFF0u);
}

// A tag header is the little-endian 16-bit value code << 6 | length. A length of 63 or more, or
// forceLongHeader, puts 63 there and the real length in 32 bits after it. E.g. (7 << 6) | 62 = 510
// = 0x01FE, and 0x0AC2 is code 43 with length 2, for "x" and its NUL.
TEST(SwfWriterTest, TagsHaveShortAndLongHeaders) {
  struct Case {
    const char* name;
    SwfTag tag;
    Bytes expected;
  };
  SwfTag forced = swftag::ShowFrameTag();
  forced.forceLongHeader = true;
  SwfTag body62{7, Bytes(62, 0xAB), false};
  SwfTag body63{7, Bytes(63, 0xAB), false};
  Bytes short62 = {0xFE, 0x01};  // (7 << 6) | 62
  short62.insert(short62.end(), 62, 0xAB);
  Bytes long63 = {0xFF, 0x01, 63, 0, 0, 0};
  long63.insert(long63.end(), 63, 0xAB);

  // The DoAction body is 12 bytes: GotoFrame with a two-byte length and frame 3, Play as one byte
  // with no length, GoToLabel with length 2 for "a" and its NUL, and a closing 0.
  const Case cases[] = {
      {"ShowFrame", swftag::ShowFrameTag(), {0x40, 0x00}},
      {"forced long header", forced, {0x7F, 0x00, 0, 0, 0, 0}},
      {"62-byte body stays short", body62, short62},
      {"63-byte body goes long", body63, long63},
      {"FrameLabel", swftag::FrameLabelTag("x"), {0xC2, 0x0A, 'x', 0}},
      {"SetBackgroundColor", swftag::SetBackgroundColorTag(1, 2, 3), {0x43, 0x02, 1, 2, 3}},
      {"DoAction",
       swftag::DoActionTag({swftag::GotoFrame(3), {swf::action::Play, {}}, swftag::GoToLabel("a")}),
       {0x0C, 0x03, 0x81, 0x02, 0x00, 0x03, 0x00, 0x06, 0x8C, 0x02, 0x00, 'a', 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    // Zero frames and a zero RECT give a 13-byte prefix with no tags of its own, so the rest of
    // the file is only the tag under test.
    SwfMovie movie = MakeSimpleMovie(0, 0, 0);
    movie.tags = {c.tag};
    movie.endTag = false;
    const Bytes file = WriteSwf(movie);
    // Header 8, RECT of zeros 1, rate 2, count 2.
    EXPECT_EQ(Tail(file, 13), c.expected) << c.name;
  }
}

Bytes Inflate(const Bytes& in, std::size_t expectedSize) {
  // The 16 spare bytes let an over-long output show up as a mismatch instead of a buffer error.
  Bytes out(expectedSize + 16);
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, in.data(), static_cast<uLong>(in.size())), Z_OK);
  out.resize(size);
  return out;
}

// Decodes the SWF form of LZMA (props, data) by rebuilding a .lzma header with
// the known uncompressed size, the way a movie reader would.
Bytes LzmaDecode(const Bytes& propsAndData, std::uint64_t size) {
  // The first five bytes are the LZMA properties; the 8-byte little-endian uncompressed size goes
  // after them to form the header lzma_alone_decoder expects.
  Bytes alone(propsAndData.begin(), propsAndData.begin() + 5);
  for (int i = 0; i < 8; ++i) alone.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  alone.insert(alone.end(), propsAndData.begin() + 5, propsAndData.end());

  lzma_stream strm = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_decoder(&strm, UINT64_MAX), LZMA_OK);
  Bytes out(size + 16);
  strm.next_in = alone.data();
  strm.avail_in = alone.size();
  strm.next_out = out.data();
  strm.avail_out = out.size();
  const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
  EXPECT_EQ(ret, LZMA_STREAM_END);
  EXPECT_EQ(strm.avail_in, 0u) << "bytes left after the stream";
  out.resize(strm.total_out);
  lzma_end(&strm);
  return out;
}

// One frame and 500 frames give a short and a longer body to compress.
TEST(SwfWriterTest, CompressedBodiesRoundTrip) {
  for (int frames : {1, 500}) {
    SwfMovie movie = MakeSimpleMovie(550, 400, frames);
    movie.tags.insert(movie.tags.begin(), swftag::FrameLabelTag("start"));
    const Bytes plain = WriteSwf(movie);
    const Bytes body = Tail(plain, 8);

    movie.compression = SwfCompression::Zlib;
    const Bytes zlibFile = WriteSwf(movie);
    // A zlib file keeps the plain file's version and length bytes; only the signature changes, to
    // CWS.
    EXPECT_EQ(Bytes(zlibFile.begin(), zlibFile.begin() + 8),
              Bytes({'C', 'W', 'S', 6, plain[4], plain[5], plain[6], plain[7]}));
    EXPECT_EQ(Inflate(Tail(zlibFile, 8), body.size()), body) << frames << " frames";

    movie.compression = SwfCompression::Lzma;
    const Bytes lzmaFile = WriteSwf(movie);
    // 17 = 8 header bytes + 4 bytes of compressed length + 5 property bytes, so the file must be
    // longer than that.
    ASSERT_GT(lzmaFile.size(), 17u);
    EXPECT_EQ(Bytes(lzmaFile.begin(), lzmaFile.begin() + 3), Bytes({'Z', 'W', 'S'}));
    EXPECT_EQ(U32At(lzmaFile, 4), plain.size()) << "length counts the uncompressed file";
    EXPECT_EQ(U32At(lzmaFile, 8), lzmaFile.size() - 17) << "compressed length excludes the props";
    // From byte 12 on come the properties and data, which is the form LzmaDecode expects.
    EXPECT_EQ(LzmaDecode(Tail(lzmaFile, 12), body.size()), body) << frames << " frames";
  }
  EXPECT_GE(MakeSimpleMovie(1, 1, 1, 12, SwfCompression::Lzma).version, 13);
}

TEST(SwfWriterTest, WriteFileBytesCreatesFoldersAndReportsFailure) {
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "swf_writer_test";
  // Clears leftovers so the folders a and b do not exist before the write.
  std::filesystem::remove_all(root);
  const std::string path = (root / "a" / "b" / "movie.swf").string();
  const Bytes bytes = WriteSwf(MakeSimpleMovie(10, 10));
  WriteFileBytes(path, bytes);
  std::ifstream in(path, std::ios::binary);
  const Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, bytes);

  // A folder cannot be made below a regular file.
  EXPECT_THROW(WriteFileBytes(path + "/inside.swf", bytes), std::runtime_error);
  std::filesystem::remove_all(root);
}

}  // namespace
