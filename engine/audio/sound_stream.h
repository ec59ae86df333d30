#pragma once
// A timeline's stream sound: the blocks its frames carry, decoded as they
// arrive and played in order. The play head tells which frame's block is
// sounding, so the timeline can skip frames to catch up with the sound
// (the sound is never stretched or held back for the pictures). When the
// timeline falls behind, the queue runs dry: the play head goes on through the
// silence, and blocks that arrive after their time are dropped (or cut to the
// part still to come), so the sound stays where the clock says it is.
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

// Frames of silence (44.1 kHz) after which a stream that ran dry is taken as ended.
inline constexpr std::size_t kMaxDryFrames = 44100 * 2;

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
  // The timeline frame whose block is sounding (or would be, while the queue
  // has run dry for less than kMaxDryFrames); nullopt when the stream is silent.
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
  double perBlock_ = 0;     // 44.1 kHz frames a timeline frame's block lasts
  bool dry_ = false;        // the queue ran out while the timeline still plays
  int dryFrom_ = 0;         // the frame whose block was due when it ran out
  std::size_t dryFor_ = 0;  // 44.1 kHz frames of silence since
  bool warned_ = false;
};

}  // namespace engine::audio
