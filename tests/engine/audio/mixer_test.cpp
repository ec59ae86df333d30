#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/audio/movie_sound.h"
#include "engine/audio/wav_writer.h"
#include "platform/services/wave_volume.h"
#include "tests/engine/audio/signal.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine::audio;

// `frames` frames of a constant level on both channels.
Pcm Constant(std::size_t frames, std::int16_t left, std::int16_t right) {
  auto v = std::make_shared<std::vector<std::int16_t>>(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    (*v)[2 * i] = left;
    (*v)[2 * i + 1] = right;
  }
  return v;
}

std::vector<std::int16_t> MixFrames(Mixer& m, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2, 123);
  m.Mix(out);
  return out;
}

// Frames with a non-zero sample from the start.
std::size_t SoundingFrames(const std::vector<std::int16_t>& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size() / 2; ++i)
    if (s[2 * i] != 0 || s[2 * i + 1] != 0) n = i + 1;
  return n;
}

TEST(Mixer, LoopsInAndOutPointsAndCompletion) {
  struct Case {
    std::optional<std::uint32_t> in, out;
    std::uint16_t loops;
    std::size_t frames;  // sounding frames expected
  } cases[] = {{{}, {}, 1, 1000}, {{}, {}, 3, 3000},  {100, {}, 2, 1800},
               {{}, 400, 2, 800}, {100, 400, 3, 900}, {2000, {}, 1, 0}};
  for (const Case& c : cases) {
    Mixer m;
    EventStart s{Constant(1000, 1000, -1000), {}, 0, 42};
    s.info.inPoint = c.in;
    s.info.outPoint = c.out;
    s.info.loops = c.loops;
    m.StartEvent(s);
    const auto out = MixFrames(m, 5000);
    EXPECT_EQ(SoundingFrames(out), c.frames);
    EXPECT_EQ(out[0], c.frames ? 1000 : 0);
    EXPECT_EQ(out[1], c.frames ? -1000 : 0);
    EXPECT_EQ(m.TakeCompleted(), std::vector<std::uint64_t>{42});
    EXPECT_TRUE(m.TakeCompleted().empty());
  }
}

TEST(Mixer, SyncStopNoMultipleAndChannelLimit) {
  Mixer m;
  const Pcm a = Constant(44100, 100, 100), b = Constant(44100, 10, 10);
  EXPECT_NE(m.StartEvent({a, {}}), 0u);
  EXPECT_NE(m.StartEvent({a, {}}), 0u);  // the same sound twice
  swf::SoundInfo noMultiple;
  noMultiple.syncNoMultiple = true;
  EXPECT_EQ(m.StartEvent({a, noMultiple}), 0u);
  EXPECT_NE(m.StartEvent({b, noMultiple}), 0u);
  EXPECT_EQ(MixFrames(m, 10)[0], 210);
  swf::SoundInfo stop;
  stop.syncStop = true;
  EXPECT_EQ(m.StartEvent({a, stop}), 0u);
  EXPECT_FALSE(m.IsPlaying(a));
  EXPECT_EQ(MixFrames(m, 10)[0], 10);
  m.StopAll();
  for (std::size_t i = 0; i < kMaxEventChannels + 5; ++i) m.StartEvent({a, {}});
  EXPECT_EQ(m.EventChannels(), kMaxEventChannels);
  // The sum is clamped, never wrapped.
  const Pcm loud = Constant(100, 30000, -30000);
  m.StopAll();
  m.StartEvent({loud, {}});
  m.StartEvent({loud, {}});
  const auto out = MixFrames(m, 10);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -32768);
}

TEST(Mixer, EnvelopeShapesTheLevel) {
  Mixer m;
  swf::SoundInfo info;
  // Left fades out over the first 1000 frames; right is silent, then fades in from 1000 to 2000.
  info.envelope = {{0, 32768, 0}, {1000, 0, 0}, {2000, 0, 32768}};
  m.StartEvent({Constant(4000, 10000, 10000), info});
  const auto out = MixFrames(m, 4000);
  EXPECT_EQ(out[0], 10000);
  EXPECT_NEAR(out[2 * 500], 5000, 20);
  EXPECT_EQ(out[2 * 1000 + 1], 0);
  EXPECT_EQ(out[2 * 1500], 0);
  EXPECT_NEAR(out[2 * 1500 + 1], 5000, 20);
  EXPECT_EQ(out[2 * 3000 + 1], 10000);
  EXPECT_EQ(out[2 * 3000], 0);
}

TEST(Mixer, SoundTransformsVolumePanAndPosition) {
  Mixer m;
  const ChannelId id = m.StartEvent({Constant(44100, 8000, 8000), {}, 7});
  SoundTransform clip;
  clip.volume = 50;
  m.SetTransform(7, clip);
  auto out = MixFrames(m, 4410);
  EXPECT_EQ(out[0], 4000);
  EXPECT_EQ(out[1], 4000);
  EXPECT_NEAR(*m.PositionMs(id), 100.0, 0.01);
  SoundTransform global;
  global.SetPan(-100);  // all left
  EXPECT_EQ(global.Pan(), -100);
  m.SetTransform(0, global);
  out = MixFrames(m, 10);
  EXPECT_EQ(out[0], 4000);
  EXPECT_EQ(out[1], 0);
  // Swap the sides: everything left goes right and the other way round.
  SoundTransform swap;
  swap.leftToLeft = swap.rightToRight = 0;
  swap.leftToRight = swap.rightToLeft = 100;
  m.SetTransform(0, swap);
  m.StopAll();
  m.StartEvent({Constant(100, 1000, 0), {}});
  out = MixFrames(m, 10);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1000);
  EXPECT_NEAR(DurationMs(Constant(22050, 0, 0)), 500.0, 1e-9);
}

TEST(Mixer, StreamFollowsTheTimelineAndRestartsOnJumps) {
  // 16-bit stereo PCM at 44.1 kHz, 4410 frames a block (10 frames a second).
  Mixer m;
  swf::SoundStreamHead head;
  head.stream = swf::ParseSoundFormat(swftag::SoundFormatByte(3, 3, true, true));
  head.samplesPerBlock = 4410;
  m.StreamHead(1, head, "the main movie");
  EXPECT_FALSE(m.StreamFrame(1));
  const auto block = [](std::int16_t level) { return PcmBytes(std::vector<std::int16_t>(4410 * 2, level)); };
  m.StreamBlock(1, 0, block(100));
  m.StreamBlock(1, 1, block(200));
  EXPECT_EQ(m.StreamFrame(1), 0);
  auto out = MixFrames(m, 4410 + 10);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[2 * 4410], 200);
  EXPECT_EQ(m.StreamFrame(1), 1);
  // A jump drops what was queued.
  m.StreamBlock(1, 7, block(700));
  out = MixFrames(m, 10);
  EXPECT_EQ(out[0], 700);
  EXPECT_EQ(m.StreamFrame(1), 7);
  // Damaged data in a stream keeps its length, silent.
  head.stream = swf::ParseSoundFormat(swftag::SoundFormatByte(2, 3, true, true));
  m.StreamHead(2, head, "clip");
  m.StreamBlock(2, 0, Bytes{1});
  m.StreamBlock(2, 1, Bytes{0x40, 0x11, 0, 0, 0xFF, 0xFB, 0x12});
  m.StopStream(1);
  out = MixFrames(m, 4410 * 2);
  EXPECT_EQ(audio_test::Rms(out, 0), 0);
  // Run dry, the play head goes on through the silence for a while, then the stream is silent.
  MixFrames(m, 4410 + 10);
  EXPECT_GE(m.StreamFrame(2).value_or(0), 2);
  MixFrames(m, kMaxDryFrames);
  EXPECT_EQ(m.StreamFrame(2), std::nullopt);
}

TEST(AudioOutput, WavWriterAndWaveVolume) {
  TempDir dir("tavlo-wav");
  const std::string path = dir.Path() + "/out.wav";
  {
    WavWriter w(path);
    ASSERT_TRUE(w.ok());
    w.Write(std::vector<std::int16_t>{1, -2, 3, -4});
    w.Write(std::vector<std::int16_t>{5, -6});
    EXPECT_TRUE(w.Close());
  }
  std::ifstream in(path, std::ios::binary);
  const Bytes wav((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(wav.size(), 44u + 12u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(wav[4], 36 + 12);
  EXPECT_EQ(wav[22], 2);                       // channels
  EXPECT_EQ(wav[24] | (wav[25] << 8), 44100);  // rate
  EXPECT_EQ(wav[40], 12);                      // data bytes
  EXPECT_EQ(wav[44 + 2], 0xFE);                // -2, little-endian
  EXPECT_FALSE(WavWriter(dir.Path() + "/missing/x.wav").ok());

  struct Case {
    std::uint32_t volume;
    std::int16_t left, right;
  } cases[] = {{0, 0, 0}, {0xFFFFFFFF, 20000, -20000}, {0x80008000, 10000, -10000}, {0x0000FFFF, 20000, 0}};
  for (const Case& c : cases) {
    std::vector<std::int16_t> s{20000, -20000};
    platform::ApplyWaveVolume(s, c.volume);
    EXPECT_EQ(s[0], c.left) << std::hex << c.volume;
    EXPECT_EQ(s[1], c.right) << std::hex << c.volume;
  }
}

}  // namespace

namespace {

TEST(MovieSound, TagsStartDecodedSoundsAndDamageWarnsOnce) {
  Mixer mixer;
  MovieSound sound(mixer);
  const auto tone = SineTone(22050, 0.5, 440, 10000);
  const Bytes good = swftag::DefineSoundTag(1, swftag::SoundFormatByte(3, 2, true, false), 11025, PcmBytes(tone)).body;
  Bytes garbage(400, 0x37);
  const Bytes bad = swftag::DefineSoundTag(2, swftag::SoundFormatByte(2, 2, true, false), 11025, garbage, 0).body;
  sound.Start(good, {}, 0);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) sound.Start(bad, {}, 0);
  sound.Start(Bytes{1}, {}, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("sound 2 holds damaged data"), std::string::npos) << err;
  const auto out = MixFrames(mixer, 44100);
  EXPECT_NEAR(audio_test::Rms(out, 0, 0, 22050), 10000 / std::sqrt(2.0), 200);
  EXPECT_EQ(audio_test::Rms(out, 1, 22100), 0);
  EXPECT_NEAR(DurationMs(sound.Sound(good)), 500, 1);
  EXPECT_EQ(sound.Sound(good), sound.Sound(good));
}

}  // namespace
