#pragma once
// BitmapData.noise: the reference's generator is the Park-Miller minimal
// standard (16807 mod 2^31 - 1), one draw per channel written.
#include <cstdint>

#include "engine/bitmap/pixel_buffer.h"

namespace bitmap {

class ParkMiller {
 public:
  // Seeds at or below zero start where 1 - seed would.
  explicit ParkMiller(std::int64_t seed);
  std::uint32_t Next();
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_;
};

// Every pixel, row by row: red, green, blue (or one grey value), then alpha
// when asked of a transparent buffer; each low + draw % (high - low + 1), low and high within 0..255.
// Channels not asked are 0 (alpha: 255).
void Noise(PixelBuffer& buf, std::int64_t seed, int low, int high, int channels, bool gray);

}  // namespace bitmap
