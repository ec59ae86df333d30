// Sound and video cost against real time: mixing 8 MP3 event sounds and an MP3
// stream for 60 s of movie time (decoding the stream included), and decoding a
// 320 x 240 video at 30 fps against its frame budget. The fixtures are made
// with lame and ffmpeg when the benchmark starts. ffmpeg has no VP6 encoder,
// so the video cases are the codecs it can make: Sorenson H.263 and screen video 2.
// The movie case plays the sound through the whole player (timeline tags,
// decoding on first start, stream blocks) and reports the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <stdexcept>

#include "engine/audio/mixer.h"
#include "engine/media/audio_decoder.h"
#include "engine/media/video_decoder.h"
#include "engine/player.h"
#include "swf/stream_decoder.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/swf_writer.h"

namespace {

using namespace engine;

constexpr int kFps = 12;
constexpr double kMovieSeconds = 60;

struct SoundFixtures {
  std::vector<audio::Pcm> events;   // 8 decoded MP3 sounds of 2 to 5 s
  std::vector<Bytes> eventMp3;      // the same, as encoded
  std::vector<Bytes> streamBlocks;  // one MP3 block a frame, 60 s at 22 kHz stereo
  swf::SoundStreamHead head;
};

const SoundFixtures& Sounds() {
  static const SoundFixtures fixtures = [] {
    SoundFixtures f;
    for (int i = 0; i < 8; ++i) {
      const auto tone = SineTone(44100, 2 + i * 0.4, 220 + 55 * i, 4000, 2);
      const auto mp3 = EncodeMp3(tone, 44100, 2, 128);
      if (!mp3) throw std::runtime_error("lame failed");
      swf::DefineSound d;
      d.format = swf::ParseSoundFormat(swftag::SoundFormatByte(2, 3, true, true));
      d.data = *mp3;
      f.events.push_back(std::make_shared<const std::vector<std::int16_t>>(media::DecodeSound(d).samples));
      f.eventMp3.push_back(*mp3);
    }
    const auto music = SineTone(22050, kMovieSeconds + 1, 330, 6000, 2);
    const auto mp3 = EncodeMp3(music, 22050, 2, 64);
    if (!mp3) throw std::runtime_error("lame failed");
    // 22050 / 12 = 1837.5 samples a frame: whole 576-sample MPEG-2 frames, spread evenly.
    const auto frames = SplitMp3Frames(*mp3);
    std::size_t next = 0;
    for (int block = 0; block < kFps * kMovieSeconds; ++block) {
      const std::size_t end = std::min(frames.size(), static_cast<std::size_t>((block + 1) * 22050.0 / kFps / 576));
      Bytes b{0x2D, 0x07, 0, 0};  // sample count 1837, seek 0
      for (; next < end; ++next) b.insert(b.end(), frames[next].begin(), frames[next].end());
      f.streamBlocks.push_back(std::move(b));
    }
    f.head.stream = swf::ParseSoundFormat(swftag::SoundFormatByte(2, 2, true, true));
    f.head.samplesPerBlock = 1837;
    return f;
  }();
  return fixtures;
}

// One run: 60 s of movie time, every sound looping, the stream fed a block a frame.
void BM_Mix8Mp3EventsAndStream60s(benchmark::State& state) {
  const SoundFixtures& f = Sounds();
  std::vector<std::int16_t> out(44100 / kFps * 2);
  for (auto _ : state) {
    audio::Mixer mixer;
    for (const auto& pcm : f.events) {
      audio::EventStart s{pcm, {}};
      s.info.loops = 100;
      mixer.StartEvent(s);
    }
    mixer.StreamHead(1, f.head, "bench");
    for (std::size_t frame = 0; frame < f.streamBlocks.size(); ++frame) {
      mixer.StreamBlock(1, static_cast<int>(frame), f.streamBlocks[frame]);
      mixer.Mix(out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of CPU per second of movie time (measured on CPU time: the machine is shared).
  state.counters["fraction_of_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMovieSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix8Mp3EventsAndStream60s)->Unit(benchmark::kMillisecond);

// The same sound as a movie played the way swfrun --wav plays it: the sounds
// defined and started by the timeline, the stream's blocks in its frames,
// 1 / 12 s mixed after each frame. Peak memory is the whole process's.
void BM_MovieWith8Mp3EventsAndStream60s(benchmark::State& state) {
  const SoundFixtures& f = Sounds();
  SwfMovie m = MakeSimpleMovie(240, 320, 0, kFps);
  m.frameCount = static_cast<std::uint16_t>(f.streamBlocks.size());
  const std::uint8_t mp3Stereo44 = swftag::SoundFormatByte(2, 3, true, true);
  swftag::SoundInfoFields loop;
  loop.loops = 100;
  for (std::size_t i = 0; i < f.eventMp3.size(); ++i) {
    const auto id = static_cast<std::uint16_t>(i + 1);
    m.tags.push_back(
        swftag::DefineSoundTag(id, mp3Stereo44, static_cast<std::uint32_t>(f.events[i]->size() / 2), f.eventMp3[i], 0));
    m.tags.push_back(swftag::StartSoundTag(id, loop));
  }
  m.tags.push_back(swftag::SoundStreamHeadTag(swftag::SoundFormatByte(2, 2, true, true), 1837, true));
  for (const Bytes& block : f.streamBlocks) {
    m.tags.push_back(SwfTag{swf::tag::SoundStreamBlock, block, false});
    m.tags.push_back(swftag::ShowFrameTag());
  }
  const auto movie = std::make_shared<const LoadResult>(DecodeSwf(WriteSwf(m)));
  std::vector<std::int16_t> out(44100 / kFps * 2);
  for (auto _ : state) {
    Player player;
    player.SetMovie(movie);
    player.Start(0);
    player.MixAudio(out);
    for (std::size_t frame = 1; frame < f.streamBlocks.size(); ++frame) {
      player.RunFrame();
      player.MixAudio(out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["fraction_of_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMovieSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_MovieWith8Mp3EventsAndStream60s)->Unit(benchmark::kMillisecond);

// 30 frames (1 s) of 320 x 240 video, decoded and converted to ARGB.
void DecodeVideo(benchmark::State& state, const char* encoder, swf::VideoCodec codec) {
  constexpr int kW = 320, kH = 240, kFrames = 30;
  std::vector<Bytes> pictures;
  for (int i = 0; i < kFrames; ++i) pictures.push_back(QuarterPicture(kW, kH, i * 3));
  const auto packets = EncodeFlvVideo(pictures, kW, kH, encoder);
  if (!packets || packets->size() != kFrames) {
    state.SkipWithError("ffmpeg could not make the video");
    return;
  }
  swf::DefineVideoStream stream;
  stream.codec = static_cast<std::uint8_t>(codec);
  stream.width = kW;
  stream.height = kH;
  for (auto _ : state) {
    auto decoder = media::VideoDecoder::Create(stream);
    for (const auto& p : *packets) benchmark::DoNotOptimize(decoder->Decode(p));
  }
  // Seconds of CPU per second of video (1/30 s budget a frame).
  state.counters["fraction_of_frame_budget"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_DecodeSorenson320x240At30fps(benchmark::State& state) {
  DecodeVideo(state, "flv1", swf::VideoCodec::SorensonH263);
}
void BM_DecodeScreenVideo2_320x240At30fps(benchmark::State& state) {
  DecodeVideo(state, "flashsv2", swf::VideoCodec::ScreenVideo2);
}
BENCHMARK(BM_DecodeSorenson320x240At30fps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScreenVideo2_320x240At30fps)->Unit(benchmark::kMillisecond);

}  // namespace
