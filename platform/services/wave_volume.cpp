/*
 * Scales each interleaved stereo sample in place by its channel's level from the packed volume
 * word, even indices left and odd right; all ones leaves the buffer as it is.
 */
#include "platform/services/wave_volume.h"

namespace platform {

void ApplyWaveVolume(std::span<std::int16_t> interleaved, std::uint32_t waveVolume) {
  if (waveVolume == 0xFFFFFFFFu) return;
  // Levels 0..65535 as factors 0..65536/65536, so the loudest is exact.
  const std::int32_t left = static_cast<std::int32_t>(waveVolume & 0xFFFF);
  const std::int32_t right = static_cast<std::int32_t>(waveVolume >> 16);
  // Adding the level's top bit turns 0xFFFF into 65536, so full level is exact; 0x8000 becomes
  // 32769.
  const std::int32_t gains[2] = {left + (left >> 15), right + (right >> 15)};
  for (std::size_t i = 0; i < interleaved.size(); ++i)
    interleaved[i] = static_cast<std::int16_t>(interleaved[i] * gains[i & 1] / 65536);
}

}  // namespace platform
