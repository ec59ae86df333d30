#pragma once
// How a Sound object changes the sounds of its clip: a volume and the four
// channel gains of Sound.setTransform, all in percent (pan is a way of
// setting the gains).
#include <cstdint>

namespace engine::audio {

struct SoundTransform {
  int volume = 100;
  int leftToLeft = 100, leftToRight = 0;
  int rightToRight = 100, rightToLeft = 0;

  // Sound.setPan: -100 is all left, 100 all right; the far side is turned down.
  void SetPan(int pan);
  // Sound.getPan, read back from the gains.
  int Pan() const;
  bool operator==(const SoundTransform&) const = default;
};

// The gains one channel of the mix gets, as factors (1 = unchanged).
struct MixGains {
  float ll = 1, lr = 0, rr = 1, rl = 0;
};
// `outer` applied after `inner` (the global Sound after a clip's own).
MixGains Combine(const SoundTransform& inner, const SoundTransform& outer);

}  // namespace engine::audio
