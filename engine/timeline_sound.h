#pragma once
// The timelines' sound: StartSound/StartSound2 and each clip's stream sound
// carried from the display list into the movie's mixer. Sounds are looked up
// in the library of the clip that starts them; a clip's stream is keyed by the
// clip and ends when the clip leaves the display list.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/audio/movie_sound.h"
#include "engine/context.h"

namespace engine {

class Library;

class TimelineSound final : public TimelineSoundSink {
 public:
  TimelineSound() : sounds_(mixer_) {}

  void OnSoundTag(MovieClip& clip, std::uint16_t code, std::span<const std::uint8_t> contents) override;
  void OnClipRemoved(MovieClip& clip) override;
  void StopAllSounds() override { mixer_.StopAll(); }

  // The frame of `clip`'s timeline its stream sound has reached (nullopt: no stream sounds).
  std::optional<int> StreamFrame(const MovieClip& clip) const;
  // Whether a playing timeline's stream (the main movie's or a sprite's) has
  // sounded past the timeline's frame: the movie is late and skips frames.
  bool StreamAhead();
  audio::Mixer& GetMixer() { return mixer_; }
  audio::MovieSound& Sounds() { return sounds_; }

  static audio::OwnerKey KeyOf(const MovieClip& clip);
  // The sound exported as `name` from `clip`'s library, decoded (Sound.attachSound); null when there is none.
  audio::Pcm Exported(MovieClip& clip, std::string_view name);

 private:
  void Start(MovieClip& clip, std::uint16_t id, const swf::SoundInfo& info);

  audio::Mixer mixer_;
  audio::MovieSound sounds_;
  // Libraries whose sounds were decoded: the decoded cache is keyed by their bytes.
  std::set<std::shared_ptr<Library>> libraries_;
  // The clips with a stream head, by their key.
  std::map<audio::OwnerKey, std::weak_ptr<MovieClip>> streamClips_;
};

}  // namespace engine
