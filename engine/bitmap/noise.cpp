/*
 * Fills a pixel buffer with pseudo-random colour. ParkMiller folds any 64-bit seed into a state in
 * 1..2147483646, and each Next multiplies that state by 16807 modulo 2^31 - 1. Noise walks the
 * pixels in row order and draws for each channel it writes, drawing once for the shared grey
 * value. It stores every result directly as a premultiplied word through SetRaw.
 */
#include "engine/bitmap/noise.h"

#include <algorithm>

#include "engine/bitmap/pixel_ops.h"

namespace bitmap {

namespace {
constexpr std::uint64_t kModulus = 2147483647;
}

ParkMiller::ParkMiller(std::int64_t seed) {
  // Non-positive seeds map to 1 - seed, so seeds 0 and 1 both start at 1 and seed -5 starts at 6.
  std::int64_t s = seed <= 0 ? 1 - seed : seed;
  s %= static_cast<std::int64_t>(kModulus);
  state_ = static_cast<std::uint32_t>(s == 0 ? 1 : s);
}

std::uint32_t ParkMiller::Next() {
  // Because the state is below 2^31, its product with 16807 fits in 64 bits.
  state_ = static_cast<std::uint32_t>(std::uint64_t{state_} * 16807 % kModulus);
  return state_;
}

void Noise(PixelBuffer& buf, std::int64_t seed, int low, int high, int channels, bool gray) {
  ParkMiller rng(seed);
  low = std::clamp(low, 0, 255);
  high = std::clamp(high, 0, 255);
  const int range = high - low + 1;
  auto draw = [&]() -> std::uint32_t {
    const std::uint32_t r = rng.Next();
    // Clamping can leave high below low: low 200 and high 100 give a range of -99. Every draw then
    // yields low, but each draw still advances the generator.
    if (range <= 0) return static_cast<std::uint32_t>(low) & 0xFF;
    return static_cast<std::uint32_t>(low + static_cast<int>(r % static_cast<std::uint32_t>(range))) & 0xFF;
  };
  for (int y = 0; y < buf.height(); ++y) {
    for (int x = 0; x < buf.width(); ++x) {
      std::uint32_t r = 0, g = 0, b = 0, a = 255;
      if (gray) {
        r = g = b = draw();
      } else {
        if (channels & kRed) r = draw();
        if (channels & kGreen) g = draw();
        if (channels & kBlue) b = draw();
      }
      if ((channels & kAlpha) && buf.transparent()) a = draw();
      const std::uint32_t argb = a << 24 | r << 16 | g << 8 | b;
      if (buf.transparent()) {
        // Premultiplied by a / 256, rounded (not the / 255 of setPixel32).
        auto mul = [a](std::uint32_t c) { return (c * a + 128) >> 8; };
        buf.SetRaw(x, y, a == 255 ? argb : a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b));
      } else
        buf.SetRaw(x, y, argb | 0xFF000000u);
    }
  }
}

}  // namespace bitmap
