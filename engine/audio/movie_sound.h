#pragma once
// The sound tags of one movie carried into the mixer: DefineSound (decoded
// once, when first started), StartSound/StartSound2, and each timeline's
// SoundStreamHead and SoundStreamBlock. The display code calls these as its
// timelines run their frames; damaged or unknown sounds are silent, with one
// line on stderr per sound.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "engine/audio/mixer.h"

namespace engine::audio {

class MovieSound {
 public:
  explicit MovieSound(Mixer& mixer) : mixer_(mixer) {}

  void DefineSound(std::span<const std::uint8_t> body);
  // StartSound on a timeline owned by `owner` (its clip's key).
  void StartSound(std::span<const std::uint8_t> body, OwnerKey owner);
  // StartSound2 names the sound by its exported class; `lookup` gives its character id.
  void StartSound2(std::span<const std::uint8_t> body, OwnerKey owner,
                   const std::function<std::optional<std::uint16_t>(const std::string&)>& lookup);
  void StreamHead(OwnerKey timeline, std::span<const std::uint8_t> body, const std::string& name);
  // The block of the timeline's frame `frame` (0-based); the sound restarts when frames jump.
  void StreamBlock(OwnerKey timeline, int frame, std::span<const std::uint8_t> body);

  // The decoded sound of a character (decoding it now if need be); null when
  // the id is no sound. For Sound.attachSound/start and duration.
  Pcm Sound(std::uint16_t id);
  Mixer& mixer() { return mixer_; }

 private:
  struct Definition {
    std::vector<std::uint8_t> body;  // the tag's body, kept until first played
    Pcm pcm;
  };
  void Start(std::uint16_t id, const swf::SoundInfo& info, OwnerKey owner);

  Mixer& mixer_;
  std::map<std::uint16_t, Definition> sounds_;
};

}  // namespace engine::audio
