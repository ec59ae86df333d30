#pragma once
// Measures of decoded sound that a listener would notice: level, pitch, length.
#include <cmath>
#include <cstdint>
#include <span>

namespace audio_test {

// RMS of one channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline double Rms(std::span<const std::int16_t> s, int channel, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size() / 2);
  if (from >= to) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[2 * i + channel]) * s[2 * i + channel];
  return std::sqrt(sum / double(to - from));
}

// Frequency in Hz from the rising zero crossings of one channel at 44.1 kHz.
inline double Pitch(std::span<const std::int16_t> s, int channel, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size() / 2);
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if (s[2 * (i - 1) + channel] < 0 && s[2 * i + channel] >= 0) ++crossings;
  return to > from ? crossings * 44100.0 / double(to - from) : 0;
}

}  // namespace audio_test
