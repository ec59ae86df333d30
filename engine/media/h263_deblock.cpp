#include "engine/media/h263_deblock.h"

#include <algorithm>
#include <cstdlib>

namespace engine::media {

namespace {

// Bits read from the front of a packet, most significant first.
class HeaderBits {
 public:
  explicit HeaderBits(std::span<const std::uint8_t> data) : data_(data) {}
  std::optional<int> Take(int count) {
    if (at_ + static_cast<std::size_t>(count) > data_.size() * 8) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i, ++at_) value = value << 1 | ((data_[at_ / 8] >> (7 - at_ % 8)) & 1);
    return value;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
};

// How far an edge may be evened out, by quantizer.
constexpr int kStrength[32] = {0, 1, 1, 2, 2, 3, 3, 4,  4,  4,  5,  5,  6,  6,  7,  7,
                               7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Four pixels across an edge: a, b on one side, c, d on the other. A small
// step between b and c is spread over the four; a step larger than the
// strength allows is left alone as part of the picture.
void FilterAcross(std::uint8_t& a, std::uint8_t& b, std::uint8_t& c, std::uint8_t& d, int strength) {
  const int step = (a - 4 * b + 4 * c - d) >> 3;
  const int size = std::abs(step);
  const int ramp = std::max(0, size - std::max(0, 2 * (size - strength)));
  if (ramp == 0) return;
  const int d1 = step < 0 ? -ramp : ramp;
  // Half the inner change, rounded down: a rise of 1 leaves the outer pixels be, a fall of 1 does not.
  const int limit = std::abs(d1 >> 1);
  const int d2 = std::clamp((a - d) >> 2, -limit, limit);
  a = Clamp8(a - d2);
  b = Clamp8(b + d1);
  c = Clamp8(c - d1);
  d = Clamp8(d + d2);
}

}  // namespace

std::optional<SorensonPicture> ReadSorensonPicture(std::span<const std::uint8_t> packet) {
  HeaderBits bits(packet);
  // Start code (17 bits), version (5), temporal reference (8).
  if (!bits.Take(17) || !bits.Take(5) || !bits.Take(8)) return std::nullopt;
  const auto size = bits.Take(3);
  if (!size) return std::nullopt;
  if (*size == 0 && !bits.Take(16)) return std::nullopt;  // width and height in a byte each
  if (*size == 1 && !bits.Take(32)) return std::nullopt;  // in two bytes each
  const auto type = bits.Take(2), deblock = bits.Take(1), quantizer = bits.Take(5);
  if (!type || !deblock || !quantizer) return std::nullopt;
  return SorensonPicture{*deblock == 1, *quantizer};
}

void DeblockPlane(std::uint8_t* plane, int stride, int width, int height, int quantizer) {
  const int strength = kStrength[std::clamp(quantizer, 0, 31)];
  if (strength == 0) return;
  auto at = [&](int x, int y) -> std::uint8_t& { return plane[static_cast<std::ptrdiff_t>(y) * stride + x]; };
  for (int y = 8; y + 1 < height; y += 8)
    for (int x = 0; x < width; ++x) FilterAcross(at(x, y - 2), at(x, y - 1), at(x, y), at(x, y + 1), strength);
  for (int x = 8; x + 1 < width; x += 8)
    for (int y = 0; y < height; ++y) FilterAcross(at(x - 2, y), at(x - 1, y), at(x, y), at(x + 1, y), strength);
}

}  // namespace engine::media
