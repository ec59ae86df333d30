// Embedded video on the display list: a Video placed by the timeline shows the
// frame its ratio names, decoded from the VideoFrame packets the timeline has
// reached (a Sorenson H.263 stream made by ffmpeg at test time).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/display/video.h"
#include "engine/player.h"
#include "engine/render/recording_renderer.h"
#include "swf/stream_decoder.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/swf_writer.h"

namespace {

// Sizes are in pixels; kFrames is both the movie's frame count and the number of packets the
// encoder must return.
constexpr int kW = 64, kH = 48, kFrames = 5;

// Writes v little-endian, low byte first, as SWF fields are stored.
void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// PlaceObject2 at depth 1 with a ratio: the character on the first frame, a move after.
SwfTag PlaceVideo(std::uint16_t ratio, bool first) {
  // In the PlaceObject2 flags 0x02 means a character id follows, 0x01 means move and 0x10 means a
  // ratio follows; the first placement uses 0x12 and later ones 0x11. Fields are written in flag
  // order: depth 1, character 7 (the DefineVideoStream id) when first, then the ratio.
  SwfTag t{swf::tag::PlaceObject2, {static_cast<std::uint8_t>(first ? 0x12 : 0x11)}, false};
  PutU16(t.body, 1);
  if (first) PutU16(t.body, 7);
  PutU16(t.body, ratio);
  return t;
}

// Pixels are read as 0x..RRGGBB and compared with packed RGB bytes, three per pixel, so rgb must
// hold at least 3 * pixels.size() bytes. The result is the mean absolute difference per channel;
// for example one pixel off by 6 in a single channel adds 6 / 3 = 2.
double MeanError(const render::Bitmap& p, const Bytes& rgb) {
  double sum = 0;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint32_t px = p.pixels[i];
    sum += std::abs(int((px >> 16) & 0xFF) - rgb[3 * i]) + std::abs(int((px >> 8) & 0xFF) - rgb[3 * i + 1]) +
           std::abs(int(px & 0xFF) - rgb[3 * i + 2]);
  }
  return sum / (3.0 * p.pixels.size());
}

// source keeps the unencoded pictures the decoded frames are compared with; movie is the decoded
// file handed to the Player.
struct VideoMovie {
  std::vector<Bytes> source;
  std::shared_ptr<const LoadResult> movie;
};

// Five frames, each with its packet and the video's ratio moved to it; `damaged` replaces that frame's packet.
std::optional<VideoMovie> MakeMovie(int damaged = -1) {
  VideoMovie v;
  for (int f = 0; f < kFrames; ++f) v.source.push_back(QuarterPicture(kW, kH, f * 4));
  const auto packets = EncodeFlvVideo(v.source, kW, kH, "flv1");
  // Returns nullopt when encoding fails or yields a different number of packets, so each frame f
  // pairs with packet f.
  if (!packets || packets->size() != kFrames) return std::nullopt;
  SwfMovie m = MakeSimpleMovie(kW, kH, 0);
  m.frameCount = kFrames;
  m.tags.push_back(swftag::DefineVideoStreamTag(7, kFrames, kW, kH, 2, true));
  for (int f = 0; f < kFrames; ++f) {
    // A damaged frame keeps its frame number but carries 300 bytes of 0x5C instead of the encoded
    // packet.
    const Bytes packet = f == damaged ? Bytes(300, 0x5C) : (*packets)[f];
    m.tags.push_back(swftag::VideoFrameTag(7, static_cast<std::uint16_t>(f), packet));
    // The ratio equals the frame index, so frame f should show picture f.
    m.tags.push_back(PlaceVideo(static_cast<std::uint16_t>(f), f == 0));
    m.tags.push_back(swftag::ShowFrameTag());
  }
  v.movie = std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m)));
  return v;
}

engine::Video* VideoOf(engine::Player& player) {
  // Timeline depth 1 is stored shifted by kTimelineDepthOffset; yields null when the depth is
  // empty or holds something other than a Video.
  auto* object = player.GetStage().Root()->At(1 + engine::kTimelineDepthOffset);
  return object && object->GetType() == engine::DisplayObject::Type::Video ? static_cast<engine::Video*>(object)
                                                                           : nullptr;
}

TEST(VideoDisplay, ShowsTheFrameItsRatioNamesForwardAndBack) {
  const auto v = MakeMovie();
  ASSERT_TRUE(v) << "ffmpeg cannot encode flv1";
  engine::Player player;
  player.SetMovie(v->movie);
  player.Start(0);
  player.Stop();
  engine::Video* video = VideoOf(player);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->Smoothing());
  EXPECT_EQ(video->Width(), kW);
  EXPECT_EQ(video->LocalBounds().xMax, kW * 20);
  // The order steps forward, jumps over frame 3 and moves backwards, so the right picture must
  // appear whichever way the timeline moves.
  for (int f : {0, 1, 2, 4, 3, 1, 4}) {
    SCOPED_TRACE(f);
    player.GotoFrame(f);
    ASSERT_EQ(VideoOf(player), video) << "the video is kept across frames";
    const render::Bitmap* picture = video->CurrentFrame();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, kW);
    ASSERT_EQ(picture->height, kH);
    // Below 12 counts as a match; the check against frame (f + 2) % kFrames requires a gap above
    // 20, so a stale picture cannot pass.
    EXPECT_LT(MeanError(*picture, v->source[f]), 12);
    // Another frame's picture is far from this one.
    EXPECT_GT(MeanError(*picture, v->source[(f + 2) % kFrames]), 20);
  }
  // PictureSerial changes only when a picture is decoded; asking again for the same frame must
  // leave it unchanged.
  const std::uint32_t serial = video->PictureSerial();
  video->CurrentFrame();
  EXPECT_EQ(video->PictureSerial(), serial) << "the same frame is not decoded again";
}

TEST(VideoDisplay, DrawnAsItsPictureRegisteredAgainOnlyWhenItChanges) {
  const auto v = MakeMovie();
  ASSERT_TRUE(v);
  engine::Player player;
  player.SetMovie(v->movie);
  player.Start(0);
  render::RecordingRenderer renderer;
  const auto bitmapDraws = [&] {
    std::vector<render::RecordingRenderer::Call> draws;
    for (const auto& c : renderer.calls())
      if (c.op == render::RecordingRenderer::Op::DrawBitmap) draws.push_back(c);
    return draws;
  };
  player.Render(renderer, kW, kH);
  // The first Render draws one bitmap and registers it with the renderer.
  ASSERT_EQ(bitmapDraws().size(), 1u);
  EXPECT_TRUE(bitmapDraws()[0].draw.smoothing);  // the stream asks for smoothing
  player.Render(renderer, kW, kH);
  // Rendering the same frame again reuses the registered bitmap.
  EXPECT_EQ(renderer.registeredBitmaps(), 1);
  player.RunFrame();
  player.Render(renderer, kW, kH);
  // After RunFrame the new picture is registered and the old one released; a count of 1 draw
  // requires calls() to hold only the latest Render's calls.
  EXPECT_EQ(renderer.registeredBitmaps(), 2);
  EXPECT_EQ(renderer.released(), 1);
  EXPECT_EQ(bitmapDraws().size(), 1u);
}

TEST(VideoDisplay, ADamagedFrameKeepsThePictureBeforeItAndWarnsOnce) {
  const auto v = MakeMovie(2);
  ASSERT_TRUE(v);
  engine::Player player;
  player.SetMovie(v->movie);
  player.Start(0);
  testing::internal::CaptureStderr();
  // Start(0) already shows frame 0, so the loop begins at 1 and each RunFrame advances one frame.
  for (int f = 1; f < kFrames; ++f) {
    player.RunFrame();
    engine::Video* video = VideoOf(player);
    ASSERT_NE(video, nullptr);
    const render::Bitmap* picture = video->CurrentFrame();
    ASSERT_NE(picture, nullptr) << f;
    if (f == 2) {
      // Frame 2's packet is damaged, so the picture from frame 1 must remain.
      EXPECT_LT(MeanError(*picture, v->source[1]), 12);
    }
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // One warning line in total, not one per later frame that builds on the damaged one.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("video 7 holds damaged frame data"), std::string::npos) << err;
}

}  // namespace
