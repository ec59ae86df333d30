// A NetStream's playback of an FLV file: the status events in the order the
// reference gives them, the play head moved by the movie's frames, the
// pictures of the video tags reached, the sound through the mixer, a file
// still arriving, pause and seek, and damaged files that leave the picture
// as it was.
#include "engine/flv_playback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"

namespace {

constexpr int kW = 32, kH = 24, kFrames = 5;
constexpr std::uint32_t kStepMs = 100;  // between the video tags

struct Flv {
  std::vector<Bytes> source;  // the pictures, one a video tag
  Bytes file;
};

// Five H.263 frames 100 ms apart (the first a key frame), with 44.1 kHz PCM
// sound beside them (a tag every 100 ms) when `sound`.
std::optional<Flv> MakeFlv(bool sound) {
  Flv f;
  for (int i = 0; i < kFrames; ++i) f.source.push_back(QuarterPicture(kW, kH, i * 4));
  const auto packets = EncodeFlvVideo(f.source, kW, kH, "flv1");
  if (!packets || packets->size() != kFrames) return std::nullopt;
  std::vector<FlvTagSpec> tags;
  const auto tone = SineTone(44100, 0.1, 440, 8000);
  for (int i = 0; i < kFrames; ++i) {
    Bytes video = {static_cast<std::uint8_t>(i == 0 ? 0x12 : 0x22)};
    video.insert(video.end(), (*packets)[i].begin(), (*packets)[i].end());
    tags.push_back({9, i * kStepMs, video});
    if (sound) {
      Bytes audio = {swftag::SoundFormatByte(3, 3, true, false)};
      const Bytes pcm = PcmBytes(tone);
      audio.insert(audio.end(), pcm.begin(), pcm.end());
      tags.push_back({8, i * kStepMs, audio});
    }
  }
  f.file = FlvFile(tags);
  return f;
}

// The source picture closest to what the stream shows; -1 for none.
int Shown(engine::FlvPlayback& p, const std::vector<Bytes>& source) {
  const render::Bitmap* picture = p.Picture();
  if (!picture || picture->width != kW || picture->height != kH) return -1;
  int best = -1;
  double bestError = 1e9;
  for (std::size_t f = 0; f < source.size(); ++f) {
    double sum = 0;
    for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
      const std::uint32_t px = picture->pixels[i];
      sum += std::abs(int((px >> 16) & 0xFF) - source[f][3 * i]) + std::abs(int(px & 0xFF) - source[f][3 * i + 2]);
    }
    if (sum < bestError) {
      bestError = sum;
      best = static_cast<int>(f);
    }
  }
  return best;
}

// Where tag `n` (from 0) of an FLV file starts: its type byte.
std::size_t TagAt(const Bytes& file, int n) {
  std::size_t pos = 9 + 4;
  for (int i = 0; i < n; ++i)
    pos += 11 + 4 + ((std::size_t{file[pos + 1]} << 16) | (std::size_t{file[pos + 2]} << 8) | file[pos + 3]);
  return pos;
}

std::string Codes(const std::vector<engine::StreamEvent>& events) {
  std::string out;
  for (const auto& e : events) out += (e.call ? e.call->name : e.code) + ";";
  return out;
}

TEST(FlvPlayback, PlaysAWholeFileWithItsEventsPicturesAndSound) {
  const auto flv = MakeFlv(true);
  ASSERT_TRUE(flv) << "ffmpeg cannot encode flv1";
  engine::audio::Mixer mixer;
  engine::FlvPlayback p(&mixer, "test stream");
  p.Start();
  p.Append(flv->file);
  p.Finish();
  EXPECT_EQ(p.BytesLoaded(), flv->file.size());
  EXPECT_EQ(Codes(p.Advance(50)), "NetStream.Play.Start;NetStream.Buffer.Full;NetStream.Buffer.Flush;");
  EXPECT_EQ(p.TimeSeconds(), 0);
  EXPECT_EQ(Shown(p, flv->source), 0);
  EXPECT_EQ(mixer.EventChannels(), 1u);
  std::vector<std::int16_t> mix(2000);
  mixer.Mix(mix);
  EXPECT_NE(*std::max_element(mix.begin(), mix.end()), 0);

  // Each movie frame moves the play head; the pictures follow it.
  std::string later;
  for (int i = 1; i <= 4; ++i) later += Codes(p.Advance(50));
  EXPECT_EQ(later, "");
  EXPECT_DOUBLE_EQ(p.TimeSeconds(), 0.2);
  EXPECT_NEAR(p.BufferLengthSeconds(), 0.3, 1e-9);
  EXPECT_EQ(Shown(p, flv->source), 2);

  // The end comes with the sound's end (the last tag's 100 ms after its stamp).
  for (int i = 0; i < 6; ++i) later += Codes(p.Advance(50));
  EXPECT_EQ(later, "NetStream.Play.Stop;NetStream.Buffer.Empty;");
  EXPECT_EQ(Shown(p, flv->source), 4);
  EXPECT_EQ(mixer.EventChannels(), 0u);
  EXPECT_EQ(Codes(p.Advance(50)), "");
  EXPECT_EQ(Shown(p, flv->source), 4);  // the last picture stays
}

TEST(FlvPlayback, AFileStillArrivingBuffersAgainWhenThePlayHeadCatchesUp) {
  const auto flv = MakeFlv(false);
  ASSERT_TRUE(flv);
  engine::FlvPlayback p(nullptr, "test stream");
  p.bufferTime = 0.15;
  p.Start();
  // Two whole tags (100 ms), then three (200 ms), each time with part of the next.
  const std::size_t half = TagAt(flv->file, 2) + 5, cut = TagAt(flv->file, 3) + 5;
  p.Append(std::span<const std::uint8_t>(flv->file.data(), half));
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Play.Start;");  // not yet 150 ms in
  p.Append(std::span<const std::uint8_t>(flv->file.data() + half, cut - half));
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Buffer.Full;");
  EXPECT_EQ(Codes(p.Advance(100)), "");
  EXPECT_EQ(Codes(p.Advance(100)), "");
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Buffer.Empty;");
  const double waiting = p.TimeSeconds();
  EXPECT_EQ(Codes(p.Advance(100)), "");
  EXPECT_EQ(p.TimeSeconds(), waiting);
  p.Append(std::span<const std::uint8_t>(flv->file.data() + cut, flv->file.size() - cut));
  p.Finish();
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Buffer.Full;NetStream.Buffer.Flush;");
  std::string rest;
  for (int i = 0; i < 4; ++i) rest += Codes(p.Advance(100));
  EXPECT_EQ(rest, "NetStream.Play.Stop;NetStream.Buffer.Empty;");
  EXPECT_EQ(Shown(p, flv->source), 4);
}

TEST(FlvPlayback, PauseHoldsThePlayHeadAndSeekGoesBackToAKeyFrame) {
  const auto flv = MakeFlv(true);
  ASSERT_TRUE(flv);
  engine::audio::Mixer mixer;
  engine::FlvPlayback p(&mixer, "test stream");
  p.Start();
  p.Append(flv->file);
  p.Finish();
  p.Advance(100);
  p.Advance(100);
  p.Advance(100);
  EXPECT_EQ(Shown(p, flv->source), 2);
  p.Pause(true);
  EXPECT_EQ(mixer.EventChannels(), 0u);
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Pause.Notify;");
  EXPECT_DOUBLE_EQ(p.TimeSeconds(), 0.2);
  p.Pause(false);
  EXPECT_EQ(mixer.EventChannels(), 1u);
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Unpause.Notify;");
  EXPECT_DOUBLE_EQ(p.TimeSeconds(), 0.3);
  EXPECT_EQ(Shown(p, flv->source), 3);

  // Only the first tag is a key frame: a seek anywhere lands on it.
  const std::uint32_t before = p.PictureSerial();
  p.Seek(0.35);
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Seek.Notify;NetStream.Buffer.Full;NetStream.Buffer.Flush;");
  EXPECT_EQ(p.TimeSeconds(), 0);
  EXPECT_NE(p.PictureSerial(), before);
  EXPECT_EQ(Shown(p, flv->source), 0);
  p.Advance(100);
  EXPECT_EQ(Shown(p, flv->source), 1);
}

TEST(FlvPlayback, DamagedFilesLeaveThePictureAsItWas) {
  const auto flv = MakeFlv(false);
  ASSERT_TRUE(flv);
  const std::size_t fourthTag = TagAt(flv->file, 3);
  struct Case {
    const char* what;
    Bytes file;
    int lastShown;
  };
  Bytes garbled = flv->file;
  for (std::size_t i = fourthTag + 12; i < garbled.size(); ++i) garbled[i] = static_cast<std::uint8_t>(i * 37);
  Bytes badHeader = flv->file;
  badHeader[fourthTag + 8] = 9;  // a stream id
  const Case cases[] = {
      {"cut inside a tag", Bytes(flv->file.begin(), flv->file.begin() + fourthTag + 12), 2},
      {"garbled picture data", garbled, 2},
      {"a damaged tag header", badHeader, 2},
      {"not an FLV file", Bytes(500, 0x41), -1},
      {"empty", Bytes(), -1},
  };
  for (const auto& c : cases) {
    engine::FlvPlayback p(nullptr, "test stream");
    p.Start();
    p.Append(c.file);
    p.Finish();
    std::string codes;
    for (int i = 0; i < 8; ++i) codes += Codes(p.Advance(100));
    EXPECT_EQ(codes,
              "NetStream.Play.Start;NetStream.Buffer.Full;NetStream.Buffer.Flush;NetStream.Play.Stop;"
              "NetStream.Buffer.Empty;")
        << c.what;
    EXPECT_EQ(Shown(p, flv->source), c.lastShown) << c.what;
  }
}

TEST(FlvPlayback, ScriptDataCallsComeWhenThePlayHeadReachesThem) {
  auto amfName = [](const std::string& name) {
    Bytes b = {2, 0, static_cast<std::uint8_t>(name.size())};
    b.insert(b.end(), name.begin(), name.end());
    return b;
  };
  const Bytes file = FlvFile({{18, 0, amfName("onMetaData")}, {18, 250, amfName("onCuePoint")}, {9, 300, {0x22, 0}}});
  engine::FlvPlayback p(nullptr, "test stream");
  p.Start();
  p.Append(file);
  p.Finish();
  EXPECT_EQ(Codes(p.Advance(100)), "NetStream.Play.Start;onMetaData;NetStream.Buffer.Full;NetStream.Buffer.Flush;");
  EXPECT_EQ(Codes(p.Advance(100)) + Codes(p.Advance(100)), "");
  EXPECT_EQ(Codes(p.Advance(100)), "onCuePoint;NetStream.Play.Stop;NetStream.Buffer.Empty;");
}

TEST(FlvPlayback, AMissingFileSaysSo) {
  engine::FlvPlayback p(nullptr, "test stream");
  p.NotFound();
  const auto events = p.Advance(100);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, "NetStream.Play.StreamNotFound");
  EXPECT_EQ(events[0].level, "error");
  EXPECT_EQ(Codes(p.Advance(100)), "");
}

}  // namespace
