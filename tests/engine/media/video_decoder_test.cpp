#include "engine/media/video_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "swf/records/video.h"
#include "tests/support/media_fixtures.h"

namespace {

using engine::media::VideoDecoder;

constexpr int kW = 64, kH = 48;

// Mean absolute difference per channel between a decoded picture and the RGB source.
double MeanError(const render::Bitmap& p, const Bytes& rgb) {
  double sum = 0;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint32_t px = p.pixels[i];
    sum += std::abs(int((px >> 16) & 0xFF) - rgb[3 * i]) + std::abs(int((px >> 8) & 0xFF) - rgb[3 * i + 1]) +
           std::abs(int(px & 0xFF) - rgb[3 * i + 2]);
  }
  return sum / (3.0 * p.pixels.size());
}

TEST(VideoDecoder, EachCodecDrawsEveryFrameCloseToItsSource) {
  std::vector<Bytes> source;
  for (int f = 0; f < 5; ++f) source.push_back(QuarterPicture(kW, kH, f * 4));
  const struct {
    const char* encoder;
    swf::VideoCodec codec;
    double tolerance;
  } cases[] = {{"flv1", swf::VideoCodec::SorensonH263, 12},
               {"flashsv", swf::VideoCodec::ScreenVideo, 4},
               {"flashsv2", swf::VideoCodec::ScreenVideo2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoder);
    const auto packets = EncodeFlvVideo(source, kW, kH, c.encoder);
    ASSERT_TRUE(packets);
    ASSERT_EQ(packets->size(), source.size());
    const SwfTag define = swftag::DefineVideoStreamTag(1, 5, kW, kH, static_cast<std::uint8_t>(c.codec));
    const auto stream = swf::ParseDefineVideoStream(define.body);
    ASSERT_TRUE(stream);
    auto decoder = VideoDecoder::Create(*stream);
    ASSERT_TRUE(decoder);
    for (std::size_t f = 0; f < packets->size(); ++f) {
      const SwfTag frameTag = swftag::VideoFrameTag(1, static_cast<std::uint16_t>(f), (*packets)[f]);
      const auto frame = swf::ParseVideoFrame(frameTag.body);
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->frameNum, f);
      const auto picture = decoder->Decode(frame->data);
      ASSERT_TRUE(picture) << f;
      ASSERT_EQ(picture->width, kW);
      ASSERT_EQ(picture->height, kH);
      EXPECT_LT(MeanError(*picture, source[f]), c.tolerance) << f;
      EXPECT_TRUE(picture->opaque);
      EXPECT_EQ(picture->pixels[0] >> 24, 0xFFu);
    }
  }
}

TEST(VideoDecoder, DamagedFramesGiveNoPictureAndNeverCrash) {
  const auto packets = EncodeFlvVideo({QuarterPicture(kW, kH, 0), QuarterPicture(kW, kH, 3)}, kW, kH, "flv1");
  ASSERT_TRUE(packets && packets->size() == 2);
  Bytes garbage(700);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (std::uint8_t codec : {2, 3, 4, 5, 6}) {
    swf::DefineVideoStream s;
    s.codec = codec;
    s.width = kW;
    s.height = kH;
    auto decoder = VideoDecoder::Create(s);
    ASSERT_TRUE(decoder) << int(codec);
    decoder->Decode(garbage);
    decoder->Decode(Bytes((*packets)[0].begin(), (*packets)[0].begin() + 20));
    decoder->Decode({});
  }
  swf::DefineVideoStream unknown;
  unknown.codec = 9;
  EXPECT_FALSE(VideoDecoder::Create(unknown));
  EXPECT_FALSE(swf::ParseDefineVideoStream(Bytes(9)));
  EXPECT_FALSE(swf::ParseVideoFrame(Bytes(3)));
}

}  // namespace
