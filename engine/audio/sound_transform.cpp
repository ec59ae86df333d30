/*
 * Turns Sound-object settings in percent into float gain matrices, and multiplies a clip's matrix
 * by the global one.
 */
#include "engine/audio/sound_transform.h"

#include <algorithm>
#include <cstdlib>

namespace engine::audio {

void SoundTransform::SetPan(int pan) {
  pan = std::clamp(pan, -100, 100);
  // Example: pan 40 gives leftToLeft 60 and rightToRight 100. The cross gains are reset to 0.
  leftToLeft = pan > 0 ? 100 - pan : 100;
  rightToRight = pan < 0 ? 100 + pan : 100;
  leftToRight = 0;
  rightToLeft = 0;
}

int SoundTransform::Pan() const {
  // The pan is read back only from the straight gains, so leftToLeft 60 reads as 40. Cross gains
  // are ignored.
  if (leftToLeft < 100) return 100 - leftToLeft;
  if (rightToRight < 100) return rightToRight - 100;
  return 0;
}

namespace {
MixGains Gains(const SoundTransform& t) {
  const float v = static_cast<float>(t.volume) / 100.0f;
  return {v * static_cast<float>(t.leftToLeft) / 100.0f, v * static_cast<float>(t.leftToRight) / 100.0f,
          v * static_cast<float>(t.rightToRight) / 100.0f, v * static_cast<float>(t.rightToLeft) / 100.0f};
}
}  // namespace

MixGains Combine(const SoundTransform& inner, const SoundTransform& outer) {
  const MixGains a = Gains(inner), b = Gains(outer);
  // out = B * (A * in), with each matrix [[ll, rl], [lr, rr]] mapping (L, R).
  MixGains g;
  // Example: inner volume 50 and outer volume 50, with the other gains at their defaults, give ll
  // = 0.5 * 0.5 = 0.25.
  g.ll = b.ll * a.ll + b.rl * a.lr;
  g.rl = b.ll * a.rl + b.rl * a.rr;
  g.lr = b.lr * a.ll + b.rr * a.lr;
  g.rr = b.lr * a.rl + b.rr * a.rr;
  return g;
}

}  // namespace engine::audio
