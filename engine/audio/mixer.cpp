/*
 * Keeps event channels, per-timeline streams and per-owner transforms behind one mutex.
 * Engine-side calls change these, while Mix sums every channel and stream into a 32-bit
 * accumulator, clamps it to 16 bits and queues the complete tokens of channels that ended. A
 * sound's identity is the address of its shared sample buffer, so stopping or checking a sound
 * compares pointers.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <utility>

#include "engine/media/audio_decoder.h"

namespace engine::audio {

ChannelId Mixer::StartEvent(EventStart start) {
  std::lock_guard lock(mutex_);
  const void* sound = start.pcm.get();
  // Sync stop removes every channel of that sound and starts nothing, so it returns 0.
  if (start.info.syncStop) {
    std::erase_if(channels_, [&](const EventChannel& c) { return c.sound() == sound; });
    return 0;
  }
  if (start.info.syncNoMultiple &&
      std::any_of(channels_.begin(), channels_.end(), [&](const EventChannel& c) { return c.sound() == sound; }))
    return 0;
  // A full table or a null sound starts nothing.
  if (channels_.size() >= kMaxEventChannels || !start.pcm) return 0;
  const ChannelId id = nextId_++;
  // Ids wrap around but skip 0, which means no channel.
  if (nextId_ == 0) nextId_ = 1;
  channels_.emplace_back(id, std::move(start.pcm), start.info, start.owner, start.completeToken, start.offsetFrames);
  return id;
}

void Mixer::StopSound(const Pcm& pcm) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_, [&](const EventChannel& c) { return c.sound() == pcm.get(); });
}

void Mixer::StopOwner(OwnerKey owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_, [&](const EventChannel& c) { return c.owner() == owner; });
}

void Mixer::StopChannel(ChannelId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_, [&](const EventChannel& c) { return c.id() == id; });
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  channels_.clear();
  // Streams are stopped, not erased. They keep their heads, so a later block for the timeline
  // starts them again.
  for (auto& [key, stream] : streams_) stream.Stop();
}

bool Mixer::IsPlaying(const Pcm& pcm) const {
  std::lock_guard lock(mutex_);
  return std::any_of(channels_.begin(), channels_.end(), [&](const EventChannel& c) { return c.sound() == pcm.get(); });
}

std::size_t Mixer::EventChannels() const {
  std::lock_guard lock(mutex_);
  return channels_.size();
}

std::optional<double> Mixer::PositionMs(ChannelId id) const {
  std::lock_guard lock(mutex_);
  for (const auto& c : channels_)
    if (c.id() == id) return static_cast<double>(c.position()) * 1000.0 / media::kMixRate;
  return std::nullopt;
}

void Mixer::StreamHead(OwnerKey timeline, const swf::SoundStreamHead& head, std::string name) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(timeline);
  if (it != streams_.end()) {
    const swf::SoundStreamHead& had = it->second.head();
    // Only the same format and block size keeps the stream, so a timeline looping back to its head
    // frame does not cut its sound. Any other head replaces the stream.
    if (had.stream == head.stream && had.samplesPerBlock == head.samplesPerBlock) return;
    streams_.erase(it);
  }
  streams_.emplace(timeline, SoundStream(head, std::move(name)));
}

void Mixer::StreamBlock(OwnerKey timeline, int frame, std::span<const std::uint8_t> body) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(timeline);
  // A block for a timeline that has no stream is dropped.
  if (it != streams_.end()) it->second.Block(frame, body);
}

void Mixer::StopStream(OwnerKey timeline) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(timeline);
  if (it != streams_.end()) it->second.Stop();
}

void Mixer::DropStream(OwnerKey timeline) {
  std::lock_guard lock(mutex_);
  streams_.erase(timeline);
}

std::optional<int> Mixer::StreamFrame(OwnerKey timeline) const {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(timeline);
  if (it == streams_.end()) return std::nullopt;
  return it->second.SoundingFrame();
}

void Mixer::SetTransform(OwnerKey owner, const SoundTransform& t) {
  std::lock_guard lock(mutex_);
  transforms_[owner] = t;
}

SoundTransform Mixer::Transform(OwnerKey owner) const {
  std::lock_guard lock(mutex_);
  const auto it = transforms_.find(owner);
  return it == transforms_.end() ? SoundTransform{} : it->second;
}

std::vector<std::uint64_t> Mixer::TakeCompleted() {
  std::lock_guard lock(mutex_);
  return std::exchange(completed_, {});
}

MixGains Mixer::GainsFor(OwnerKey owner) const {
  static const SoundTransform kNone;
  // The transform under owner 0 is the outer one for every sound.
  const auto global = transforms_.find(0);
  const SoundTransform& outer = global == transforms_.end() ? kNone : global->second;
  // Owner 0 gets only the global transform, so that transform is not applied twice.
  if (owner == 0) return Combine(kNone, outer);
  const auto own = transforms_.find(owner);
  return Combine(own == transforms_.end() ? kNone : own->second, outer);
}

void Mixer::Mix(std::span<std::int16_t> interleaved) {
  std::lock_guard lock(mutex_);
  // The accumulator is kept to an even length. An odd trailing output sample is written as 0.
  acc_.assign(interleaved.size() & ~std::size_t{1}, 0);
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (it->MixInto(acc_, GainsFor(it->owner()))) {
      ++it;
      continue;
    }
    // Only channels that end by themselves report their token. Channels removed by the Stop calls
    // never do.
    if (it->completeToken() != 0) completed_.push_back(it->completeToken());
    it = channels_.erase(it);
  }
  // Streams are mixed after the channels and are never removed here. Silence keeps their dry play
  // head running.
  for (auto& [key, stream] : streams_) stream.MixInto(acc_, GainsFor(key));
  for (std::size_t i = 0; i < interleaved.size(); ++i)
    interleaved[i] = i < acc_.size() ? static_cast<std::int16_t>(std::clamp(acc_[i], -32768, 32767)) : 0;
}

double DurationMs(const Pcm& pcm) {
  return pcm ? static_cast<double>(pcm->size() / 2) * 1000.0 / media::kMixRate : 0.0;
}

}  // namespace engine::audio
