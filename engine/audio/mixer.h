#pragma once
// The movie's sound: event sounds and timeline streams mixed into one 44.1 kHz
// stereo signed 16-bit output. The engine starts and stops sounds on its frame
// ticks; the device's audio output calls Mix, possibly from its own thread,
// so every call takes the mixer's lock.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/event_channel.h"
#include "engine/audio/sound_stream.h"
#include "engine/audio/sound_transform.h"
#include "swf/records/sound.h"

namespace engine::audio {

// Event sounds that can play at once; a start beyond it is dropped.
inline constexpr std::size_t kMaxEventChannels = 32;

struct EventStart {
  Pcm pcm;  // the decoded sound; its identity is the sound's for stop and no-multiple
  swf::SoundInfo info;
  OwnerKey owner = 0;
  std::uint64_t completeToken = 0;  // non-zero: reported by TakeCompleted when it ends by itself
  std::size_t offsetFrames = 0;     // start this far into the sound (44.1 kHz frames)
};

class Mixer {
 public:
  // Does what StartSound does with a sound info: stops every instance (sync
  // stop), does nothing when it already plays (no multiple), or starts it.
  // Returns the new channel, 0 when none was started.
  ChannelId StartEvent(EventStart start);
  void StopSound(const Pcm& pcm);
  void StopOwner(OwnerKey owner);
  void StopChannel(ChannelId id);
  // stopAllSounds: event sounds and streams.
  void StopAll();
  bool IsPlaying(const Pcm& pcm) const;
  std::size_t EventChannels() const;
  // The play head of a channel in ms from the sound's start; nullopt once it ended.
  std::optional<double> PositionMs(ChannelId id) const;

  // Streams, one per timeline (keyed by its clip's owner key). A head like
  // the one the timeline has (its first frame played again) keeps the stream.
  void StreamHead(OwnerKey timeline, const swf::SoundStreamHead& head, std::string name);
  void StreamBlock(OwnerKey timeline, int frame, std::span<const std::uint8_t> body);
  void StopStream(OwnerKey timeline);
  // The timeline is gone: its stream stops and is forgotten.
  void DropStream(OwnerKey timeline);
  // The frame whose block the timeline's stream is sounding now (nullopt when it is silent).
  std::optional<int> StreamFrame(OwnerKey timeline) const;

  // Sound objects: the transform of a clip's sounds (owner 0: every sound).
  void SetTransform(OwnerKey owner, const SoundTransform& t);
  SoundTransform Transform(OwnerKey owner) const;

  // Channels with a complete token that ended by themselves since the last call.
  std::vector<std::uint64_t> TakeCompleted();

  // Overwrites `interleaved` with the next interleaved.size() / 2 frames.
  void Mix(std::span<std::int16_t> interleaved);

 private:
  MixGains GainsFor(OwnerKey owner) const;

  mutable std::mutex mutex_;
  std::vector<EventChannel> channels_;
  std::map<OwnerKey, SoundStream> streams_;
  std::map<OwnerKey, SoundTransform> transforms_;
  std::vector<std::uint64_t> completed_;
  std::vector<std::int32_t> acc_;
  ChannelId nextId_ = 1;
};

// Duration in ms of a decoded sound.
double DurationMs(const Pcm& pcm);

}  // namespace engine::audio
