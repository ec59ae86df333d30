#pragma once
// The deblocking filter the player runs over Sorenson H.263 pictures whose
// header asks for it: it smooths the steps between 8×8 blocks that coarse
// quantizing leaves, and keeps edges that are really in the picture.
#include <cstdint>
#include <optional>
#include <span>

namespace engine::media {

// What a Sorenson H.263 picture header says about deblocking.
struct SorensonPicture {
  bool deblock = false;
  int quantizer = 0;  // 1..31
};

// Nullopt when the packet is too short to hold a picture header.
std::optional<SorensonPicture> ReadSorensonPicture(std::span<const std::uint8_t> packet);

// Filters one plane in place: the edges between block rows first, then those
// between block columns. `stride` is the distance between rows in bytes.
void DeblockPlane(std::uint8_t* plane, int stride, int width, int height, int quantizer);

}  // namespace engine::media
