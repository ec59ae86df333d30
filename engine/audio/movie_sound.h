#pragma once
// The sound tags of one movie carried into the mixer: DefineSound (decoded
// once, when first started), StartSound's sound info, and each timeline's
// SoundStreamHead and SoundStreamBlock. Damaged or unknown sounds are silent,
// with one line on stderr per sound.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "engine/audio/mixer.h"

namespace engine::audio {

class MovieSound {
 public:
  explicit MovieSound(Mixer& mixer) : mixer_(mixer) {}

  // The decoded sound of a DefineSound tag's body, decoded the first time and
  // kept by the body's address: the caller keeps those bytes alive and
  // unchanged as long as this object. Null when the tag is too short to read.
  Pcm Sound(std::span<const std::uint8_t> defineSound);
  // Does with the sound what a StartSound's sound info says (start, stop, or
  // nothing when it plays already and may not play twice).
  void Start(std::span<const std::uint8_t> defineSound, const swf::SoundInfo& info, OwnerKey owner);
  void StreamHead(OwnerKey timeline, std::span<const std::uint8_t> body, const std::string& name);
  // The block of the timeline's frame `frame` (0-based); the sound restarts when frames jump.
  void StreamBlock(OwnerKey timeline, int frame, std::span<const std::uint8_t> body);

  Mixer& mixer() { return mixer_; }

 private:
  Mixer& mixer_;
  std::map<const std::uint8_t*, Pcm> decoded_;
};

}  // namespace engine::audio
