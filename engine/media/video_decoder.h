#pragma once
// Embedded video decoding through libavcodec: Sorenson H.263, screen video 1
// and 2, VP6 with and without alpha, each frame given as a bitmap for the
// renderer (RegisterBitmap).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/bitmap.h"
#include "swf/records/video.h"

namespace engine::media {

class VideoDecoder {
 public:
  // Null when the codec library has no decoder for the stream's codec.
  static std::unique_ptr<VideoDecoder> Create(const swf::DefineVideoStream& stream);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Decodes one VideoFrame packet. Nullopt when it is damaged or gives no
  // picture; the decoder then waits for the next key frame's data.
  std::optional<render::Bitmap> Decode(std::span<const std::uint8_t> packet);

 private:
  struct Impl;
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Largest picture side accepted, in px.
inline constexpr int kMaxVideoSide = 4096;

}  // namespace engine::media
