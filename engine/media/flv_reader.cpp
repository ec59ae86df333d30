#include "engine/media/flv_reader.h"

namespace engine::media {
namespace {

constexpr std::size_t kTagHeader = 11;
constexpr std::size_t kBackPointer = 4;

std::uint32_t Be(std::span<const std::uint8_t> b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}

}  // namespace

std::optional<FlvHeader> ReadFlvHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 9 || bytes[0] != 'F' || bytes[1] != 'L' || bytes[2] != 'V') return std::nullopt;
  const std::uint32_t offset = Be(bytes, 5, 4);
  if (offset < 9) return std::nullopt;
  FlvHeader h;
  h.hasAudio = (bytes[4] & 0x04) != 0;
  h.hasVideo = (bytes[4] & 0x01) != 0;
  h.dataOffset = offset;
  return h;
}

FlvScan ReadFlvTags(std::span<const std::uint8_t> bytes, std::size_t from) {
  FlvScan scan;
  std::size_t pos = from;
  while (pos <= bytes.size() && bytes.size() - pos >= kBackPointer + kTagHeader) {
    const std::size_t head = pos + kBackPointer;
    const std::uint8_t type = bytes[head] & 0x1F;  // the top bits mark filtered (encrypted) tags
    const std::uint32_t size = Be(bytes, head + 1, 3);
    if ((bytes[head] & 0x20) != 0 || Be(bytes, head + 8, 3) != 0) {
      // Filtered tags and a non-zero stream id do not occur in the files the player reads.
      scan.damaged = true;
      break;
    }
    const std::size_t body = head + kTagHeader;
    if (bytes.size() - body < size) break;
    FlvTag tag;
    tag.type = type;
    tag.timeMs = Be(bytes, head + 4, 3) | (std::uint32_t{bytes[head + 7]} << 24);
    tag.offset = body;
    tag.size = size;
    scan.tags.push_back(tag);
    pos = body + size;
  }
  scan.next = pos;
  return scan;
}

std::optional<FlvVideoPacket> ReadFlvVideo(std::span<const std::uint8_t> body) {
  if (body.empty()) return std::nullopt;
  FlvVideoPacket p;
  const int frameType = body[0] >> 4;
  if (frameType == 5) return std::nullopt;  // a command frame: no picture
  p.keyFrame = frameType == 1;
  p.codec = body[0] & 0x0F;
  std::size_t skip = 1;
  if (p.codec == 4 || p.codec == 5) skip = 2;  // VP6's size adjustment byte
  if (body.size() <= skip) return std::nullopt;
  p.data = body.subspan(skip);
  return p;
}

}  // namespace engine::media
