#pragma once
// The device's wave-output volume applied to sound on its way out: the low 16
// bits scale the left channel, the high 16 bits the right; 0 is silence,
// 0xFFFF leaves the samples as they are.
#include <cstdint>
#include <span>

namespace platform {

// `interleaved` is stereo signed 16-bit, left first.
void ApplyWaveVolume(std::span<std::int16_t> interleaved, std::uint32_t waveVolume);

}  // namespace platform
