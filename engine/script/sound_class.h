#pragma once
// The Sound class: a script's handle on the mixer. A Sound object controls
// the sounds of its target clip (or every sound, without one): volume, pan and
// the channel transform live with the clip in the mixer, so every Sound object
// of a clip sees the same figures. The target is kept as a path and looked up
// at each call, so a renamed clip is lost until its name comes back.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/avm1/vm.h"

namespace engine::script {

void InstallSound(avm1::Vm& vm);

// Sound objects with a sound playing that tells them when it ends (onSoundComplete).
class SoundCompletions {
 public:
  std::uint64_t Add(avm1::Object* sound);
  void SetChannel(std::uint64_t token, audio::ChannelId channel);
  void Trace(avm1::Tracer& tracer) const;
  // Calls onSoundComplete of each object whose sound ended by itself since
  // the last call; forgets the ones stopped meanwhile.
  void Deliver(avm1::Vm& vm, audio::Mixer& mixer);

 private:
  struct Playing {
    std::uint64_t token;
    audio::ChannelId channel;
    avm1::Object* sound;
  };
  std::vector<Playing> playing_;
  std::uint64_t next_ = 1;
};

}  // namespace engine::script
