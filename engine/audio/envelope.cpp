/*
 * Finds an envelope's left and right levels at a 44.1 kHz position by straight-line interpolation
 * between the two points around it. Stored levels are divided by 32768 to give factors.
 */
#include "engine/audio/envelope.h"

namespace engine::audio {

EnvelopeLevel EnvelopeAt(std::span<const swf::SoundEnvelopePoint> envelope, std::uint64_t pos44) {
  constexpr float kFull = 32768.0f;
  // An empty envelope returns the default {1, 1}, so the sound plays unchanged.
  if (envelope.empty()) return {};
  if (pos44 <= envelope.front().pos44) return {envelope.front().left / kFull, envelope.front().right / kFull};
  for (std::size_t i = 1; i < envelope.size(); ++i) {
    const auto& a = envelope[i - 1];
    const auto& b = envelope[i];
    if (pos44 >= b.pos44) continue;
    if (pos44 < a.pos44 || b.pos44 <= a.pos44) return {a.left / kFull, a.right / kFull};  // points out of order
    // Example: a level of 16384 at position 0 and 32768 at 100, read at 50, gives t 0.5 and (16384
    // + 8192) / 32768 = 0.75.
    const float t = static_cast<float>(pos44 - a.pos44) / static_cast<float>(b.pos44 - a.pos44);
    return {(a.left + t * (static_cast<float>(b.left) - a.left)) / kFull,
            (a.right + t * (static_cast<float>(b.right) - a.right)) / kFull};
  }
  return {envelope.back().left / kFull, envelope.back().right / kFull};
}

}  // namespace engine::audio
