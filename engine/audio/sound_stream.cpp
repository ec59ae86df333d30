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
}

std::optional<int> SoundStream::SoundingFrame() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front().frame;
}

void SoundStream::Stop() {
  queue_.clear();
  lastFrame_.reset();
}

}  // namespace engine::audio
