/*
 * Reads a movie's FileAttributes flags, but only when that tag comes first, by skipping past the
 * header fields at the start of the body.
 */
#include "engine/loading/file_attributes.h"

#include "swf/tag_codes.h"

namespace engine::loading {

std::optional<std::uint32_t> ReadFileAttributes(std::span<const std::uint8_t> body) {
  if (body.empty()) return std::nullopt;
  const std::size_t bits = body[0] >> 3;
  // The rectangle takes 5 bits plus four fields of `bits` bits each, rounded up to whole bytes,
  // followed by 4 bytes of rate and frame count; with 15-bit fields that is 9 + 4 bytes, so the
  // tag starts at byte 13.
  const std::size_t tagAt = (5 + 4 * bits + 7) / 8 + 4;  // rectangle, frame rate, frame count
  if (body.size() < tagAt + 2) return std::nullopt;
  const std::uint16_t head = static_cast<std::uint16_t>(body[tagAt] | body[tagAt + 1] << 8);
  if (head >> 6 != swf::tag::FileAttributes) return std::nullopt;
  std::size_t length = head & 0x3F;
  std::size_t at = tagAt + 2;
  if (length == 0x3F) {
    if (body.size() < at + 4) return std::nullopt;
    length = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::size_t>(body[at + 3]) << 24;
    at += 4;
  }
  if (length < 1 || body.size() < at + 1) return std::nullopt;
  std::uint32_t flags = 0;
  for (std::size_t i = 0; i < 4 && i < length && at + i < body.size(); ++i)
    flags |= std::uint32_t{body[at + i]} << (8 * i);
  return flags;
}

}  // namespace engine::loading
