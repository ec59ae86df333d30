// Feeds arbitrary bytes through sound and video decoding: as the body of a
// DefineSound, a StartSound or a stream head with its blocks (then mixes), or
// as a DefineVideoStream with its VideoFrames.
// The first byte picks the tag; the rest is its body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/media/audio_decoder.h"
#include "engine/media/video_decoder.h"
#include "swf/records/sound.h"
#include "swf/records/video.h"

namespace {

constexpr std::size_t kMaxInput = 256u << 10;

void Mix(engine::audio::Mixer& mixer) {
  std::vector<std::int16_t> out(4096);
  for (int i = 0; i < 4; ++i) mixer.Mix(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > kMaxInput) return 0;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  engine::audio::Mixer mixer;
  switch (data[0] % 4) {
    case 0:
      if (const auto sound = swf::ParseDefineSound(body)) {
        auto decoded = engine::media::DecodeSound(*sound);
        auto pcm = std::make_shared<const std::vector<std::int16_t>>(std::move(decoded.samples));
        mixer.StartEvent({pcm, {}});
        Mix(mixer);
      }
      break;
    case 1:
      if (const auto start = swf::ParseStartSound(body)) {
        auto pcm = std::make_shared<const std::vector<std::int16_t>>(8820, 1000);
        mixer.StartEvent({pcm, start->info});
        Mix(mixer);
      }
      break;
    case 2: {
      // A stream head of four bytes, then its blocks.
      if (body.size() < 4) break;
      const auto head = swf::ParseSoundStreamHead(body.first(4));
      if (!head) break;
      mixer.StreamHead(1, *head, "fuzz");
      std::size_t pos = 4;
      // Each block: a length byte L, then L * 8 bytes.
      for (int frame = 0; pos < body.size(); ++frame) {
        const std::size_t n = std::min<std::size_t>(body.size() - pos - 1, body[pos] * 8);
        mixer.StreamBlock(1, frame, body.subspan(pos + 1, n));
        pos += 1 + n;
        if (frame % 4 == 3) Mix(mixer);
      }
      Mix(mixer);
      break;
    }
    case 3: {
      // A stream definition of ten bytes, then its frames.
      if (body.size() < 10) break;
      auto stream = swf::ParseDefineVideoStream(body.first(10));
      if (!stream) break;
      stream->codec = static_cast<std::uint8_t>(2 + stream->codec % 5);
      auto decoder = engine::media::VideoDecoder::Create(*stream);
      if (!decoder) break;
      // Each frame: a length byte L, then L * 16 bytes.
      for (std::size_t pos = 10; pos < body.size();) {
        const std::size_t n = std::min<std::size_t>(body.size() - pos - 1, body[pos] * 16);
        decoder->Decode(body.subspan(pos + 1, n));
        pos += 1 + n;
      }
      break;
    }
  }
  return 0;
}
