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

// Pictures from outside the library: a stream a script attached to the video.
class VideoFeed {
 public:
  virtual ~VideoFeed() = default;
  // The picture shown now (null: none yet), premultiplied ARGB.
  virtual const render::Bitmap* Picture() = 0;
  // Changes whenever the picture does.
  virtual std::uint32_t PictureSerial() const = 0;
};

class Video final : public DisplayObject {
 public:
  Video(const Character& character, std::shared_ptr<Library> library);
  ~Video() override;

  // The picture of the frame the ratio names (or of the last frame before it
  // that has data), premultiplied ARGB at the stream's size; null before any
  // picture was decoded (nothing to show yet, or damaged or unknown data).
  const render::Bitmap* CurrentFrame();
  // Shows `feed`'s pictures instead of the timeline's (null: the timeline's again).
  void Attach(std::shared_ptr<VideoFeed> feed);
  // Drops the picture shown (Video.clear): nothing shows until the next one.
  void Clear();
  // The size of the picture shown, in px (0 before there is one).
  int PictureWidth();
  int PictureHeight();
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
  const render::Bitmap* TimelineFrame();

  std::shared_ptr<Library> library_;
  std::shared_ptr<VideoFeed> feed_;
  std::uint32_t feedSerial_ = 0;  // the feed's serial when its picture was last taken
  bool cleared_ = false;
  std::optional<swf::DefineVideoStream> stream_;
  std::unique_ptr<media::VideoDecoder> decoder_;
  std::optional<int> decoded_;  // the last frame number fed to the decoder
  std::optional<render::Bitmap> picture_;
  std::uint32_t serial_ = 0;
  bool warned_ = false;
};

}  // namespace engine
