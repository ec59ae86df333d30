// Bitmap tags of every kind decode to the right premultiplied pixels; size
// limits are refused before allocation; damaged data never crashes.
#include "engine/bitmaps/bitmap_tags.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>

#include "swf/tag_codes.h"
#include "tests/support/image_writer.h"

namespace {

struct Argb {
  int a, r, g, b;
};
Argb Unpack(std::uint32_t p) {
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

// The quadrant centres match `image` (premultiplied) within `tolerance`.
void ExpectQuadrants(const render::Bitmap& b, const TestImage& image, int tolerance, bool alphaKept) {
  ASSERT_EQ(b.width, image.width);
  ASSERT_EQ(b.height, image.height);
  for (auto [x, y] : {std::pair{image.width / 4, image.height / 4},
                      {3 * image.width / 4, image.height / 4},
                      {image.width / 4, 3 * image.height / 4},
                      {3 * image.width / 4, 3 * image.height / 4}}) {
    const swf::Rgba want = image.At(x, y);
    const int a = alphaKept ? want.a : 255;
    const Argb got = Unpack(b.At(x, y));
    SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
    EXPECT_NEAR(got.a, a, tolerance);
    EXPECT_NEAR(got.r, want.r * a / 255, tolerance);
    EXPECT_NEAR(got.g, want.g * a / 255, tolerance);
    EXPECT_NEAR(got.b, want.b * a / 255, tolerance);
  }
}

TEST(BitmapTags, EveryKindDecodes) {
  const TestImage image = QuadrantImage(32, 16, 128);
  const TestImage opaque = QuadrantImage(32, 16, 255);
  TestImage keyed = QuadrantImage(32, 16, 0);  // GIF: one fully transparent quadrant
  Bytes seamed = {0xFF, 0xD9, 0xFF, 0xD8};     // the erroneous leading end/start pair
  const Bytes jpeg = EncodeJpeg(opaque);
  seamed.insert(seamed.end(), jpeg.begin(), jpeg.end());
  Bytes defineBits = {9, 0};
  const Bytes abbreviated = EncodeJpegAbbreviated(opaque);
  defineBits.insert(defineBits.end(), abbreviated.begin(), abbreviated.end());
  // JPEG2 data with its tables in a block of their own before the image.
  Bytes split = EncodeJpegTables();
  split.insert(split.end(), abbreviated.begin(), abbreviated.end());

  struct Case {
    const char* name;
    SwfTag tag;
    const TestImage& expected;
    int tolerance;
    bool alpha;
    Bytes tables;
  };
  const Case cases[] = {
      {"lossless 8-bit", DefineBitsLosslessTag(9, opaque, 3, false), opaque, 0, false, {}},
      {"lossless 15-bit", DefineBitsLosslessTag(9, opaque, 4, false), opaque, 8, false, {}},
      {"lossless 24-bit", DefineBitsLosslessTag(9, opaque, 5, false), opaque, 0, false, {}},
      {"lossless2 8-bit", DefineBitsLosslessTag(9, image, 3, true), image, 1, true, {}},
      {"lossless2 32-bit", DefineBitsLosslessTag(9, image, 5, true), image, 1, true, {}},
      {"JPEG2", DefineBitsJpeg2Tag(9, jpeg), opaque, 12, false, {}},
      {"JPEG2 with the erroneous header", DefineBitsJpeg2Tag(9, seamed), opaque, 12, false, {}},
      {"JPEG2 with tables in their own block", DefineBitsJpeg2Tag(9, split), opaque, 12, false, {}},
      {"JPEG2 holding PNG", DefineBitsJpeg2Tag(9, EncodePng(image)), image, 1, true, {}},
      {"JPEG2 holding GIF", DefineBitsJpeg2Tag(9, EncodeGif(keyed)), keyed, 0, true, {}},
      {"JPEG3 with alpha", DefineBitsJpeg3Tag(9, jpeg, image), image, 12, true, {}},
      {"JPEG4 with alpha", DefineBitsJpeg3Tag(9, jpeg, image, true), image, 12, true, {}},
      {"DefineBits with JPEGTables", {swf::tag::DefineBits, defineBits}, opaque, 12, false, EncodeJpegTables()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto d = bitmaps::DecodeBitmapTag(c.tag.code, c.tag.body, c.tables, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(d->id, 9);
    ExpectQuadrants(d->bitmap, c.expected, c.tolerance, c.alpha);
    EXPECT_EQ(d->bitmap.opaque, !c.alpha);
  }
}

TEST(BitmapTags, SizeLimitsRefusedBeforeDecoding) {
  // Lossless: the header alone says how big; no data need follow.
  Bytes lossless = {1, 0, 5, 0x10, 0x27, 1, 0};  // 10000 x 1
  std::string error;
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineBitsLossless, lossless, {}, &error));
  EXPECT_NE(error.find("limits"), std::string::npos);
  Bytes area = {1, 0, 5, 0x00, 0x1F, 0x00, 0x1F};  // 7936 x 7936: each side fits, the area does not
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineBitsLossless2, area, {}, &error));

  // JPEG: patch the frame header's height and width to 8192 x 8192.
  Bytes jpeg = EncodeJpeg(QuadrantImage(16, 16));
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0x20, jpeg[i + 6] = 0x00, jpeg[i + 7] = 0x20, jpeg[i + 8] = 0x00;
      break;
    }
  }
  error.clear();
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineBitsJPEG2, DefineBitsJpeg2Tag(1, jpeg).body, {}, &error));
  EXPECT_NE(error.find("limits"), std::string::npos);

  // PNG: a 9000 x 9000 header with a valid checksum.
  Bytes png = EncodePng(QuadrantImage(4, 4));
  png[16] = 0, png[17] = 0, png[18] = 0x23, png[19] = 0x28;  // width
  png[20] = 0, png[21] = 0, png[22] = 0x23, png[23] = 0x28;  // height
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  error.clear();
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineBitsJPEG2, DefineBitsJpeg2Tag(1, png).body, {}, &error));
  EXPECT_NE(error.find("limits"), std::string::npos);

  // GIF: a logical screen of 65535 x 65535.
  Bytes gif = EncodeGif(QuadrantImage(4, 4));
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
  error.clear();
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineBitsJPEG2, DefineBitsJpeg2Tag(1, gif).body, {}, &error));
  EXPECT_NE(error.find("limits"), std::string::npos);
}

TEST(BitmapTags, DamagedDataNeverCrashes) {
  const TestImage image = QuadrantImage(24, 24, 100);
  const std::vector<SwfTag> tags = {
      DefineBitsLosslessTag(1, image, 3, true),       DefineBitsLosslessTag(1, image, 4, false),
      DefineBitsLosslessTag(1, image, 5, true),       DefineBitsJpeg2Tag(1, EncodeJpeg(image)),
      DefineBitsJpeg2Tag(1, EncodePng(image)),        DefineBitsJpeg2Tag(1, EncodeGif(image)),
      DefineBitsJpeg3Tag(1, EncodeJpeg(image), image)};
  std::mt19937 rng(7);
  for (const SwfTag& tag : tags) {
    // Every cut length, then random byte damage.
    for (std::size_t n = 0; n < tag.body.size(); n += 3) {
      std::string error;
      const auto d = bitmaps::DecodeBitmapTag(tag.code, std::span(tag.body.data(), n), {}, &error);
      if (!d) {
        EXPECT_FALSE(error.empty());
      }
    }
    for (int round = 0; round < 40; ++round) {
      Bytes body = tag.body;
      for (int k = 0; k < 4; ++k) body[2 + rng() % (body.size() - 2)] = static_cast<std::uint8_t>(rng());
      std::string error;
      bitmaps::DecodeBitmapTag(tag.code, body, {}, &error);
    }
  }
  std::string error;
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineShape, tags[0].body, {}, &error));
  EXPECT_FALSE(bitmaps::DecodeBitmapTag(swf::tag::DefineBitsJPEG3, Bytes{1, 0, 0xFF, 0xFF, 0, 0}, {}, &error));
}

}  // namespace
