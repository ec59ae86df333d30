#include "engine/media/h263_deblock.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/media/video_decoder.h"
#include "swf/records/video.h"
#include "tests/support/media_fixtures.h"

namespace {

using engine::media::DeblockPlane;
using engine::media::ReadSorensonPicture;

TEST(Deblocking, SmallStepsBetweenBlocksAreSpreadAndRealEdgesKept) {
  const struct {
    int left, right, quantizer;
    std::array<int, 4> across;  // the two pixels each side of the edge afterwards
  } cases[] = {
      {100, 104, 3, {100, 101, 103, 104}},
      {104, 100, 3, {103, 102, 102, 101}},  // steps round down, so a fall moves further than a rise
      {100, 108, 10, {101, 103, 105, 107}},
      {100, 140, 3, {100, 100, 140, 140}},  // too steep for the strength: an edge of the picture
      {100, 104, 0, {100, 100, 104, 104}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " | " << c.right << " at " << c.quantizer);
    // Side by side, then one above the other: both directions are filtered.
    std::vector<std::uint8_t> columns(16 * 16), rows(16 * 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        columns[y * 16 + x] = static_cast<std::uint8_t>(x < 8 ? c.left : c.right);
        rows[y * 16 + x] = static_cast<std::uint8_t>(y < 8 ? c.left : c.right);
      }
    DeblockPlane(columns.data(), 16, 16, 16, c.quantizer);
    DeblockPlane(rows.data(), 16, 16, 16, c.quantizer);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(columns[5 * 16 + 6 + i], c.across[i]) << i;
      EXPECT_EQ(rows[(6 + i) * 16 + 5], c.across[i]) << i;
    }
    EXPECT_EQ(columns[5 * 16 + 5], c.left);  // three pixels in, nothing moves
    EXPECT_EQ(rows[10 * 16 + 5], c.right);
  }
}

// A Sorenson picture header: start code, version 0, temporal reference, the
// size code with its extra bits, an intra picture, the deblocking flag and the quantizer.
Bytes Header(int sizeCode, int extraBits, bool deblock, int quantizer) {
  std::vector<bool> bits;
  auto put = [&](int value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
  };
  put(1, 17);
  put(0, 5);
  put(7, 8);
  put(sizeCode, 3);
  for (int i = 0; i < extraBits; ++i) bits.push_back(true);
  put(0, 2);
  put(deblock, 1);
  put(quantizer, 5);
  Bytes out((bits.size() + 7) / 8);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  return out;
}

TEST(Deblocking, ThePictureHeaderSaysWhetherAndHowStrongly) {
  const struct {
    int sizeCode, extraBits;
    bool deblock;
    int quantizer;
  } cases[] = {{0, 16, true, 3}, {1, 32, false, 31}, {2, 0, true, 1}, {6, 0, true, 17}};
  for (const auto& c : cases) {
    const Bytes header = Header(c.sizeCode, c.extraBits, c.deblock, c.quantizer);
    const auto picture = ReadSorensonPicture(header);
    ASSERT_TRUE(picture) << c.sizeCode;
    EXPECT_EQ(picture->deblock, c.deblock);
    EXPECT_EQ(picture->quantizer, c.quantizer);
    // Cut short anywhere, the header is not believed.
    EXPECT_FALSE(ReadSorensonPicture(std::span(header).first(header.size() - 1)));
  }
  EXPECT_FALSE(ReadSorensonPicture({}));
}

// A Sorenson packet with its deblocking bit set or cleared.
Bytes WithDeblocking(Bytes packet, bool on) {
  const int sizeCode = (packet[3] >> 7) << 2 | (packet[4] >> 6);
  const std::size_t bit = 33 + (sizeCode == 0 ? 16 : sizeCode == 1 ? 32 : 0) + 2;
  const auto mask = static_cast<std::uint8_t>(0x80 >> (bit % 8));
  packet[bit / 8] = static_cast<std::uint8_t>(on ? packet[bit / 8] | mask : packet[bit / 8] & ~mask);
  return packet;
}

TEST(Deblocking, APictureThatAsksIsFilteredUnlessTheStreamTurnsItOff) {
  constexpr int kW = 64, kH = 48;
  // A soft gradient leaves small steps between the blocks.
  Bytes rgb(kW * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 3; ++c) rgb[(y * kW + x) * 3 + c] = static_cast<std::uint8_t>(60 + x + y / 2 + c * 20);
  const auto packets = EncodeFlvVideo({rgb}, kW, kH, "flv1");
  ASSERT_TRUE(packets && !packets->empty());
  const Bytes plain = WithDeblocking(packets->front(), false), asking = WithDeblocking(plain, true);
  ASSERT_TRUE(ReadSorensonPicture(plain) && ReadSorensonPicture(asking));
  ASSERT_FALSE(ReadSorensonPicture(plain)->deblock);
  ASSERT_TRUE(ReadSorensonPicture(asking)->deblock);

  auto decode = [&](const Bytes& packet, std::uint8_t streamDeblocking) {
    swf::DefineVideoStream stream;
    stream.codec = static_cast<std::uint8_t>(swf::VideoCodec::SorensonH263);
    stream.width = kW;
    stream.height = kH;
    stream.deblocking = streamDeblocking;
    auto decoder = engine::media::VideoDecoder::Create(stream);
    auto picture = decoder->Decode(packet);
    return picture ? picture->pixels : std::vector<std::uint32_t>{};
  };
  const auto unfiltered = decode(plain, 0);
  ASSERT_FALSE(unfiltered.empty());
  EXPECT_NE(decode(asking, 0), unfiltered);  // the picture's own request
  EXPECT_EQ(decode(asking, 1), unfiltered);  // the stream says off
  EXPECT_NE(decode(plain, 2), unfiltered);   // the stream says on
}

}  // namespace
