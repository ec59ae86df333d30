/*
 * Reads the two video tags from their fixed little-endian fields, checking the body size before
 * indexing; frame data stays a view into the body.
 */
#include "swf/records/video.h"

namespace swf {
namespace {
// Has no bounds check; each caller checks the body size first.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
}  // namespace

std::optional<DefineVideoStream> ParseDefineVideoStream(std::span<const std::uint8_t> body) {
  if (body.size() < 10) return std::nullopt;
  DefineVideoStream v;
  v.id = U16(body, 0);
  v.frameCount = U16(body, 2);
  v.width = U16(body, 4);
  v.height = U16(body, 6);
  // Bits 1 to 3 of the flags byte are the deblocking level and bit 0 is smoothing.
  v.deblocking = (body[8] >> 1) & 7;
  v.smoothing = (body[8] & 1) != 0;
  v.codec = body[9];
  return v;
}

std::optional<VideoFrame> ParseVideoFrame(std::span<const std::uint8_t> body) {
  if (body.size() < 4) return std::nullopt;
  // The four header bytes are the stream id and frame number; the rest of the body, possibly
  // empty, is the codec packet.
  return VideoFrame{U16(body, 0), U16(body, 2), body.subspan(4)};
}

}  // namespace swf
