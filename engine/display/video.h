#pragma once
// An instance of a DefineVideoStream character. Its ratio is the video frame
// it shows; the picture is decoded when asked for, from the VideoFrame packets
// the timeline has reached (the stream's frames in order, from the first again
// after a step back).
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/display/display_object.h"
#include "engine/library/library.h"
#include "engine/media/video_decoder.h"
#include "engine/render/bitmap.h"
#include "swf/records/video.h"

namespace engine {

class Video final : public DisplayObject {
 public:
  Video(const Character& character, std::shared_ptr<Library> library);
  ~Video() override;

  // The picture of the frame the ratio names (or of the last frame before it
  // that has data), premultiplied ARGB at the stream's size; null before any
  // picture was decoded (nothing to show yet, or damaged or unknown data).
  const render::Bitmap* CurrentFrame();
  // Counts the pictures decoded: a renderer that keeps a copy takes a new one when it changes.
  std::uint32_t PictureSerial() const { return serial_; }

  // The stream's own size in px, its smoothing flag and its deblocking level
  // (0: as the video says, 1: off, 2..7: levels).
  int Width() const { return stream_ ? stream_->width : 0; }
  int Height() const { return stream_ ? stream_->height : 0; }
  bool Smoothing() const { return stream_ && stream_->smoothing; }
  std::uint8_t Deblocking() const { return stream_ ? stream_->deblocking : 0; }

  Bounds LocalBounds() const override;

 private:
  void Warn(const char* what);

  std::shared_ptr<Library> library_;
  std::optional<swf::DefineVideoStream> stream_;
  std::unique_ptr<media::VideoDecoder> decoder_;
  std::optional<int> decoded_;  // the last frame number fed to the decoder
  std::optional<render::Bitmap> picture_;
  std::uint32_t serial_ = 0;
  bool warned_ = false;
};

}  // namespace engine
