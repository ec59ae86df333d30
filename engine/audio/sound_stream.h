#pragma once
// A timeline's stream sound: the blocks its frames carry, decoded as they
// arrive and played in order. The play head tells which frame's block is
// sounding, so the timeline can skip frames to catch up with the sound
// (the sound is never stretched or held back for the pictures).
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/sound_transform.h"
#include "engine/media/audio_decoder.h"
#include "swf/records/sound.h"

namespace engine::audio {

class SoundStream {
 public:
  // `name` says whose stream it is in warnings.
  SoundStream(const swf::SoundStreamHead& head, std::string name);

  // The block of timeline frame `frame`. A block that does not follow the last
  // one (a jump in the timeline) drops what was queued and starts afresh.
  // Damaged data plays as silence of the block's length, with one warning.
  void Block(int frame, std::span<const std::uint8_t> body);
  // Adds queued sound to `acc` (interleaved stereo) until it runs out.
  void MixInto(std::span<std::int32_t> acc, const MixGains& gains);
  // The timeline frame whose block is sounding; nullopt when nothing is queued.
  std::optional<int> SoundingFrame() const;
  void Stop();
  const swf::SoundStreamHead& head() const { return head_; }

 private:
  struct Chunk {
    int frame = 0;
    std::vector<std::int16_t> pcm;
    std::size_t pos = 0;  // samples consumed
  };
  void Warn(const char* what);

  swf::SoundStreamHead head_;
  std::string name_;
  std::unique_ptr<media::AudioDecoder> decoder_;
  std::deque<Chunk> queue_;
  std::optional<int> lastFrame_;
  bool warned_ = false;
};

}  // namespace engine::audio
