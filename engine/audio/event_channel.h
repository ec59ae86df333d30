#pragma once
// One playing event sound: its decoded samples, the part between the in and
// out points played `loops` times, shaped by the envelope.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/sound_transform.h"
#include "swf/records/sound.h"

namespace engine::audio {

// A decoded sound: 44.1 kHz interleaved stereo, shared by every channel playing it.
using Pcm = std::shared_ptr<const std::vector<std::int16_t>>;
using ChannelId = std::uint32_t;  // 0 is no channel
using OwnerKey = std::uint64_t;   // the clip whose Sound objects control a sound; 0 none

class EventChannel {
 public:
  // `offsetFrames` starts playing that far into the first loop (Sound.start's offset).
  EventChannel(ChannelId id, Pcm pcm, const swf::SoundInfo& info, OwnerKey owner, std::uint64_t completeToken,
               std::size_t offsetFrames = 0);

  // Adds up to acc.size() / 2 frames to `acc`; false once every loop has played.
  bool MixInto(std::span<std::int32_t> acc, const MixGains& gains);

  ChannelId id() const { return id_; }
  OwnerKey owner() const { return owner_; }
  const void* sound() const { return pcm_.get(); }
  std::uint64_t completeToken() const { return completeToken_; }
  // The play head in frames from the start of the sound's data.
  std::size_t position() const { return pos_; }

 private:
  ChannelId id_;
  Pcm pcm_;
  std::vector<swf::SoundEnvelopePoint> envelope_;
  OwnerKey owner_;
  std::uint64_t completeToken_;
  std::size_t begin_ = 0, end_ = 0;  // frames played in each loop: [begin_, end_)
  std::uint32_t loopsLeft_ = 1;
  std::size_t pos_ = 0;
  std::uint64_t played_ = 0;  // frames since the channel started, for the envelope
};

}  // namespace engine::audio
