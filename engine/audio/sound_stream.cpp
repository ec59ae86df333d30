#include "engine/audio/sound_stream.h"

#include <algorithm>
#include <cstdio>

namespace engine::audio {

SoundStream::SoundStream(const swf::SoundStreamHead& head, std::string name)
    : head_(head), name_(std::move(name)), decoder_(media::AudioDecoder::Create(head.stream)) {
  if (!decoder_ && head.samplesPerBlock > 0) Warn("has a sound format the player cannot decode");
}

void SoundStream::Warn(const char* what) {
  if (warned_) return;
  warned_ = true;
  std::fprintf(stderr, "tavlo: stream sound of %s %s; it plays as silence\n", name_.c_str(), what);
}

void SoundStream::Block(int frame, std::span<const std::uint8_t> body) {
  const bool restart = !lastFrame_ || frame != *lastFrame_ + 1;
  lastFrame_ = frame;
  if (restart) {
    queue_.clear();
    dry_ = false;
    decoder_ = media::AudioDecoder::Create(head_.stream);
  }
  Chunk chunk;
  chunk.frame = frame;
  const auto block = swf::ParseSoundStreamBlock(body, head_.stream.codec);
  const double scale = static_cast<double>(media::kMixRate) / head_.stream.SampleRate();
  bool ok = block && decoder_;
  if (ok)
    ok = decoder_->Decode(block->data, chunk.pcm, block->sampleCount ? block->sampleCount : head_.samplesPerBlock);
  if (!ok) {
    if (decoder_) Warn(block ? "holds damaged data" : "has a block too short to read");
    // Silence as long as the block should sound keeps the timeline in step.
    const std::size_t samples = block && block->sampleCount ? block->sampleCount : head_.samplesPerBlock;
    chunk.pcm.assign(static_cast<std::size_t>(samples * scale) * 2, 0);
  } else if (restart && block->seekSamples > 0) {
    // Playing starts inside this block: skip the samples before the frame's start.
    const std::size_t skip = std::min(chunk.pcm.size() / 2, static_cast<std::size_t>(block->seekSamples * scale));
    chunk.pcm.erase(chunk.pcm.begin(), chunk.pcm.begin() + static_cast<std::ptrdiff_t>(skip * 2));
  }
  perBlock_ = head_.samplesPerBlock ? head_.samplesPerBlock * scale : static_cast<double>(chunk.pcm.size() / 2);
  if (dry_ && dryFor_ <= kMaxDryFrames) {
    // The timeline is late: what should have sounded already is dropped. Half
    // a block of slack is allowed, since decoders hand out their sound in
    // pieces that do not match the frames.
    const double late = static_cast<double>(dryFor_) - (frame - dryFrom_) * perBlock_;
    if (late > perBlock_ / 2) {
      const std::size_t cut = std::min(chunk.pcm.size() / 2, static_cast<std::size_t>(late));
      chunk.pcm.erase(chunk.pcm.begin(), chunk.pcm.begin() + static_cast<std::ptrdiff_t>(cut * 2));
      if (chunk.pcm.empty()) return;
    }
  }
  dry_ = false;
  queue_.push_back(std::move(chunk));
}

void SoundStream::MixInto(std::span<std::int32_t> acc, const MixGains& g) {
  std::size_t done = 0;
  while (done < acc.size() && !queue_.empty()) {
    Chunk& c = queue_.front();
    const std::size_t n = std::min(acc.size() - done, c.pcm.size() - c.pos) & ~std::size_t{1};
    const std::int16_t* in = c.pcm.data() + c.pos;
    std::int32_t* out = acc.data() + done;
    for (std::size_t i = 0; i < n; i += 2) {
      const float l = in[i], r = in[i + 1];
      out[i] += static_cast<std::int32_t>(l * g.ll + r * g.rl);
      out[i + 1] += static_cast<std::int32_t>(r * g.rr + l * g.lr);
    }
    c.pos += n;
    done += n;
    if (c.pos >= c.pcm.size()) queue_.pop_front();
  }
  if (done < acc.size() && lastFrame_) {
    // Run dry while the timeline plays: the play head goes on through the silence.
    if (!dry_) {
      dry_ = true;
      dryFrom_ = *lastFrame_ + 1;
      dryFor_ = 0;
    }
    dryFor_ += (acc.size() - done) / 2;
  }
}

std::optional<int> SoundStream::SoundingFrame() const {
  if (!queue_.empty()) return queue_.front().frame;
  if (dry_ && dryFor_ > 0 && dryFor_ <= kMaxDryFrames && perBlock_ >= 1)
    return dryFrom_ + static_cast<int>(static_cast<double>(dryFor_) / perBlock_);
  return std::nullopt;
}

void SoundStream::Stop() {
  queue_.clear();
  lastFrame_.reset();
  dry_ = false;
}

}  // namespace engine::audio
