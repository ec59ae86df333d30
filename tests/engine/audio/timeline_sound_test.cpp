// The timelines' sound as a listener hears it: movies made with the SWF writer
// run frame by frame with 1 / 12 s of mixed sound after each frame (swfrun's
// virtual clock), checked for start frame, length, level and pan.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/engine/audio/signal.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/swf_writer.h"

namespace {

using engine::Player;

constexpr std::size_t kPerFrame = 3675;  // 44.1 kHz frames a frame at 12 fps
constexpr double kToneRms = 8000 / 1.4142135623730951;

void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A sprite whose frames are the given tag lists.
SwfTag SpriteTag(std::uint16_t id, const std::vector<std::vector<SwfTag>>& frames) {
  SwfTag t{swf::tag::DefineSprite, {}, false};
  PutU16(t.body, id);
  PutU16(t.body, static_cast<std::uint16_t>(frames.size()));
  auto append = [&t](const SwfTag& tag) {
    PutU16(t.body, static_cast<std::uint16_t>(tag.code << 6 | 0x3F));
    const auto n = static_cast<std::uint32_t>(tag.body.size());
    for (int i = 0; i < 4; ++i) t.body.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    t.body.insert(t.body.end(), tag.body.begin(), tag.body.end());
  };
  for (const auto& frame : frames) {
    for (const auto& tag : frame) append(tag);
    append(swftag::ShowFrameTag());
  }
  append(SwfTag{swf::tag::End, {}, false});
  return t;
}

SwfTag PlaceTag(std::uint16_t depth, std::uint16_t id) {
  SwfTag t{swf::tag::PlaceObject2, {0x02}, false};
  PutU16(t.body, depth);
  PutU16(t.body, id);
  return t;
}

SwfTag RemoveTag(std::uint16_t depth) {
  SwfTag t{swf::tag::RemoveObject2, {}, false};
  PutU16(t.body, depth);
  return t;
}

SwfTag ExportTag(std::uint16_t id, const std::string& name) {
  SwfTag t{swf::tag::ExportAssets, {1, 0}, false};
  PutU16(t.body, id);
  t.body.insert(t.body.end(), name.begin(), name.end());
  t.body.push_back(0);
  return t;
}

SwfTag StartSound2Tag(const std::string& name) {
  SwfTag t{swf::tag::StartSound2, Bytes(name.begin(), name.end()), false};
  t.body.push_back(0);
  t.body.push_back(0);  // a sound info with no fields
  return t;
}

// `frames` frames of 44.1 kHz mono 16-bit PCM at one level: exact levels and
// positions after decoding.
Bytes Level(std::size_t frames, std::int16_t level) { return PcmBytes(std::vector<std::int16_t>(frames, level)); }
const std::uint8_t kPcm44Mono = swftag::SoundFormatByte(3, 3, true, false);

std::shared_ptr<const LoadResult> Movie(const std::vector<std::vector<SwfTag>>& frames) {
  SwfMovie m = MakeSimpleMovie(100, 100, 0);
  m.frameCount = static_cast<std::uint16_t>(frames.size());
  for (const auto& frame : frames) {
    m.tags.insert(m.tags.end(), frame.begin(), frame.end());
    m.tags.push_back(swftag::ShowFrameTag());
  }
  return std::make_shared<LoadResult>(DecodeSwf(WriteSwf(m)));
}

// Runs every frame of the movie (and `extra` more), mixing one frame's sound after each.
std::vector<std::int16_t> RunAndMix(const std::vector<std::vector<SwfTag>>& frames, int extra = 0) {
  Player player;
  player.SetMovie(Movie(frames));
  std::vector<std::int16_t> out;
  std::vector<std::int16_t> buffer(kPerFrame * 2);
  const int total = static_cast<int>(frames.size()) + extra;
  for (int f = 0; f < total; ++f) {
    if (f == 0) {
      player.Start(0);
    } else {
      player.RunFrame();
    }
    player.MixAudio(buffer);
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  return out;
}

// The first and one past the last stereo frame where either channel passes `threshold`.
struct Span {
  std::size_t begin = 0, end = 0;
};
Span Sounding(const std::vector<std::int16_t>& s, int threshold) {
  Span span{SIZE_MAX, 0};
  for (std::size_t i = 0; i < s.size() / 2; ++i) {
    if (std::abs(s[2 * i]) > threshold || std::abs(s[2 * i + 1]) > threshold) {
      span.begin = std::min(span.begin, i);
      span.end = i + 1;
    }
  }
  if (span.begin == SIZE_MAX) span.begin = 0;
  return span;
}

std::vector<std::vector<SwfTag>> Frames(int n) { return std::vector<std::vector<SwfTag>>(n); }

swftag::SoundInfoFields Info(std::optional<std::uint32_t> in, std::optional<std::uint32_t> out,
                             std::optional<std::uint16_t> loops,
                             std::vector<std::array<std::uint32_t, 3>> envelope = {}) {
  swftag::SoundInfoFields info;
  info.inPoint = in;
  info.outPoint = out;
  info.loops = loops;
  info.envelope = std::move(envelope);
  return info;
}

TEST(TimelineSound, EventSoundsFollowTheirSoundInfo) {
  // A constant level of 1000 for 4410 frames (0.1 s), started on frame 2 (0-based).
  struct Case {
    const char* name;
    swftag::SoundInfoFields info;
    std::size_t length;  // sounding frames
    std::int16_t left, right;
  } cases[] = {
      {"plain", {}, 4410, 1000, 1000},
      {"three loops", Info({}, {}, 3), 3 * 4410, 1000, 1000},
      {"in and out points", Info(1000, 3000, {}), 2000, 1000, 1000},
      {"both", Info(1000, 3000, 2), 4000, 1000, 1000},
      {"envelope silence", Info({}, {}, {}, {{0, 0, 0}}), 0, 0, 0},
      {"envelope all left", Info({}, {}, {}, {{0, 32768, 0}}), 4410, 1000, 0},
      {"envelope half right", Info({}, {}, {}, {{0, 0, 16384}}), 4410, 0, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frames = Frames(8);
    frames[0].push_back(swftag::DefineSoundTag(1, kPcm44Mono, 4410, Level(4410, 1000)));
    frames[2].push_back(swftag::StartSoundTag(1, c.info));
    const auto out = RunAndMix(frames);
    const Span s = Sounding(out, 0);
    if (c.length == 0) {
      EXPECT_EQ(s.end, 0u);
      continue;
    }
    EXPECT_EQ(s.begin, 2 * kPerFrame);
    EXPECT_EQ(s.end - s.begin, c.length);
    EXPECT_EQ(out[2 * s.begin], c.left);
    EXPECT_EQ(out[2 * s.begin + 1], c.right);
  }
}

TEST(TimelineSound, StopNoMultipleAndStartSound2) {
  // A level of 1000 lasting 1 s: started on frame 1 and again on frame 2
  // (doubling it, or not with no-multiple), stopped on frame 4.
  for (const bool noMultiple : {false, true}) {
    SCOPED_TRACE(noMultiple ? "no multiple" : "multiple");
    auto frames = Frames(6);
    frames[0].push_back(swftag::DefineSoundTag(1, kPcm44Mono, 44100, Level(44100, 1000)));
    frames[0].push_back(ExportTag(1, "Hum"));
    frames[1].push_back(StartSound2Tag("Hum"));
    swftag::SoundInfoFields again, stop;
    again.noMultiple = noMultiple;
    stop.syncStop = true;
    frames[2].push_back(swftag::StartSoundTag(1, again));
    frames[4].push_back(swftag::StartSoundTag(1, stop));
    const auto out = RunAndMix(frames);
    EXPECT_EQ(out[2 * kPerFrame * 1], 1000);
    EXPECT_EQ(out[2 * kPerFrame * 3], noMultiple ? 1000 : 2000);
    EXPECT_EQ(Sounding(out, 0).end, 4 * kPerFrame);
  }
}

TEST(TimelineSound, CodecsStartOnTheirFrameWithTheirLevel) {
  // A 441 Hz tone of amplitude 8000, 22 kHz mono, started on frame 3.
  const auto tone = SineTone(22050, 0.5, 441, 8000);
  struct Case {
    const char* name;
    int codec;
    std::optional<Bytes> data;
    std::uint32_t samples;
    double seconds, levelTolerance;
  };
  std::vector<Case> cases = {{"pcm", 3, PcmBytes(tone), 11025, 0.5, 0.02}};
  if (auto mp3 = EncodeMp3(tone, 22050, 1)) cases.push_back({"mp3", 2, *mp3, 11025, 0.5, 0.15});
  if (auto adpcm = EncodeFlvAudio(tone, 22050, 1, "adpcm_swf", 22050); adpcm && !adpcm->empty())
    cases.push_back({"adpcm", 1, adpcm->front(), 4096, 4096 / 22050.0, 0.1});
  if (auto nelly = EncodeFlvAudio(tone, 22050, 1, "nellymoser", 22050); nelly && !nelly->empty()) {
    Bytes joined;
    for (const Bytes& p : *nelly) joined.insert(joined.end(), p.begin(), p.end());
    cases.push_back({"nellymoser", 6, joined, 11025, 0.5, 0.25});
  }
  EXPECT_GE(cases.size(), 4u) << "lame or ffmpeg missing: only PCM was checked";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frames = Frames(12);
    // MP3: the seek samples skip lame's delay (576 + 529 samples), as authoring tools write them.
    frames[0].push_back(swftag::DefineSoundTag(1, swftag::SoundFormatByte(c.codec, 2, true, false), c.samples, *c.data,
                                               c.codec == 2 ? std::optional<std::int16_t>(1105) : std::nullopt));
    frames[3].push_back(swftag::StartSoundTag(1));
    const auto out = RunAndMix(frames);
    const Span s = Sounding(out, 800);
    // Encoders add a few ms of delay and fade-in; a listener hears the same start.
    EXPECT_NEAR(double(s.begin), 3.0 * kPerFrame, 0.01 * 44100);
    EXPECT_NEAR(double(s.end - s.begin), c.seconds * 44100, 0.02 * 44100);
    const std::size_t mid = s.begin + (s.end - s.begin) / 4;
    const std::size_t to = s.begin + (s.end - s.begin) * 3 / 4;
    EXPECT_NEAR(audio_test::Rms(out, 0, mid, to), kToneRms, kToneRms * c.levelTolerance);
    EXPECT_NEAR(audio_test::Rms(out, 1, mid, to), kToneRms, kToneRms * c.levelTolerance);
    EXPECT_NEAR(audio_test::Pitch(out, 0, mid, to), 441, 10);
  }
}

TEST(TimelineSound, StreamsOnTheMainTimelineAndInSprites) {
  // The main timeline streams from frame 1 on, each block a level of 100 x
  // its frame; a sprite placed on frame 2 and removed on frame 5 streams -30
  // on each of its frames. The movie loops after frame 7.
  auto frames = Frames(8);
  frames[0].push_back(swftag::SoundStreamHeadTag(kPcm44Mono, kPerFrame, false));
  for (int f = 1; f < 8; ++f)
    frames[f].push_back(swftag::SoundStreamBlockTag(Level(kPerFrame, static_cast<std::int16_t>(100 * f))));
  std::vector<std::vector<SwfTag>> sprite(10);
  sprite[0].push_back(swftag::SoundStreamHeadTag(kPcm44Mono, kPerFrame, false));
  for (auto& f : sprite) f.push_back(swftag::SoundStreamBlockTag(Level(kPerFrame, -30)));
  frames[0].push_back(SpriteTag(5, sprite));
  frames[2].push_back(PlaceTag(1, 5));
  frames[5].push_back(RemoveTag(1));
  const auto out = RunAndMix(frames, 2);
  const int expected[] = {0, 100, 170, 270, 370, 500, 600, 700, 0, 100};  // the movie loops
  for (int f = 0; f < 10; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(out[2 * (f * kPerFrame + 10)], expected[f]);
    EXPECT_EQ(out[2 * (f * kPerFrame + kPerFrame - 1) + 1], expected[f]);
  }
}

TEST(TimelineSound, ALateTimelineSkipsFramesToCatchUpWithItsStream) {
  // 40 frames, each with a block whose level is its frame number + 1: on the
  // main timeline, or in a sprite on a one-frame main timeline.
  std::vector<std::vector<SwfTag>> streamed(40);
  streamed[0].push_back(swftag::SoundStreamHeadTag(kPcm44Mono, kPerFrame, false));
  for (int f = 0; f < 40; ++f)
    streamed[f].push_back(swftag::SoundStreamBlockTag(Level(kPerFrame, static_cast<std::int16_t>(f + 1))));
  std::vector<std::vector<SwfTag>> withSprite(1);
  withSprite[0] = {SpriteTag(5, streamed), PlaceTag(1, 5)};
  struct Case {
    const char* where;
    const std::vector<std::vector<SwfTag>>& frames;
    bool sprite;
  };
  for (const Case& c : {Case{"main timeline", streamed, false}, Case{"sprite", withSprite, true}}) {
    SCOPED_TRACE(c.where);
    Player player;
    player.SetMovie(Movie(c.frames));
    const double interval = player.FrameIntervalMs();
    const auto frameOfStream = [&] {
      auto* sprite = player.GetStage().Root()->At(1 + engine::kTimelineDepthOffset);
      return c.sprite ? (sprite && sprite->AsMovieClip() ? sprite->AsMovieClip()->CurrentFrame() : -1)
                      : player.CurrentFrame();
    };
    std::vector<std::int16_t> buffer(kPerFrame * 2);
    player.Start(0);
    int frame = 0;
    for (; frame < 5; ++frame) {
      player.MixAudio(buffer);
      EXPECT_EQ(buffer[0], frame + 1);
      player.Tick(static_cast<std::uint64_t>((frame + 1) * interval));
    }
    EXPECT_EQ(frameOfStream(), 5);
    // The frames stall for ten frames while the sound device plays on.
    std::vector<std::int16_t> stall(10 * kPerFrame * 2);
    player.MixAudio(stall);
    EXPECT_EQ(stall[0], 6);
    EXPECT_EQ(stall[2 * kPerFrame + 2], 0);  // the stream ran dry
    player.Tick(static_cast<std::uint64_t>(15 * interval));
    EXPECT_EQ(frameOfStream(), 15);
    // The sound goes on from where the clock is: the late frames' blocks were dropped.
    player.MixAudio(buffer);
    EXPECT_EQ(buffer[0], 16);
  }
}

}  // namespace
