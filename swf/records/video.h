#pragma once
// Embedded video records: DefineVideoStream and VideoFrame.
#include <cstdint>
#include <optional>
#include <span>

namespace swf {

// The codec ids of DefineVideoStream.
enum class VideoCodec : std::uint8_t {
  SorensonH263 = 2,
  ScreenVideo = 3,
  Vp6 = 4,
  Vp6Alpha = 5,
  ScreenVideo2 = 6,
};

struct DefineVideoStream {
  std::uint16_t id = 0;
  std::uint16_t frameCount = 0;
  std::uint16_t width = 0, height = 0;  // px
  std::uint8_t deblocking = 0;          // 0 as the video says, 1 off, 2..7 levels
  bool smoothing = false;
  std::uint8_t codec = 0;  // a VideoCodec value (others are unknown codecs)
};

struct VideoFrame {
  std::uint16_t streamId = 0;
  std::uint16_t frameNum = 0;
  std::span<const std::uint8_t> data;  // the codec's packet
};

std::optional<DefineVideoStream> ParseDefineVideoStream(std::span<const std::uint8_t> body);
std::optional<VideoFrame> ParseVideoFrame(std::span<const std::uint8_t> body);

}  // namespace swf
