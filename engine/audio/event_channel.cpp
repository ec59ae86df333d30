/*
 * Plays one event sound from shared samples. The constructor clamps the in and out points to the
 * data. Each MixInto call adds frames, weighted by the gains, into the 32-bit accumulator and
 * wraps back to the in point until the loop count is spent.
 */
#include "engine/audio/event_channel.h"

#include <algorithm>

#include "engine/audio/envelope.h"

namespace engine::audio {

EventChannel::EventChannel(ChannelId id, Pcm pcm, const swf::SoundInfo& info, OwnerKey owner,
                           std::uint64_t completeToken, std::size_t offsetFrames)
    : id_(id), pcm_(std::move(pcm)), envelope_(info.envelope), owner_(owner), completeToken_(completeToken) {
  // Samples are interleaved stereo, so the frame count is half the sample count. A null pcm gives
  // 0 frames, an empty range, and the channel ends on its first mix.
  const std::size_t frames = pcm_ ? pcm_->size() / 2 : 0;
  end_ = std::min<std::size_t>(
      frames, info.outPoint.value_or(static_cast<std::uint32_t>(std::min<std::size_t>(frames, UINT32_MAX))));
  begin_ = std::min<std::size_t>(end_, info.inPoint.value_or(0));
  // A loop count of 0 plays once.
  loopsLeft_ = std::max<std::uint32_t>(1, info.loops);
  pos_ = std::min(end_, begin_ + offsetFrames);
}

bool EventChannel::MixInto(std::span<std::int32_t> acc, const MixGains& g) {
  const std::size_t want = acc.size() / 2;
  std::size_t done = 0;
  const std::int16_t* src = pcm_ ? pcm_->data() : nullptr;
  while (done < want) {
    if (pos_ >= end_) {
      // An empty range ends the channel here. Without this check it would wrap forever without
      // producing frames.
      if (--loopsLeft_ == 0 || end_ == begin_) {
        loopsLeft_ = 0;
        return false;
      }
      pos_ = begin_;
    }
    const std::size_t n = std::min(want - done, end_ - pos_);
    std::int32_t* out = acc.data() + done * 2;
    const std::int16_t* in = src + pos_ * 2;
    if (envelope_.empty()) {
      for (std::size_t i = 0; i < n; ++i) {
        const float l = in[2 * i], r = in[2 * i + 1];
        out[2 * i] += static_cast<std::int32_t>(l * g.ll + r * g.rl);
        out[2 * i + 1] += static_cast<std::int32_t>(r * g.rr + l * g.lr);
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        // The envelope is read at played_, which keeps counting across loops, not at pos_. The
        // envelope therefore spans the whole playback rather than restarting on each loop.
        const EnvelopeLevel e = EnvelopeAt(envelope_, played_ + i);
        const float l = in[2 * i] * e.left, r = in[2 * i + 1] * e.right;
        out[2 * i] += static_cast<std::int32_t>(l * g.ll + r * g.rl);
        out[2 * i + 1] += static_cast<std::int32_t>(r * g.rr + l * g.lr);
      }
    }
    pos_ += n;
    played_ += n;
    done += n;
  }
  // When the last loop ends exactly at the buffer's end, the end is reported now rather than on
  // the next call. Example: 1 loop of 100 frames with want 100 leaves pos_ == end_ and returns
  // false.
  if (pos_ >= end_ && loopsLeft_ == 1) {
    loopsLeft_ = 0;
    return false;
  }
  return true;
}

}  // namespace engine::audio
